#pragma once
// File access of the save library and the preference store: bounded reads, atomic writes
// (temporary file in the same folder, fsync, rename over the target, fsync of the folder) and
// backups. Paths are used as they are: a symbolic link at a path is never followed, for a read,
// a write, a backup or a removal; it is refused like any other file that is not a regular one.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine
{

// Whether a write is synced to disk before it returns. Every write of the game is synced; the
// buffered form is for tests and benchmarks.
enum class Durability
{
    Buffered, // temporary file renamed over the target; survives a killed process
    Synced    // also fsync of the file and its folder; survives a power cut
};

namespace storage
{
// Largest file the readers accept (a larger one is a SaveFormatError).
inline constexpr std::size_t MaxFileBytes = 64u << 20;

// The whole file, or nullopt when it does not exist. Throws SaveIoError when it cannot be
// read (or is not a regular file: a directory, a pipe, a symbolic link) and SaveFormatError
// when it is larger than maxBytes.
std::optional<std::string> ReadFile(const std::filesystem::path& path, std::size_t maxBytes = MaxFileBytes);

// Writes content to path + ".tmp" in the same folder (creating the folder if needed), syncs it
// when asked, and renames it over path; then syncs the folder when asked. The temporary file is
// created exclusively: a stale file or a link of that name is removed as a name, never written
// through. Only a regular file at path is replaced. On any failure the temporary file is
// removed, the old file is untouched, and SaveIoError is thrown.
void WriteFileAtomic(const std::filesystem::path& path, std::string_view content,
                     Durability durability = Durability::Synced);

std::filesystem::path TempPathFor(const std::filesystem::path& path);

// Copies the regular file from over to (replacing a regular file there) through a synced
// temporary file and a rename. A link at either path is not followed. False with a message in
// *error when it fails; nothing is removed.
bool CopyFileAtomic(const std::filesystem::path& from, const std::filesystem::path& to, std::string* error);

// Removes the file; a missing file is fine. Throws SaveIoError otherwise (a directory at the
// path is not removed).
void RemoveFile(const std::filesystem::path& path);

// Test seam: called at each stage of an atomic write; a non-zero errno it returns makes that
// stage fail as if the system call had. Pass an empty function to remove it.
enum class WriteStage
{
    Open,
    Write,
    Sync,
    Close,
    Rename,
    SyncFolder
};
void SetWriteFaultForTesting(std::function<int(WriteStage)> fault);
} // namespace storage

} // namespace engine
