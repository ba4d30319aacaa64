// The file operations of file_store.h for Linux and the other POSIX systems: open(2) with O_CLOEXEC, a
// flock(2) on a lock file beside the target, and a replacement written to a temporary file in the same
// folder with the old mode, fsync(2)ed and renamed over the target.
#include "texture/file_store.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <glob.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace orvessa::texture {

namespace {

FileStatus Fail(FileError error, int code, const std::string& what) {
  FileStatus status;
  status.error = error;
  status.systemError = code;
  status.message = what + ": " + std::strerror(code);
  return status;
}

FileError ErrorFor(int code) {
  switch (code) {
    case ENOENT:
      return FileError::Missing;
    case EACCES:
    case EPERM:
    case EROFS:
      return FileError::ReadOnly;
    default:
      return FileError::Io;
  }
}

FileStatus ReadOpen(int fd, std::uint64_t maxBytes, std::string& bytes) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return Fail(FileError::Io, errno, "cannot read");
  if (!S_ISREG(info.st_mode)) return Fail(FileError::NotRegular, S_ISDIR(info.st_mode) ? EISDIR : EINVAL, "not a file");
  if (static_cast<std::uint64_t>(info.st_size) > maxBytes) {
    FileStatus status;
    status.error = FileError::TooLarge;
    status.message = "it is larger than " + std::to_string(maxBytes) + " bytes";
    return status;
  }
  bytes.clear();
  char block[64 * 1024];
  for (;;) {
    const ssize_t got = ::read(fd, block, sizeof block);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return Fail(FileError::Io, errno, "cannot read");
    if (got == 0) break;
    if (bytes.size() + static_cast<std::size_t>(got) > maxBytes) {
      FileStatus status;
      status.error = FileError::TooLarge;
      status.message = "it is larger than " + std::to_string(maxBytes) + " bytes";
      return status;
    }
    bytes.append(block, static_cast<std::size_t>(got));
  }
  return {};
}

// `text` into a new temporary file beside `target` with `mode`, flushed to
// the disk and renamed to `target`; on failure the temporary file goes.
FileStatus WriteReplacing(const std::string& target, std::string_view text, mode_t mode) {
  std::string temporary = target + ".XXXXXX";
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return Fail(ErrorFor(errno) == FileError::Missing ? FileError::Io : ErrorFor(errno), errno,
                          "cannot write a new file beside it");
  // The old file's mode; one the file system refuses is no reason to stop.
  (void)::fchmod(fd, mode);
  FileStatus status;
  std::size_t done = 0;
  while (status.ok() && done < text.size()) {
    const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      status = Fail(FileError::Io, wrote == 0 ? EIO : errno, "cannot write the new file");
    } else {
      done += static_cast<std::size_t>(wrote);
    }
  }
  if (status.ok() && ::fsync(fd) != 0) status = Fail(FileError::Io, errno, "cannot write the new file to the disk");
  if (::close(fd) != 0 && status.ok()) status = Fail(FileError::Io, errno, "cannot write the new file");
  if (status.ok() && ::rename(temporary.c_str(), target.c_str()) != 0) {
    status = Fail(FileError::Io, errno, "cannot put the new file in place");
  }
  if (!status.ok()) ::unlink(temporary.c_str());
  return status;
}

class PosixFileLock final : public FileLock {
 public:
  explicit PosixFileLock(int fd) : fd_(fd) {}
  ~PosixFileLock() override { ::close(fd_); }

 private:
  int fd_;
};

}  // namespace

FileStatus ReadRegularFile(const std::string& path, std::uint64_t maxBytes, std::string& bytes) {
  // O_NONBLOCK: opening a FIFO does not wait for a writer before it is refused.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return Fail(ErrorFor(errno) == FileError::ReadOnly ? FileError::Io : ErrorFor(errno), errno, "cannot read");
  FileStatus status = ReadOpen(fd, maxBytes, bytes);
  ::close(fd);
  return status;
}

FileStatus LockForWriting(const std::string& path, int waitSeconds, std::unique_ptr<FileLock>& lock) {
  lock.reset();
  const int fd = ::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return Fail(ErrorFor(errno), errno, "cannot make its lock file");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(waitSeconds > 0 ? waitSeconds : 0);
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int code = errno;
    if (code == EINTR) continue;
    if (code != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline) {
      ::close(fd);
      if (code != EWOULDBLOCK) return Fail(FileError::Io, code, "cannot lock it");
      FileStatus status;
      status.error = FileError::Busy;
      status.systemError = code;
      status.message = "another program is writing it";
      return status;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  lock = std::make_unique<PosixFileLock>(fd);
  return {};
}

FileStatus ReplaceFile(const std::string& path, std::string_view bytes) {
  // The file a link points to is the one replaced; the link stays.
  std::string target = path;
  char resolved[PATH_MAX];
  if (::realpath(path.c_str(), resolved) != nullptr) target = resolved;
  mode_t mode = 0644;
  struct stat info {};
  if (::stat(target.c_str(), &info) == 0) {
    if (!S_ISREG(info.st_mode)) return Fail(FileError::NotRegular, EINVAL, "not a file");
    mode = info.st_mode & 07777;
    std::string old;
    FileStatus read = ReadRegularFile(target, UINT64_MAX, old);
    if (!read.ok()) return read;
    FileStatus backup = WriteReplacing(target + ".bak", old, mode);
    if (!backup.ok()) {
      backup.message = "cannot keep a copy as .bak: " + backup.message;
      return backup;
    }
  } else if (errno != ENOENT) {
    return Fail(FileError::Io, errno, "cannot write");
  }
  return WriteReplacing(target, bytes, mode);
}

void RemoveStaleTemporaries(const std::string& path) {
  for (const std::string& of : {path, path + ".bak"}) {
    glob_t found{};
    if (::glob((of + ".??????").c_str(), GLOB_NOSORT, nullptr, &found) == 0) {
      for (std::size_t i = 0; i < found.gl_pathc; ++i) ::unlink(found.gl_pathv[i]);
    }
    ::globfree(&found);
  }
}

FileStatus CopyNewFile(const std::string& source, const std::string& target) {
  std::string bytes;
  FileStatus read = ReadRegularFile(source, UINT64_MAX, bytes);
  if (!read.ok()) return read;
  const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return Fail(ErrorFor(errno), errno, "cannot copy the picture");
  std::size_t done = 0;
  FileStatus status;
  while (status.ok() && done < bytes.size()) {
    const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) status = Fail(FileError::Io, wrote == 0 ? EIO : errno, "cannot copy the picture");
    else done += static_cast<std::size_t>(wrote);
  }
  if (status.ok() && ::fsync(fd) != 0) status = Fail(FileError::Io, errno, "cannot copy the picture");
  ::close(fd);
  if (!status.ok()) ::unlink(target.c_str());
  return status;
}

}  // namespace orvessa::texture
