// RunProgram on Windows: CreateProcess with standard input, output and error
// in temporary files, and an environment block with LC_ALL set. The program
// writes "\r\n" for each "\n", as Windows programs write lines; the texts
// come back with "\n", so that the same tables hold, and a "\n" without its
// "\r" stays visible as "<LF without CR>".
#include "tests/cli/program_run.h"

#include <windows.h>

#include <cstring>
#include <stdexcept>
#include <string>

namespace orvessa::testing {

namespace {

class TempFile {
 public:
  explicit TempFile(std::string_view content) {
    char dir[MAX_PATH], name[MAX_PATH];
    if (GetTempPathA(MAX_PATH, dir) == 0 || GetTempFileNameA(dir, "orv", 0, name) == 0) {
      throw std::runtime_error("no temporary file");
    }
    path_ = name;
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    handle_ = CreateFileA(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                          CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY, nullptr);
    if (handle_ == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot open " + path_);
    DWORD wrote = 0;
    if (!content.empty() &&
        (!WriteFile(handle_, content.data(), static_cast<DWORD>(content.size()), &wrote, nullptr) ||
         wrote != content.size())) {
      throw std::runtime_error("writing the input failed");
    }
    SetFilePointer(handle_, 0, nullptr, FILE_BEGIN);
  }
  ~TempFile() {
    CloseHandle(handle_);
    DeleteFileA(path_.c_str());
  }
  HANDLE handle() const { return handle_; }

  std::string Contents() const {
    SetFilePointer(handle_, 0, nullptr, FILE_BEGIN);
    std::string text;
    char block[65536];
    DWORD got = 0;
    while (ReadFile(handle_, block, sizeof block, &got, nullptr) && got > 0) text.append(block, got);
    return text;
  }

 private:
  std::string path_;
  HANDLE handle_ = INVALID_HANDLE_VALUE;
};

std::string WithoutCarriageReturns(const std::string& text) {
  std::string lines;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) {
      lines += "<LF without CR>";
    }
    lines += text[i];
  }
  return lines;
}

bool IsLocaleVariable(std::string_view entry) {
  return entry.starts_with("LC_") || entry.starts_with("LANG=") || entry.starts_with("LANGUAGE=");
}

// Windows' quoting of one argument for CommandLineToArgvW and the C
// library: backslashes double only before a quote.
std::string Quoted(const std::string& word) {
  std::string quoted = "\"";
  std::size_t backslashes = 0;
  for (const char c : word) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(2 * backslashes, '\\');
  return quoted + "\"";
}

}  // namespace

ProgramRun RunProgram(const std::string& path, const ProgramInput& input) {
  if (input.outputToFullDevice) throw std::runtime_error("Windows has no full device");
  const TempFile in(input.stdinText), out({}), err({});

  std::string environment;
  const LPCH inherited = GetEnvironmentStringsA();
  for (const char* e = inherited; *e != '\0'; e += std::strlen(e) + 1) {
    if (!IsLocaleVariable(e)) environment.append(e).push_back('\0');
  }
  FreeEnvironmentStringsA(inherited);
  environment.append("LC_ALL=" + input.locale).push_back('\0');
  environment.push_back('\0');

  std::string commandLine = Quoted(path);
  for (const std::string& word : input.arguments) commandLine.append(" ").append(Quoted(word));

  // The arguments are UTF-8: they go to CreateProcessW as UTF-16, whatever
  // this test program's own ANSI code page (it has no UTF-8 manifest).
  const auto wide = [](const std::string& utf8) {
    std::wstring text(utf8.size() + 1, L'\0');
    const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(),
                                         static_cast<int>(text.size()));
    text.resize(static_cast<std::size_t>(size > 0 ? size : 0));
    return text;
  };
  const std::wstring widePath = wide(path);
  std::wstring wideCommandLine = wide(commandLine);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in.handle();
  startup.hStdOutput = out.handle();
  startup.hStdError = err.handle();
  PROCESS_INFORMATION process{};
  // Wine's loader, on a loaded machine, now and then fails to start a
  // process that starts the next time; a program that cannot start at all
  // fails all three.
  for (int attempt = 1;; ++attempt) {
    if (CreateProcessW(widePath.c_str(), wideCommandLine.data(), nullptr, nullptr, TRUE, 0, environment.data(),
                       nullptr, &startup, &process)) {
      break;
    }
    if (attempt == 3) throw std::runtime_error("cannot start " + path + ": error " + std::to_string(GetLastError()));
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);

  ProgramRun run;
  run.out = WithoutCarriageReturns(out.Contents());
  run.err = WithoutCarriageReturns(err.Contents());
  run.code = static_cast<int>(code);
  return run;
}

}  // namespace orvessa::testing
