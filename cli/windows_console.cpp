#include "cli/windows_console.h"

#include <windows.h>
#include <shellapi.h>

#include <fcntl.h>
#include <io.h>
#include <cstdio>

namespace orvessa::cli {

WindowsConsole::WindowsConsole() {
  // The C library's text mode would turn "\r\n" into "\n" on reading and
  // stop at a Ctrl+Z byte; binary mode hands the line reader what was sent.
  // Standard output and error stay in text mode: each "\n" goes out as
  // "\r\n".
  _setmode(_fileno(stdin), _O_BINARY);
  // The bytes are UTF-8 (the manifest makes it the process's code page too);
  // a console shows them as such only with its code pages set to UTF-8.
  // Pipes and files take the bytes as they are.
  if (const UINT in = GetConsoleCP(); in != 0 && in != CP_UTF8 && SetConsoleCP(CP_UTF8)) {
    inputCodePage_ = in;
  }
  if (const UINT out = GetConsoleOutputCP(); out != 0 && out != CP_UTF8 && SetConsoleOutputCP(CP_UTF8)) {
    outputCodePage_ = out;
  }
}

char** WindowsConsole::Arguments(int& argc, char** given) {
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return given;
  words_.clear();
  for (int i = 0; i < count; ++i) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
    std::string word(size > 0 ? static_cast<std::size_t>(size) : 1, '\0');
    if (size > 0) WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, word.data(), size, nullptr, nullptr);
    word.resize(word.size() - 1);  // the terminating zero
    words_.push_back(std::move(word));
  }
  LocalFree(wide);
  pointers_.clear();
  for (std::string& word : words_) pointers_.push_back(word.data());
  pointers_.push_back(nullptr);
  argc = count;
  return pointers_.data();
}

WindowsConsole::~WindowsConsole() {
  if (inputCodePage_ != 0) SetConsoleCP(inputCodePage_);
  if (outputCodePage_ != 0) SetConsoleOutputCP(outputCodePage_);
}

}  // namespace orvessa::cli
