// The file operations of file_store.h for Windows: UTF-8 paths made wide for the -W functions, a lock
// file held with LockFileEx, and a replacement written to a temporary file in the same folder, flushed with
// FlushFileBuffers and moved over the target with MoveFileExW (MOVEFILE_REPLACE_EXISTING |
// MOVEFILE_WRITE_THROUGH), so that the old file is whole until the new one is complete on the disk.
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

FileStatus Fail(FileError error, DWORD code, const std::string& what) {
  FileStatus status;
  status.error = error;
  status.systemError = static_cast<int>(code);
  status.message = what + ": " + Describe(code);
  return status;
}

FileError ErrorFor(DWORD code) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return FileError::Missing;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
      return FileError::ReadOnly;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return FileError::Busy;
    default:
      return FileError::Io;
  }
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

FileStatus NotUtf8() {
  FileStatus status;
  status.error = FileError::Io;
  status.systemError = ERROR_NO_UNICODE_TRANSLATION;
  status.message = "its name is not UTF-8";
  return status;
}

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

// Reads what `file` holds from its start, at most `maxBytes`.
FileStatus ReadOpen(HANDLE file, std::uint64_t maxBytes, std::string& bytes) {
  if (::GetFileType(file) != FILE_TYPE_DISK) return Fail(FileError::NotRegular, ERROR_BAD_FILE_TYPE, "not a file");
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(file, &size)) return Fail(FileError::Io, ::GetLastError(), "cannot read");
  if (static_cast<std::uint64_t>(size.QuadPart) > maxBytes) {
    FileStatus status;
    status.error = FileError::TooLarge;
    status.message = "it is larger than " + std::to_string(maxBytes) + " bytes";
    return status;
  }
  bytes.clear();
  bytes.reserve(static_cast<std::size_t>(size.QuadPart));
  std::array<char, 64 * 1024> block{};
  for (;;) {
    DWORD got = 0;
    if (!::ReadFile(file, block.data(), static_cast<DWORD>(block.size()), &got, nullptr)) {
      return Fail(FileError::Io, ::GetLastError(), "cannot read");
    }
    if (got == 0) break;
    if (bytes.size() + got > maxBytes) {
      FileStatus status;
      status.error = FileError::TooLarge;
      status.message = "it is larger than " + std::to_string(maxBytes) + " bytes";
      return status;
    }
    bytes.append(block.data(), got);
  }
  return {};
}

// The file a symbolic link or junction at `path` leads to, or `path` itself.
std::wstring FinalPath(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return path;
  Handle file(::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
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

// The temporary files' names: "<target>." and six letters or digits, as a
// POSIX mkstemp() makes them, so that RemoveStaleTemporaries finds them.
constexpr std::wstring_view kLetters = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kSuffix = 6;

bool IsTemporaryName(std::wstring_view name, std::wstring_view base) {
  if (name.size() != base.size() + 1 + kSuffix || name.substr(0, base.size()) != base || name[base.size()] != L'.') {
    return false;
  }
  for (const wchar_t c : name.substr(base.size() + 1)) {
    if (kLetters.find(c) == std::wstring_view::npos) return false;
  }
  return true;
}

// Writes `bytes` into a new temporary file beside `target`, flushed to the
// disk, with `attributes` (the old file's); its name in `temporary`. On
// failure nothing is left.
FileStatus WriteTemporary(const std::wstring& target, std::string_view bytes, DWORD attributes,
                          std::wstring& temporary) {
  static thread_local std::mt19937 random(std::random_device{}() ^ ::GetCurrentProcessId() ^ ::GetTickCount());
  std::uniform_int_distribution<std::size_t> pick(0, kLetters.size() - 1);
  Handle file;
  for (int attempt = 0; attempt < 100 && !file.valid(); ++attempt) {
    temporary = target + L".";
    for (std::size_t i = 0; i < kSuffix; ++i) temporary += kLetters[pick(random)];
    file.Reset(::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                             attributes | FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid() && ::GetLastError() != ERROR_FILE_EXISTS) break;
  }
  if (!file.valid()) return Fail(ErrorFor(::GetLastError()), ::GetLastError(), "cannot write a new file beside it");
  std::size_t done = 0;
  FileStatus status;
  while (status.ok() && done < bytes.size()) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1 << 20));
    DWORD wrote = 0;
    if (!::WriteFile(file.get(), bytes.data() + done, chunk, &wrote, nullptr) || wrote == 0) {
      status = Fail(FileError::Io, wrote == 0 && ::GetLastError() == 0 ? ERROR_WRITE_FAULT : ::GetLastError(),
                    "cannot write the new file");
    }
    done += wrote;
  }
  if (status.ok() && !::FlushFileBuffers(file.get())) {
    status = Fail(FileError::Io, ::GetLastError(), "cannot write the new file to the disk");
  }
  if (!file.Close() && status.ok()) status = Fail(FileError::Io, ::GetLastError(), "cannot write the new file");
  if (!status.ok()) ::DeleteFileW(temporary.c_str());
  return status;
}

// `bytes` into `target` by a temporary file moved over it.
FileStatus Replace(const std::wstring& target, std::string_view bytes, DWORD attributes) {
  std::wstring temporary;
  FileStatus status = WriteTemporary(target, bytes, attributes, temporary);
  if (!status.ok()) return status;
  // A virus scanner or the search indexer holds a file it has just seen
  // for a moment: the move is tried again for about half a second. A target
  // open in another program without FILE_SHARE_DELETE refuses the move
  // with ERROR_ACCESS_DENIED (the folder is writable: the temporary file is
  // there), and stays as it was.
  for (int attempt = 1;; ++attempt) {
    if (::MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return {};
    }
    const DWORD code = ::GetLastError();
    const bool held = code == ERROR_ACCESS_DENIED || code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION;
    if (held && attempt < 10) {
      ::Sleep(10 * attempt);
      continue;
    }
    ::DeleteFileW(temporary.c_str());
    if (held) return Fail(FileError::Busy, ERROR_SHARING_VIOLATION, "cannot put the new file in place");
    return Fail(ErrorFor(code) == FileError::Missing ? FileError::Io : ErrorFor(code), code,
                "cannot put the new file in place");
  }
}

class WindowsFileLock final : public FileLock {
 public:
  explicit WindowsFileLock(HANDLE file) : file_(file) {}
  ~WindowsFileLock() override {
    OVERLAPPED at{};
    ::UnlockFileEx(file_.get(), 0, 1, 0, &at);
  }

 private:
  Handle file_;
};

}  // namespace

FileStatus ReadRegularFile(const std::string& path, std::uint64_t maxBytes, std::string& bytes) {
  std::wstring wide;
  if (!Wide(path, wide)) return NotUtf8();
  const DWORD attributes = ::GetFileAttributesW(wide.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return Fail(FileError::NotRegular, ERROR_DIRECTORY, "not a file");
  }
  Handle file(::CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) {
    const DWORD code = ::GetLastError();
    return Fail(ErrorFor(code) == FileError::ReadOnly ? FileError::Io : ErrorFor(code), code, "cannot read");
  }
  return ReadOpen(file.get(), maxBytes, bytes);
}

FileStatus LockForWriting(const std::string& path, int waitSeconds, std::unique_ptr<FileLock>& lock) {
  lock.reset();
  std::wstring wide;
  if (!Wide(path + ".lock", wide)) return NotUtf8();
  Handle file(::CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) {
    const DWORD code = ::GetLastError();
    return Fail(ErrorFor(code), code, "cannot make its lock file");
  }
  // A writer holds its lock for the few milliseconds of a write; a waiting
  // one tries again every 50 ms until its time is up.
  const ULONGLONG deadline = ::GetTickCount64() + static_cast<ULONGLONG>(waitSeconds > 0 ? waitSeconds : 0) * 1000;
  for (;;) {
    OVERLAPPED at{};
    if (::LockFileEx(file.get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) break;
    const DWORD code = ::GetLastError();
    if (code != ERROR_LOCK_VIOLATION && code != ERROR_IO_PENDING) return Fail(FileError::Io, code, "cannot lock it");
    if (::GetTickCount64() >= deadline) {
      FileStatus status;
      status.error = FileError::Busy;
      status.systemError = static_cast<int>(code);
      status.message = "another program is writing it";
      return status;
    }
    ::Sleep(50);
  }
  lock = std::make_unique<WindowsFileLock>(file.release());
  return {};
}

FileStatus ReplaceFile(const std::string& path, std::string_view bytes) {
  std::wstring given;
  if (!Wide(path, given)) return NotUtf8();
  // The file a link leads to is the one replaced; the link stays a link.
  const std::wstring target = FinalPath(given);
  const DWORD attributes = ::GetFileAttributesW(target.c_str());
  DWORD kept = 0;
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return Fail(FileError::NotRegular, ERROR_DIRECTORY, "not a file");
    if (attributes & FILE_ATTRIBUTE_READONLY) {
      return Fail(FileError::ReadOnly, ERROR_ACCESS_DENIED, "it is read-only");
    }
    kept = attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
    // The old contents as "<path>.bak" first, by the same safe replacement:
    // the old file itself is not touched until the new one is in place.
    Handle old(::CreateFileW(target.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!old.valid()) return Fail(FileError::Io, ::GetLastError(), "cannot read");
    std::string previous;
    FileStatus read = ReadOpen(old.get(), UINT64_MAX, previous);
    if (!read.ok()) return read;
    old.Close();
    FileStatus backup = Replace(target + L".bak", previous, kept);
    if (!backup.ok()) {
      backup.message = "cannot keep a copy as .bak: " + backup.message;
      return backup;
    }
  } else if (::GetLastError() != ERROR_FILE_NOT_FOUND) {
    const DWORD code = ::GetLastError();
    return Fail(ErrorFor(code) == FileError::Missing ? FileError::Io : ErrorFor(code), code, "cannot write");
  }
  return Replace(target, bytes, kept);
}

void RemoveStaleTemporaries(const std::string& path) {
  std::wstring wide;
  if (!Wide(path, wide)) return;
  const std::wstring target = FinalPath(wide);
  const auto slash = target.find_last_of(L"\\/");
  const std::wstring folder = slash == std::wstring::npos ? L"" : target.substr(0, slash + 1);
  const std::wstring base = slash == std::wstring::npos ? target : target.substr(slash + 1);
  for (const std::wstring& of : {base, base + L".bak"}) {
    WIN32_FIND_DATAW found{};
    HANDLE search = ::FindFirstFileW((folder + of + L".??????").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) continue;
    do {
      // A file another writer still has open cannot be deleted, and stays.
      if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && IsTemporaryName(found.cFileName, of)) {
        ::DeleteFileW((folder + found.cFileName).c_str());
      }
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
  }
}

FileStatus CopyNewFile(const std::string& source, const std::string& target) {
  std::wstring from;
  std::wstring to;
  if (!Wide(source, from) || !Wide(target, to)) return NotUtf8();
  // fail-if-exists: an existing file is never overwritten.
  if (!::CopyFileW(from.c_str(), to.c_str(), TRUE)) {
    const DWORD code = ::GetLastError();
    if (code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS) return Fail(FileError::Exists, code, "is there already");
    return Fail(ErrorFor(code), code, "cannot copy the picture");
  }
  return {};
}

}  // namespace orvessa::texture
