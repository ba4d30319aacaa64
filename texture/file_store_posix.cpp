// The file operations of the textures.json writer on POSIX systems: a lock
// file held with flock(2), temporaries made by mkstemp(3) in the target's
// folder and renamed over it, the old file kept as .bak by a hard link.
#include "texture/file_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace orvessa::texture {

namespace {

FileStatus Failed(FileError error, int systemError, std::string message) {
  FileStatus status;
  status.error = error;
  status.systemError = systemError;
  status.message = std::move(message);
  if (systemError != 0) status.message += std::string(": ") + std::strerror(systemError);
  return status;
}

// A refusal to write: the user may not (EACCES, EPERM, a read-only file
// system), or something else went wrong.
FileError WriteError(int error) {
  return error == EACCES || error == EPERM || error == EROFS ? FileError::ReadOnly : FileError::Io;
}

// A descriptor closed when it goes out of scope.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() { Close(); }
  int get() const { return fd_; }
  // close(2)'s result, once.
  int Close() {
    const int result = fd_ >= 0 ? ::close(fd_) : 0;
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a chain of symbolic links ends at, which may not exist yet (a
// dangling link is followed to the file it names). A loop is left as it
// is, and the calls that use it fail with ELOOP.
std::string FinalTarget(const std::string& path) {
  std::string current = path;
  for (int hop = 0; hop < 40; ++hop) {
    struct stat info {};
    if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current;
    std::string target(PATH_MAX, '\0');
    const ssize_t length = ::readlink(current.c_str(), target.data(), target.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= target.size()) return current;
    target.resize(static_cast<std::size_t>(length));
    current = target.front() == '/' ? target : FolderOf(current) + "/" + target;
  }
  return path;
}

// The prefix of every temporary beside `target`: hidden, and named after it
// so that RemoveStaleTemporaries finds only its own.
std::string TemporaryPrefix(const std::string& target) { return "." + NameOf(target) + ".orvessa-"; }

bool WriteAll(int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      if (wrote == 0) errno = EIO;
      return false;
    }
    done += static_cast<std::size_t>(wrote);
  }
  return true;
}

void SyncFolder(const std::string& folder) {
  const Descriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.get() >= 0) (void)::fsync(fd.get());
}

// Who a new file belongs to: run as root in another user's folder, to the
// folder's owner, so that the user can still change it.
bool GiveToFolderOwner(int fd, const std::string& folder) {
  if (::geteuid() != 0) return true;
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0 || info.st_uid == 0) return true;
  return ::fchown(fd, info.st_uid, info.st_gid) == 0;
}

// A new temporary file beside `target`, holding `bytes`, flushed to the
// disk, with `mode` and `owner` (the old file's, when there was one). Its
// name in `temporary`; on failure it is removed and the status says why.
FileStatus WriteTemporary(const std::string& target, std::string_view bytes, const struct stat* old,
                          std::string& temporary) {
  temporary = FolderOf(target) + "/" + TemporaryPrefix(target) + "XXXXXX";
  Descriptor fd(::mkostemp(temporary.data(), O_CLOEXEC));
  if (fd.get() < 0) {
    const int error = errno;
    temporary.clear();
    return Failed(WriteError(error), error, "cannot write a new file beside it");
  }
  const auto fail = [&](FileError kind, int error, const char* what) {
    fd.Close();
    ::unlink(temporary.c_str());
    temporary.clear();
    return Failed(kind, error, what);
  };
  if (old != nullptr) {
    if ((old->st_uid != ::geteuid() || old->st_gid != ::getegid()) &&
        ::fchown(fd.get(), old->st_uid, old->st_gid) != 0) {
      return fail(FileError::ReadOnly, 0, "it belongs to another user, whose file this program cannot make; it is left as it is");
    }
    if (::fchmod(fd.get(), old->st_mode & 07777) != 0) return fail(FileError::Io, errno, "cannot give the new file the old one's mode");
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    (void)::fchmod(fd.get(), 0666 & ~mask);
    if (!GiveToFolderOwner(fd.get(), FolderOf(target))) return fail(FileError::Io, errno, "cannot give the new file to the folder's owner");
  }
  if (!WriteAll(fd.get(), bytes)) return fail(WriteError(errno) == FileError::ReadOnly ? FileError::ReadOnly : FileError::Io, errno, "cannot write the new file");
  if (::fsync(fd.get()) != 0) return fail(FileError::Io, errno, "cannot write the new file to the disk");
  if (fd.Close() != 0) return fail(FileError::Io, errno, "cannot write the new file");
  return {};
}

FileStatus ReadOld(const std::string& target, const struct stat& old, std::string& bytes);

// "<target>.bak" becomes the old file: a second name for it when the file
// system has hard links (nothing is written), else a copy.
FileStatus KeepBackup(const std::string& target, const struct stat& old) {
  const std::string backup = target + ".bak";
  const std::string link = FolderOf(target) + "/" + TemporaryPrefix(target) + "bak";
  ::unlink(link.c_str());  // a killed writer's, as the lock is held
  std::string made;
  if (::link(target.c_str(), link.c_str()) == 0) {
    made = link;
  } else {
    std::string oldBytes;
    if (const FileStatus read = ReadOld(target, old, oldBytes); !read.ok()) return read;
    const FileStatus written = WriteTemporary(target, oldBytes, &old, made);
    if (!written.ok()) return Failed(written.error, 0, "cannot keep a copy as .bak: " + written.message);
  }
  if (::rename(made.c_str(), backup.c_str()) != 0) {
    const int error = errno;
    ::unlink(made.c_str());
    return Failed(WriteError(error), error, "cannot keep a copy as .bak");
  }
  return {};
}

class PosixLock final : public FileLock {
 public:
  PosixLock(std::string path, int fd) : path_(std::move(path)), fd_(fd) {}
  ~PosixLock() override {
    // Removed while still held: a writer waiting on this file then finds
    // that it is no longer the lock file and opens the new one.
    ::unlink(path_.c_str());
    ::close(fd_);
  }

 private:
  std::string path_;
  int fd_;
};

FileStatus ReadOld(const std::string& target, const struct stat& old, std::string& bytes) {
  const FileStatus read = ReadRegularFile(target, static_cast<std::uint64_t>(old.st_size), bytes);
  return read.ok() ? read : Failed(read.error, 0, "cannot keep a copy as .bak: " + read.message);
}

}  // namespace

FileStatus ReadRegularFile(const std::string& path, std::uint64_t maxBytes, std::string& bytes) {
  bytes.clear();
  // O_NONBLOCK: a FIFO without a writer must not hold the open.
  const Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (fd.get() < 0) {
    const int error = errno;
    return Failed(error == ENOENT ? FileError::Missing : FileError::Io, error, "cannot read");
  }
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return Failed(FileError::Io, errno, "cannot read");
  if (!S_ISREG(info.st_mode)) return Failed(FileError::NotRegular, 0, "is not a regular file");
  const auto tooLarge = [&] {
    bytes.clear();
    return Failed(FileError::TooLarge, 0, "is larger than " + std::to_string(maxBytes) + " bytes");
  };
  if (static_cast<std::uint64_t>(info.st_size) > maxBytes) return tooLarge();
  bytes.reserve(static_cast<std::size_t>(info.st_size));
  char block[64 * 1024];
  for (;;) {
    const ssize_t got = ::read(fd.get(), block, sizeof block);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return Failed(FileError::Io, errno, "cannot read");
    if (got == 0) break;
    // A file that grows while it is read is still held to the cap.
    if (bytes.size() + static_cast<std::uint64_t>(got) > maxBytes) return tooLarge();
    bytes.append(block, static_cast<std::size_t>(got));
  }
  return {};
}

FileStatus LockForWriting(const std::string& path, int waitSeconds, std::unique_ptr<FileLock>& lock) {
  lock.reset();
  const std::string lockPath = FinalTarget(path) + ".lock";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(waitSeconds > 0 ? waitSeconds : 0);
  for (;;) {
    int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    // Another user's lock file that a killed writer left (root's, say): a
    // lock can be held on it read-only, and it goes when this one is done.
    if (fd < 0 && errno == EACCES) fd = ::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
      const int error = errno;
      return Failed(WriteError(error), error, "cannot make a lock file beside it");
    }
    // Readable by all whatever the umask, so that any writer can lock it.
    struct stat own {};
    if (::fstat(fd, &own) == 0 && own.st_uid == ::geteuid()) (void)::fchmod(fd, 0644);
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      if (errno != EWOULDBLOCK && errno != EINTR) {
        const int error = errno;
        ::close(fd);
        return Failed(FileError::Io, error, "cannot lock it");
      }
      if (std::chrono::steady_clock::now() >= deadline) {
        ::close(fd);
        return Failed(FileError::Busy, 0, "another program is writing it; it is left as it is");
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // The lock file that was held may have been removed by its writer just
    // before: held, it must still be the one at the path.
    struct stat held {}, atPath {};
    if (::fstat(fd, &held) == 0 && ::stat(lockPath.c_str(), &atPath) == 0 && held.st_dev == atPath.st_dev &&
        held.st_ino == atPath.st_ino) {
      lock = std::make_unique<PosixLock>(lockPath, fd);
      return {};
    }
    ::close(fd);
  }
}

FileStatus ReplaceFile(const std::string& path, std::string_view bytes) {
  const std::string target = FinalTarget(path);
  struct stat old {};
  const bool exists = ::stat(target.c_str(), &old) == 0;
  if (!exists && errno != ENOENT) return Failed(FileError::Io, errno, "cannot read");
  if (exists) {
    if (!S_ISREG(old.st_mode)) return Failed(FileError::NotRegular, 0, "is not a regular file; it is left as it is");
    if ((old.st_mode & 0222) == 0) return Failed(FileError::ReadOnly, 0, "is read-only; it is left as it is");
    if (::access(target.c_str(), W_OK) != 0) return Failed(FileError::ReadOnly, errno, "may not be written");
  }
  std::string temporary;
  if (FileStatus written = WriteTemporary(target, bytes, exists ? &old : nullptr, temporary); !written.ok()) {
    return written;
  }
  if (exists) {
    // Only read when the .bak cannot be a hard link.
    struct stat now {};
    if (::stat(target.c_str(), &now) != 0 || now.st_ino != old.st_ino) {
      ::unlink(temporary.c_str());
      return Failed(FileError::Busy, 0, "changed while it was written; it is left as it is");
    }
    if (const FileStatus kept = KeepBackup(target, old); !kept.ok()) {
      ::unlink(temporary.c_str());
      return kept;
    }
  }
  if (::rename(temporary.c_str(), target.c_str()) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    return Failed(WriteError(error), error, "cannot put the new file in place");
  }
  SyncFolder(FolderOf(target));
  return {};
}

void RemoveStaleTemporaries(const std::string& path) {
  const std::string target = FinalTarget(path);
  const std::string folder = FolderOf(target);
  const std::string prefix = TemporaryPrefix(target);
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  // The names first, the removals after: a folder changed while it is read
  // may or may not show the names removed meanwhile (POSIX leaves it open).
  std::vector<std::string> stale;
  while (const dirent* item = ::readdir(dir)) {
    const std::string_view name = item->d_name;
    if (name.starts_with(prefix)) stale.push_back(folder + "/" + std::string(name));
  }
  ::closedir(dir);
  for (const std::string& full : stale) {
    struct stat info {};
    // Only regular files of this user's (or any, for root).
    if (::lstat(full.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
        (::geteuid() == 0 || info.st_uid == ::geteuid())) {
      ::unlink(full.c_str());
    }
  }
}

FileStatus CopyNewFile(const std::string& source, const std::string& target) {
  const Descriptor in(::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (in.get() < 0) {
    const int error = errno;
    return Failed(error == ENOENT ? FileError::Missing : FileError::Io, error, "cannot read the picture");
  }
  struct stat info {};
  if (::fstat(in.get(), &info) != 0) return Failed(FileError::Io, errno, "cannot read the picture");
  if (!S_ISREG(info.st_mode)) return Failed(FileError::NotRegular, 0, "the picture is not a regular file");
  // The copy is written under a temporary name and given its own by link(2),
  // which never replaces a file: the picture appears whole or not at all.
  std::string temporary = FolderOf(target) + "/" + TemporaryPrefix(target) + "XXXXXX";
  Descriptor out(::mkostemp(temporary.data(), O_CLOEXEC));
  if (out.get() < 0) {
    const int error = errno;
    return Failed(WriteError(error), error, "cannot write a new file in the folder");
  }
  const auto fail = [&](FileError kind, int error, const char* what) {
    out.Close();
    ::unlink(temporary.c_str());
    return Failed(kind, error, what);
  };
  const mode_t mask = ::umask(0);
  ::umask(mask);
  (void)::fchmod(out.get(), 0666 & ~mask);
  if (!GiveToFolderOwner(out.get(), FolderOf(target))) return fail(FileError::Io, errno, "cannot give the copy to the folder's owner");
  char block[64 * 1024];
  for (;;) {
    const ssize_t got = ::read(in.get(), block, sizeof block);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return fail(FileError::Io, errno, "cannot read the picture");
    if (got == 0) break;
    if (!WriteAll(out.get(), std::string_view(block, static_cast<std::size_t>(got)))) {
      return fail(WriteError(errno), errno, "cannot write the copy");
    }
  }
  if (::fsync(out.get()) != 0) return fail(FileError::Io, errno, "cannot write the copy to the disk");
  if (out.Close() != 0) return fail(FileError::Io, errno, "cannot write the copy");
  if (::link(temporary.c_str(), target.c_str()) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    if (error == EEXIST) return Failed(FileError::Exists, error, "a file of that name is there already");
    return Failed(WriteError(error), error, "cannot give the copy its name");
  }
  ::unlink(temporary.c_str());
  SyncFolder(FolderOf(target));
  return {};
}

}  // namespace orvessa::texture
