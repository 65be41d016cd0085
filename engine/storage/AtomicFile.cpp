#include "engine/storage/AtomicFile.h"

#include "engine/storage/SaveErrors.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace engine::storage
{
namespace
{
std::mutex g_faultMutex;
std::function<int(WriteStage)> g_fault;

int Fault(WriteStage stage)
{
    std::lock_guard lock(g_faultMutex);
    return g_fault ? g_fault(stage) : 0;
}

std::string Quoted(const std::filesystem::path& p)
{
    std::string s;
    s.reserve(p.native().size() + 2);
    s += '\'';
    s += p.native();
    s += '\'';
    return s;
}

std::string ErrnoText(int err)
{
    return std::strerror(err);
}

// Closes a descriptor on scope exit unless released.
struct Fd
{
    int fd = -1;
    ~Fd()
    {
        if (fd >= 0) ::close(fd);
    }
    int Release()
    {
        const int f = fd;
        fd = -1;
        return f;
    }
};

void SyncFolder(const std::filesystem::path& folder)
{
    Fd dir{::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (dir.fd >= 0) ::fsync(dir.fd); // best effort: some filesystems refuse to sync a folder
}
} // namespace

void SetWriteFaultForTesting(std::function<int(WriteStage)> fault)
{
    std::lock_guard lock(g_faultMutex);
    g_fault = std::move(fault);
}

std::filesystem::path TempPathFor(const std::filesystem::path& path)
{
    std::filesystem::path tmp = path;
    tmp += ".tmp";
    return tmp;
}

std::optional<std::string> ReadFile(const std::filesystem::path& path, std::size_t maxBytes)
{
    // O_NONBLOCK so that a pipe at the path cannot block the open; it is refused below.
    Fd f{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    if (f.fd < 0)
    {
        const int err = errno;
        if (err == ENOENT) return std::nullopt;
        throw SaveIoError(path, "Cannot open " + Quoted(path) + ": " + ErrnoText(err));
    }
    struct stat st
    {
    };
    if (::fstat(f.fd, &st) != 0)
    {
        const int err = errno;
        throw SaveIoError(path, "Cannot read " + Quoted(path) + ": " + ErrnoText(err));
    }
    if (S_ISDIR(st.st_mode)) throw SaveIoError(path, "Cannot read " + Quoted(path) + ": it is a directory");
    if (!S_ISREG(st.st_mode)) throw SaveIoError(path, "Cannot read " + Quoted(path) + ": not a regular file");
    if (static_cast<std::uint64_t>(st.st_size) > maxBytes)
        throw SaveFormatError(path, "Cannot parse " + Quoted(path) + ": larger than " +
                                        std::to_string(maxBytes) + " bytes");
    std::string content;
    content.resize(static_cast<std::size_t>(st.st_size));
    std::size_t have = 0;
    for (;;)
    {
        if (have == content.size())
        {
            if (content.size() > maxBytes) break;
            content.resize(std::min(maxBytes + 1, content.size() + 4096));
        }
        const ssize_t n = ::read(f.fd, content.data() + have, content.size() - have);
        if (n < 0)
        {
            const int err = errno;
            if (err == EINTR) continue;
            throw SaveIoError(path, "Cannot read " + Quoted(path) + ": " + ErrnoText(err));
        }
        if (n == 0) break;
        have += static_cast<std::size_t>(n);
    }
    if (have > maxBytes)
        throw SaveFormatError(path, "Cannot parse " + Quoted(path) + ": larger than " +
                                        std::to_string(maxBytes) + " bytes");
    content.resize(have);
    return content;
}

void WriteFileAtomic(const std::filesystem::path& path, std::string_view content, Durability durability)
{
    const std::filesystem::path tmp = TempPathFor(path);
    const std::filesystem::path folder = path.parent_path();
    auto fail = [&](const std::string& what, int err, bool removeTmp)
    {
        if (removeTmp) ::unlink(tmp.c_str());
        throw SaveIoError(path, "Cannot write " + Quoted(path) + ": " + what + ": " + ErrnoText(err));
    };

    if (!folder.empty())
    {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (ec)
            throw SaveIoError(path,
                              "Cannot write " + Quoted(path) + ": cannot create its folder: " + ec.message());
    }

    int err = Fault(WriteStage::Open);
    Fd f;
    if (err == 0)
    {
        f.fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (f.fd < 0) err = errno;
    }
    if (err != 0) fail("cannot create the temporary file", err, false);

    std::size_t done = 0;
    while (done < content.size())
    {
        err = Fault(WriteStage::Write);
        if (err != 0) fail("write failed", err, true);
        const ssize_t n = ::write(f.fd, content.data() + done, content.size() - done);
        if (n < 0)
        {
            if (errno == EINTR) continue;
            fail("write failed", errno, true);
        }
        done += static_cast<std::size_t>(n);
    }
    if (durability == Durability::Synced)
    {
        err = Fault(WriteStage::Sync);
        if (err == 0 && ::fsync(f.fd) != 0) err = errno;
        if (err != 0) fail("fsync failed", err, true);
    }
    err = Fault(WriteStage::Close);
    if (err == 0 && ::close(f.Release()) != 0) err = errno;
    if (err != 0) fail("close failed", err, true);

    err = Fault(WriteStage::Rename);
    if (err == 0 && ::rename(tmp.c_str(), path.c_str()) != 0) err = errno;
    if (err != 0) fail("cannot replace the file", err, true);

    if (durability == Durability::Synced) SyncFolder(folder);
}

bool CopyFileAtomic(const std::filesystem::path& from, const std::filesystem::path& to, std::string* error)
{
    const std::filesystem::path tmp = TempPathFor(to);
    std::error_code ec;
    std::filesystem::remove(tmp, ec);
    ec.clear();
    std::filesystem::copy_file(from, tmp, std::filesystem::copy_options::overwrite_existing, ec);
    if (!ec)
    {
        std::filesystem::rename(tmp, to, ec);
        if (!ec) return true;
    }
    std::error_code ignored;
    std::filesystem::remove(tmp, ignored);
    if (error) *error = "Cannot copy " + Quoted(from) + " to " + Quoted(to) + ": " + ec.message();
    return false;
}

void RemoveFile(const std::filesystem::path& path)
{
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
    {
        const int err = errno;
        throw SaveIoError(path, "Cannot delete " + Quoted(path) + ": " + ErrnoText(err));
    }
}

} // namespace engine::storage
