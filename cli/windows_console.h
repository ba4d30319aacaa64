// The Windows console around orvessa-convert: UTF-8 in and out, so that the
// degree sign shows in cmd.exe and PowerShell, raw bytes read (the line
// reader drops a "\r" before each "\n" itself, and a Ctrl+Z byte is text,
// not the end), and "\r\n" written for each "\n", as Windows programs write
// lines. Windows only.
#pragma once

namespace orvessa::cli {

// Sets up standard input and output for the process's life; puts back the
// console's code pages, which outlive the process, when destroyed.
class WindowsConsole {
 public:
  WindowsConsole();
  ~WindowsConsole();
  WindowsConsole(const WindowsConsole&) = delete;
  WindowsConsole& operator=(const WindowsConsole&) = delete;

 private:
  unsigned inputCodePage_ = 0;   // 0: not changed
  unsigned outputCodePage_ = 0;
};

}  // namespace orvessa::cli
