// The file operations of file_store.h for Windows, with the POSIX ones' names and messages: UTF-8 paths
// made wide for the -W functions, a lock file held with LockFileEx and removed by its writer, temporaries
// ".NAME.orvessa-XXXXXX" flushed with FlushFileBuffers and moved over the target with MoveFileExW
// (MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH), the old file kept as .bak by a hard link.
#include "texture/file_store.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
// <windows.h> names ReplaceFileW and CopyFileW by these macros; this file
// defines its own ReplaceFile and calls the -W functions by their names.
#undef ReplaceFile
#undef CopyFile

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <string>

namespace orvessa::texture {

namespace {

// Windows' own texts vary with the language of the installation; the
// errors a user meets read as they do on Linux, so that a message is the
// same on both.
std::string Describe(DWORD code) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
      return "No such file or directory";
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
      return "Permission denied";
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return "it is open in another program";
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return "No space left on device";
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return "File exists";
    case ERROR_FILENAME_EXCED_RANGE:
      return "File name too long";
    case ERROR_DIRECTORY:
      return "Is a directory";
    default:
      return "Windows error " + std::to_string(code);
  }
}

FileStatus Fail(FileError error, DWORD code, std::string what) {
  FileStatus status;
  status.error = error;
  status.systemError = static_cast<int>(code);
  status.message = std::move(what);
  // As on POSIX: the system's reason only when there is one.
  if (code != 0) status.message += ": " + Describe(code);
  return status;
}

// Another program has the file open in a way that keeps it from being
// moved.
bool Held(DWORD code) { return code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION; }

// A refusal to write: the user may not, or something else went wrong.
FileError WriteError(DWORD code) {
  return code == ERROR_ACCESS_DENIED || code == ERROR_WRITE_PROTECT ? FileError::ReadOnly : FileError::Io;
}

// UTF-8 to UTF-16; false for a text that is not UTF-8.
bool Wide(const std::string& utf8, std::wstring& wide) {
  wide.clear();
  if (utf8.empty()) return true;
  const int size = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()),
                                         nullptr, 0);
  if (size <= 0) return false;
  wide.resize(static_cast<std::size_t>(size));
  return ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()),
                               wide.data(), size) == size;
}

FileStatus NotUtf8() { return Fail(FileError::Io, 0, "its name is not UTF-8"); }

class Handle {
 public:
  explicit Handle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() { Close(); }
  HANDLE get() const { return handle_; }
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  void Reset(HANDLE handle) {
    Close();
    handle_ = handle;
  }
  HANDLE release() {
    const HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    return handle;
  }
  bool Close() {
    if (!valid()) return true;
    const bool ok = ::CloseHandle(handle_) != 0;
    handle_ = INVALID_HANDLE_VALUE;
    return ok;
  }

 private:
  HANDLE handle_;
};

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

std::wstring FolderOf(const std::wstring& path) {
  const auto slash = path.find_last_of(L"\\/");
  if (slash == std::wstring::npos) return L".";
  return path.substr(0, slash);
}

std::wstring NameOf(const std::wstring& path) {
  const auto slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// The prefix of every temporary beside `target`, as the POSIX writer names
// them: hidden there, and named after the target so that
// RemoveStaleTemporaries finds only its own.
std::wstring TemporaryPrefix(const std::wstring& target) { return L"." + NameOf(target) + L".orvessa-"; }

// Reads what `file` holds from its start, at most `maxBytes`.
FileStatus ReadOpen(HANDLE file, std::uint64_t maxBytes, std::string& bytes) {
  bytes.clear();
  if (::GetFileType(file) != FILE_TYPE_DISK) return Fail(FileError::NotRegular, 0, "is not a regular file");
  const auto tooLarge = [&] {
    bytes.clear();
    return Fail(FileError::TooLarge, 0, "is larger than " + std::to_string(maxBytes) + " bytes");
  };
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(file, &size)) return Fail(FileError::Io, ::GetLastError(), "cannot read");
  if (static_cast<std::uint64_t>(size.QuadPart) > maxBytes) return tooLarge();
  bytes.reserve(static_cast<std::size_t>(size.QuadPart));
  std::array<char, 64 * 1024> block{};
  for (;;) {
    DWORD got = 0;
    if (!::ReadFile(file, block.data(), static_cast<DWORD>(block.size()), &got, nullptr)) {
      return Fail(FileError::Io, ::GetLastError(), "cannot read");
    }
    if (got == 0) break;
    // A file that grows while it is read is still held to the cap.
    if (bytes.size() + got > maxBytes) return tooLarge();
    bytes.append(block.data(), got);
  }
  return {};
}

// The file a symbolic link or junction at `path` leads to, or `path` itself.
std::wstring FinalPath(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return path;
  Handle file(::CreateFileW(path.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!file.valid()) return path;
  std::wstring final(MAX_PATH, L'\0');
  DWORD length = ::GetFinalPathNameByHandleW(file.get(), final.data(), static_cast<DWORD>(final.size()),
                                             FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  if (length >= final.size()) {
    final.resize(length + 1);
    length = ::GetFinalPathNameByHandleW(file.get(), final.data(), static_cast<DWORD>(final.size()),
                                         FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  }
  if (length == 0 || length >= final.size()) return path;
  final.resize(length);
  return final;
}

bool WriteAll(HANDLE file, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1 << 20));
    DWORD wrote = 0;
    if (!::WriteFile(file, bytes.data() + done, chunk, &wrote, nullptr)) return false;
    if (wrote == 0) {
      ::SetLastError(ERROR_WRITE_FAULT);
      return false;
    }
    done += wrote;
  }
  return true;
}

// A new file named `prefix` and six letters or digits (as mkstemp(3) names
// them), open for writing; its name in `temporary`.
Handle MakeTemporary(const std::wstring& prefix, DWORD attributes, std::wstring& temporary) {
  static constexpr std::wstring_view kLetters = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  static thread_local std::mt19937 random(std::random_device{}() ^ ::GetCurrentProcessId() ^ ::GetCurrentThreadId() ^
                                          ::GetTickCount());
  std::uniform_int_distribution<std::size_t> pick(0, kLetters.size() - 1);
  Handle file;
  for (int attempt = 0; attempt < 100 && !file.valid(); ++attempt) {
    temporary = prefix;
    for (int i = 0; i < 6; ++i) temporary += kLetters[pick(random)];
    file.Reset(::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                             attributes != 0 ? attributes : FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid() && ::GetLastError() != ERROR_FILE_EXISTS && ::GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  if (!file.valid()) temporary.clear();
  return Handle(file.release());
}

// A new temporary file beside `target`, holding `bytes`, flushed to the
// disk, with `attributes` (the old file's); its name in `temporary`. On
// failure it is removed and the status says why.
FileStatus WriteTemporary(const std::wstring& target, std::string_view bytes, DWORD attributes,
                          std::wstring& temporary) {
  Handle file = MakeTemporary(FolderOf(target) + L"\\" + TemporaryPrefix(target), attributes, temporary);
  if (!file.valid()) {
    const DWORD code = ::GetLastError();
    return Fail(WriteError(code), code, "cannot write a new file beside it");
  }
  const auto fail = [&](FileError kind, DWORD code, const char* what) {
    file.Close();
    ::DeleteFileW(temporary.c_str());
    temporary.clear();
    return Fail(kind, code, what);
  };
  if (!WriteAll(file.get(), bytes)) {
    const DWORD code = ::GetLastError();
    return fail(WriteError(code), code, "cannot write the new file");
  }
  if (!::FlushFileBuffers(file.get())) return fail(FileError::Io, ::GetLastError(), "cannot write the new file to the disk");
  if (!file.Close()) return fail(FileError::Io, ::GetLastError(), "cannot write the new file");
  return {};
}

// Moves `from` over `to`, whole or not at all. A virus scanner or the
// search indexer holds a file it has just seen for a moment: the move is
// tried again for about half a second.
bool MoveOver(const std::wstring& from, const std::wstring& to, DWORD& code) {
  for (int attempt = 1;; ++attempt) {
    if (::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
    code = ::GetLastError();
    const bool held = code == ERROR_ACCESS_DENIED || code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION;
    if (!held || attempt >= 10) return false;
    ::Sleep(10 * attempt);
  }
}

// "<target>.bak" becomes the old file: a second name for it when the file
// system has hard links (nothing is written), else a copy.
FileStatus KeepBackup(const std::wstring& target, DWORD attributes) {
  const std::wstring backup = target + L".bak";
  const std::wstring link = FolderOf(target) + L"\\" + TemporaryPrefix(target) + L"bak";
  ::DeleteFileW(link.c_str());  // a killed writer's, as the lock is held
  std::wstring made;
  if (::CreateHardLinkW(link.c_str(), target.c_str(), nullptr)) {
    made = link;
  } else {
    Handle old(::CreateFileW(target.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                             nullptr));
    if (!old.valid()) return Fail(FileError::Io, ::GetLastError(), "cannot keep a copy as .bak: cannot read");
    std::string oldBytes;
    if (const FileStatus read = ReadOpen(old.get(), UINT64_MAX, oldBytes); !read.ok()) {
      return Fail(read.error, 0, "cannot keep a copy as .bak: " + read.message);
    }
    old.Close();
    const FileStatus written = WriteTemporary(target, oldBytes, attributes, made);
    if (!written.ok()) return Fail(written.error, 0, "cannot keep a copy as .bak: " + written.message);
  }
  DWORD code = 0;
  if (!MoveOver(made, backup, code)) {
    ::DeleteFileW(made.c_str());
    return Fail(Held(code) ? FileError::Busy : WriteError(code), code, "cannot keep a copy as .bak");
  }
  return {};
}

// Which file an open handle is: its volume and index.
bool SameFile(HANDLE held, const std::wstring& path) {
  Handle atPath(::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
  BY_HANDLE_FILE_INFORMATION a{}, b{};
  return atPath.valid() && ::GetFileInformationByHandle(held, &a) && ::GetFileInformationByHandle(atPath.get(), &b) &&
         a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
         a.nFileIndexLow == b.nFileIndexLow;
}

class WindowsFileLock final : public FileLock {
 public:
  WindowsFileLock(std::wstring path, HANDLE file) : path_(std::move(path)), file_(file) {}
  ~WindowsFileLock() override {
    // Removed while still held, as on POSIX: a writer waiting on this file
    // then finds that it is no longer the lock file and opens the new one.
    ::DeleteFileW(path_.c_str());
    OVERLAPPED at{};
    ::UnlockFileEx(file_.get(), 0, 1, 0, &at);
  }

 private:
  std::wstring path_;
  Handle file_;
};

}  // namespace

FileStatus ReadRegularFile(const std::string& path, std::uint64_t maxBytes, std::string& bytes) {
  bytes.clear();
  std::wstring wide;
  if (!Wide(path, wide)) return NotUtf8();
  const DWORD attributes = ::GetFileAttributesW(wide.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return Fail(FileError::NotRegular, 0, "is not a regular file");
  }
  Handle file(::CreateFileW(wide.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                            nullptr));
  if (!file.valid()) {
    const DWORD code = ::GetLastError();
    const bool missing = code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND;
    return Fail(missing ? FileError::Missing : FileError::Io, code, "cannot read");
  }
  return ReadOpen(file.get(), maxBytes, bytes);
}

FileStatus LockForWriting(const std::string& path, int waitSeconds, std::unique_ptr<FileLock>& lock) {
  lock.reset();
  std::wstring wide;
  if (!Wide(path, wide)) return NotUtf8();
  const std::wstring lockPath = FinalPath(wide) + L".lock";
  const ULONGLONG deadline = ::GetTickCount64() + static_cast<ULONGLONG>(waitSeconds > 0 ? waitSeconds : 0) * 1000;
  const auto busy = [] { return Fail(FileError::Busy, 0, "another program is writing it; it is left as it is"); };
  for (;;) {
    Handle file(::CreateFileW(lockPath.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) {
      const DWORD code = ::GetLastError();
      // A lock file its writer has just removed refuses to be opened until
      // the last handle on it is closed (ERROR_ACCESS_DENIED): try again.
      if (code == ERROR_ACCESS_DENIED && ::GetTickCount64() < deadline) {
        ::Sleep(20);
        continue;
      }
      return Fail(WriteError(code), code, "cannot make a lock file beside it");
    }
    for (;;) {
      OVERLAPPED at{};
      if (::LockFileEx(file.get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) break;
      const DWORD code = ::GetLastError();
      if (code != ERROR_LOCK_VIOLATION && code != ERROR_IO_PENDING) return Fail(FileError::Io, code, "cannot lock it");
      if (::GetTickCount64() >= deadline) return busy();
      ::Sleep(20);
    }
    // The lock file that was held may have been removed by its writer just
    // before: held, it must still be the one at the path.
    if (SameFile(file.get(), lockPath)) {
      lock = std::make_unique<WindowsFileLock>(lockPath, file.release());
      return {};
    }
    OVERLAPPED at{};
    ::UnlockFileEx(file.get(), 0, 1, 0, &at);
    if (::GetTickCount64() >= deadline) return busy();
  }
}

FileStatus ReplaceFile(const std::string& path, std::string_view bytes) {
  std::wstring given;
  if (!Wide(path, given)) return NotUtf8();
  // The file a link leads to is the one replaced; the link stays a link.
  const std::wstring target = FinalPath(given);
  const DWORD attributes = ::GetFileAttributesW(target.c_str());
  const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
  DWORD kept = 0;
  if (!exists) {
    const DWORD code = ::GetLastError();
    if (code != ERROR_FILE_NOT_FOUND) return Fail(FileError::Io, code, "cannot read");
  } else {
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return Fail(FileError::NotRegular, 0, "is not a regular file; it is left as it is");
    if (attributes & FILE_ATTRIBUTE_READONLY) return Fail(FileError::ReadOnly, 0, "is read-only; it is left as it is");
    kept = attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
    // A file another program holds open without FILE_SHARE_DELETE cannot
    // be moved or replaced: refused before anything is made beside it.
    Handle probe(::CreateFileW(target.c_str(), DELETE, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!probe.valid() && Held(::GetLastError())) {
      return Fail(FileError::Busy, 0, "is open in another program; it is left as it is");
    }
  }
  std::wstring temporary;
  if (FileStatus written = WriteTemporary(target, bytes, kept, temporary); !written.ok()) return written;
  if (exists) {
    if (const FileStatus backup = KeepBackup(target, kept); !backup.ok()) {
      ::DeleteFileW(temporary.c_str());
      return backup;
    }
  }
  DWORD code = 0;
  if (!MoveOver(temporary, target, code)) {
    ::DeleteFileW(temporary.c_str());
    return Fail(Held(code) ? FileError::Busy : WriteError(code), code, "cannot put the new file in place");
  }
  return {};
}

void RemoveStaleTemporaries(const std::string& path) {
  std::wstring wide;
  if (!Wide(path, wide)) return;
  const std::wstring target = FinalPath(wide);
  const std::wstring folder = FolderOf(target) + L"\\";
  const std::wstring prefix = TemporaryPrefix(target);
  WIN32_FIND_DATAW found{};
  HANDLE search = ::FindFirstFileW((folder + prefix + L"*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::wstring_view name = found.cFileName;
    // Only files (a link is not followed); one another writer still has
    // open cannot be deleted, and stays.
    if (name.starts_with(prefix) &&
        !(found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))) {
      ::DeleteFileW((folder + std::wstring(name)).c_str());
    }
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
}

FileStatus CopyNewFile(const std::string& source, const std::string& target) {
  std::wstring from;
  std::wstring to;
  if (!Wide(source, from) || !Wide(target, to)) return NotUtf8();
  Handle in(::CreateFileW(from.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!in.valid()) {
    const DWORD code = ::GetLastError();
    const bool missing = code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND;
    return Fail(missing ? FileError::Missing : FileError::Io, code, "cannot read the picture");
  }
  if (::GetFileType(in.get()) != FILE_TYPE_DISK || (::GetFileAttributesW(from.c_str()) & FILE_ATTRIBUTE_DIRECTORY)) {
    return Fail(FileError::NotRegular, 0, "the picture is not a regular file");
  }
  // The copy is written under a temporary name and given its own by a move
  // that never replaces a file: the picture appears whole or not at all.
  std::wstring temporary;
  Handle out = MakeTemporary(FolderOf(to) + L"\\" + TemporaryPrefix(to), 0, temporary);
  if (!out.valid()) {
    const DWORD code = ::GetLastError();
    return Fail(WriteError(code), code, "cannot write a new file in the folder");
  }
  const auto fail = [&](FileError kind, DWORD code, const char* what) {
    out.Close();
    ::DeleteFileW(temporary.c_str());
    return Fail(kind, code, what);
  };
  std::array<char, 64 * 1024> block{};
  for (;;) {
    DWORD got = 0;
    if (!::ReadFile(in.get(), block.data(), static_cast<DWORD>(block.size()), &got, nullptr)) {
      return fail(FileError::Io, ::GetLastError(), "cannot read the picture");
    }
    if (got == 0) break;
    if (!WriteAll(out.get(), std::string_view(block.data(), got))) {
      const DWORD code = ::GetLastError();
      return fail(WriteError(code), code, "cannot write the copy");
    }
  }
  if (!::FlushFileBuffers(out.get())) return fail(FileError::Io, ::GetLastError(), "cannot write the copy to the disk");
  if (!out.Close()) return fail(FileError::Io, ::GetLastError(), "cannot write the copy");
  // Without MOVEFILE_REPLACE_EXISTING: an existing file is never replaced.
  if (!::MoveFileExW(temporary.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH)) {
    const DWORD code = ::GetLastError();
    ::DeleteFileW(temporary.c_str());
    if (code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS) {
      return Fail(FileError::Exists, code, "a file of that name is there already");
    }
    return Fail(WriteError(code), code, "cannot give the copy its name");
  }
  return {};
}

}  // namespace orvessa::texture
