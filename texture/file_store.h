// texture/file_store.h
// The few file operations that keeping a user's file safe needs, with one implementation per platform:
// read a regular file with a size cap, hold a lock beside it, and replace it atomically keeping a backup.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace orvessa::texture {

enum class FileError {
  None, Missing, NotRegular, TooLarge, ReadOnly, Busy /* lock held */, Io
};

struct FileStatus {
  FileError error = FileError::None;
  int systemError = 0;     // errno / GetLastError(), 0 when none
  std::string message;     // one line for people, without the file's name
  bool ok() const { return error == FileError::None; }
};

// Reads the whole file at `path` (UTF-8 path) into `bytes`. Refuses what is not a regular file (a FIFO, a
// device, a folder: NotRegular) and a file larger than `maxBytes` (TooLarge). Follows symlinks.
FileStatus ReadRegularFile(const std::string& path, std::uint64_t maxBytes, std::string& bytes);

// An exclusive lock for writers of `path` (a lock file beside it, "<path>.lock"); released on destruction.
// waitSeconds <= 0: fail at once with Busy when another writer holds it.
class FileLock {
 public:
  virtual ~FileLock() = default;
};
FileStatus LockForWriting(const std::string& path, int waitSeconds, std::unique_ptr<FileLock>& lock);

// Replaces the contents of `path` atomically with `bytes`: a temporary file in the same folder, flushed to
// the disk, then moved over the target; the old file is kept as "<path>.bak" when it existed. The target's
// mode and owner are kept (or ReadOnly/Io refused before anything changes); a symlink target is followed and
// the link itself is never replaced; a read-only target is refused. On any failure the old file is whole
// and no temporary file is left.
FileStatus ReplaceFile(const std::string& path, std::string_view bytes);

// Removes temporary files that an earlier, killed writer left beside `path`.
void RemoveStaleTemporaries(const std::string& path);

// Copies a picture to `target` (for the install into Stellarium's folder); never overwrites an existing file.
FileStatus CopyNewFile(const std::string& source, const std::string& target);

}  // namespace orvessa::texture
