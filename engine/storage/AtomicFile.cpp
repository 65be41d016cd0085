/*
 * Reads, replaces, copies and removes single files through POSIX calls, so that a reader of the
 * target path sees either the old content or the complete new one. Writes and copies share one
 * path: a callback fills a temporary file next to the target, which is then synced if asked,
 * closed and renamed over it. Failed system calls become SaveIoError with the errno text, which
 * CopyFileAtomic turns into a false result and a message. A process-wide hook, guarded by a mutex,
 * can make each stage of a write fail.
 */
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
    // The lock is held while the hook runs, so a hook must not start an atomic write or replace
    // itself: that would lock this non-recursive mutex a second time.
    std::lock_guard lock(g_faultMutex);
    return g_fault ? g_fault(stage) : 0;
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

// 0 or the errno of the folder's fsync.
int SyncFolder(const std::filesystem::path& folder)
{
    // A bare file name such as "save" has an empty parent path, which stands for the current
    // directory here.
    Fd dir{::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (dir.fd < 0) return errno;
    // The return value is taken before dir's destructor calls close, so close cannot change the
    // errno reported.
    return ::fsync(dir.fd) == 0 ? 0 : errno;
}

std::string NotRegularText(mode_t mode)
{
    if (S_ISDIR(mode)) return "it is a directory";
    if (S_ISLNK(mode)) return "it is a symbolic link, which is never followed";
    return "not a regular file";
}

// The descriptor of a regular file opened for reading without following a link at the path, -1 when
// nothing is there. Throws SaveIoError for anything else.
int OpenRegularForReading(const std::filesystem::path& path)
{
    // O_NONBLOCK so that a pipe at the path cannot block the open; it is refused below.
    Fd f{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW)};
    if (f.fd < 0)
    {
        // Saved at once, because building the message or closing a descriptor may overwrite errno.
        const int err = errno;
        if (err == ENOENT) return -1;
        // With O_NOFOLLOW, open reports a symbolic link at the end of the path as ELOOP.
        if (err == ELOOP)
            throw SaveIoError(path, "Cannot read " + Quoted(path) + ": " + NotRegularText(S_IFLNK));
        throw SaveIoError(path, "Cannot open " + Quoted(path) + ": " + ErrnoText(err));
    }
    struct stat st
    {
    };
    // Asks the open descriptor and not the path, so the file that is checked is the very one that
    // gets read, even if the name is replaced meanwhile.
    if (::fstat(f.fd, &st) != 0)
    {
        const int err = errno;
        throw SaveIoError(path, "Cannot read " + Quoted(path) + ": " + ErrnoText(err));
    }
    if (!S_ISREG(st.st_mode))
        throw SaveIoError(path, "Cannot read " + Quoted(path) + ": " + NotRegularText(st.st_mode));
    // Hands ownership to the caller; without the release, f's destructor would close the
    // descriptor on return.
    return f.Release();
}
} // namespace

void SetWriteFaultForTesting(std::function<int(WriteStage)> fault)
{
    std::lock_guard lock(g_faultMutex);
    g_fault = std::move(fault);
}

std::filesystem::path TempPathFor(const std::filesystem::path& path)
{
    // Appended to the whole name, not swapped for the extension: "a.sav" gives "a.sav.tmp". The
    // folder stays the same, which keeps the later rename within one file system.
    std::filesystem::path tmp = path;
    tmp += ".tmp";
    return tmp;
}

std::optional<std::string> ReadFile(const std::filesystem::path& path, std::size_t maxBytes)
{
    Fd f{OpenRegularForReading(path)};
    if (f.fd < 0) return std::nullopt;
    struct stat st
    {
    };
    if (::fstat(f.fd, &st) != 0)
    {
        const int err = errno;
        throw SaveIoError(path, "Cannot read " + Quoted(path) + ": " + ErrnoText(err));
    }
    // Refuses a file that is already too large before any memory is reserved for it.
    if (static_cast<std::uint64_t>(st.st_size) > maxBytes)
        throw SaveFormatError(path, "Cannot parse " + Quoted(path) + ": larger than " +
                                        std::to_string(maxBytes) + " bytes");
    std::string content;
    // The reported size is only a first guess; the loop below reads to the real end, whether the
    // file grows or shrinks meanwhile.
    content.resize(static_cast<std::size_t>(st.st_size));
    std::size_t have = 0;
    for (;;)
    {
        if (have == content.size())
        {
            // The buffer may reach one byte more than the limit, and that extra byte is what
            // reveals a file that is too large. With maxBytes 10 and a 10-byte file, the full
            // buffer grows to 11 and the next read returns 0, so the file is accepted. Had the
            // file grown, 11 bytes would be read and the check after the loop would throw.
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
    // Cuts off the unused tail, which resize had filled with zero bytes.
    content.resize(have);
    return content;
}

namespace
{
// Creates the temporary file by name only: an existing file or link of that name (a stale write,
// or something planted) is removed as a name and never opened, so a write cannot go through it.
int CreateTemporary(const std::filesystem::path& tmp, int& err)
{
    // The second attempt is for the case where the first met an existing name and removed it. If
    // the name is taken again by then, the function gives up with EEXIST.
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        // O_EXCL makes open fail if the name exists in whatever form, even as a dangling link, so
        // a descriptor returned here belongs to a new file.
        const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0)
        {
            err = 0;
            return fd;
        }
        err = errno;
        if (err != EEXIST || attempt > 0) return -1;
        if (::unlink(tmp.c_str()) != 0)
        {
            err = errno;
            return -1;
        }
    }
    return -1;
}

// The temporary file is created, filled by write (which returns an errno or 0), synced when asked
// and renamed over path; the folder is synced after the rename. The old file is kept on any failure.
void ReplaceAtomic(const std::filesystem::path& path, Durability durability,
                   const std::function<int(int fd, std::string& what)>& write)
{
    const std::filesystem::path tmp = TempPathFor(path);
    const std::filesystem::path folder = path.parent_path();
    // Throws on each call, so the code after it runs only on success. The errno arrives as a
    // value, so the unlink cannot alter the text.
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
    // Only a regular file is ever replaced: a link, a folder or a device at the path stays as it is.
    struct stat st
    {
    };
    // A failing lstat is let through: usually there is simply no old file yet, and other problems
    // surface when the temporary file is created.
    if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        throw SaveIoError(path, "Cannot write " + Quoted(path) + ": " + NotRegularText(st.st_mode) +
                                    " (kept as it is)");

    int err = Fault(WriteStage::Open);
    Fd f;
    if (err == 0) f.fd = CreateTemporary(tmp, err);
    // Nothing is unlinked here, because no temporary file was created by this call.
    if (err != 0 || f.fd < 0) fail("cannot create the temporary file", err, false);

    // A default that the callback may replace, as the copy does when reading its source fails.
    std::string what = "write failed";
    err = write(f.fd, what);
    if (err != 0) fail(what, err, true);
    if (durability == Durability::Synced)
    {
        // The data must reach the disk before the rename; otherwise a power cut could leave the
        // target name on a file with missing content.
        err = Fault(WriteStage::Sync);
        if (err == 0 && ::fsync(f.fd) != 0) err = errno;
        if (err != 0) fail("fsync failed", err, true);
    }
    err = Fault(WriteStage::Close);
    // Release comes first so that the destructor does not close the same number again, which
    // another thread may have been given by then. After a simulated fault, close is skipped and
    // the destructor does it.
    if (err == 0 && ::close(f.Release()) != 0) err = errno;
    if (err != 0) fail("close failed", err, true);

    err = Fault(WriteStage::Rename);
    // Replaces the old name in one step; until this succeeds the old file has not been touched.
    if (err == 0 && ::rename(tmp.c_str(), path.c_str()) != 0) err = errno;
    if (err != 0) fail("cannot replace the file", err, true);

    // The rename is a change to the folder, so the folder needs its own fsync to survive a power
    // cut.
    if (durability == Durability::Synced)
    {
        err = Fault(WriteStage::SyncFolder);
        if (err == 0) err = SyncFolder(folder);
        // The new content is in place; a folder that refuses syncing (EINVAL) cannot do better.
        if (err != 0 && err != EINVAL) fail("fsync of the folder failed", err, false);
    }
}

int WriteAll(int fd, const char* data, std::size_t size)
{
    std::size_t done = 0;
    while (done < size)
    {
        // Asked before each write call, so a hook can let the first part through and fail a later
        // one. Empty content skips the loop and does not reach this stage.
        if (const int err = Fault(WriteStage::Write); err != 0) return err;
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0)
        {
            if (errno == EINTR) continue;
            return errno;
        }
        // A write may take less than it was given: if 4096 of 10000 bytes are taken, the next call
        // starts at 4096 with 5904 left.
        done += static_cast<std::size_t>(n);
    }
    return 0;
}
} // namespace

void WriteFileAtomic(const std::filesystem::path& path, std::string_view content, Durability durability)
{
    ReplaceAtomic(path, durability,
                  [&](int fd, std::string&) { return WriteAll(fd, content.data(), content.size()); });
}

bool CopyFileAtomic(const std::filesystem::path& from, const std::filesystem::path& to, std::string* error)
{
    try
    {
        // Opened before the target is looked at, so a missing or refused source leaves the target
        // and its folder alone.
        Fd in{OpenRegularForReading(from)};
        if (in.fd < 0) throw SaveIoError(from, "Cannot copy " + Quoted(from) + ": it does not exist");
        ReplaceAtomic(to, Durability::Synced,
                      [&](int fd, std::string& what)
                      {
                          char buffer[64 * 1024];
                          for (;;)
                          {
                              const ssize_t n = ::read(in.fd, buffer, sizeof buffer);
                              if (n < 0 && errno == EINTR) continue;
                              if (n < 0)
                              {
                                  what = "cannot read " + Quoted(from);
                                  return errno;
                              }
                              if (n == 0) return 0;
                              if (const int err = WriteAll(fd, buffer, static_cast<std::size_t>(n)); err != 0)
                                  return err;
                          }
                      });
        return true;
    }
    catch (const SaveIoError& e)
    {
        if (error) *error = "Cannot copy " + Quoted(from) + " to " + Quoted(to) + ": " + e.what();
        return false;
    }
}

void RemoveFile(const std::filesystem::path& path)
{
    // Unlink acts on the name itself, so a symbolic link is removed without touching what it
    // points to.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
    {
        const int err = errno;
        throw SaveIoError(path, "Cannot delete " + Quoted(path) + ": " + ErrnoText(err));
    }
}

} // namespace engine::storage
