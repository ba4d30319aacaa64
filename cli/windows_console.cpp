#include "cli/windows_console.h"

#include <windows.h>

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

WindowsConsole::~WindowsConsole() {
  if (inputCodePage_ != 0) SetConsoleCP(inputCodePage_);
  if (outputCodePage_ != 0) SetConsoleOutputCP(outputCodePage_);
}

}  // namespace orvessa::cli
