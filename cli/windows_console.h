// The Windows console around orvessa-convert: UTF-8 in and out, so that the
// degree sign shows in cmd.exe and PowerShell, raw bytes read (the line
// reader drops a "\r" before each "\n" itself, and a Ctrl+Z byte is text,
// not the end), and "\r\n" written for each "\n", as Windows programs write
// lines; the command line's words in UTF-8. Windows only.
#pragma once

#include <string>
#include <vector>

namespace orvessa::cli {

// Sets up standard input and output for the process's life; puts back the
// console's code pages, which outlive the process, when destroyed.
class WindowsConsole {
 public:
  WindowsConsole();
  ~WindowsConsole();
  WindowsConsole(const WindowsConsole&) = delete;
  WindowsConsole& operator=(const WindowsConsole&) = delete;

  // The program's words in UTF-8, read from the wide command line: the
  // narrow argv is in the ANSI code page wherever the manifest's UTF-8 is
  // not honoured (older Windows, Wine), which turns a "\u2212" into "-".
  // `given` when the wide line cannot be read. Valid while this lives.
  char** Arguments(int& argc, char** given);

 private:
  std::vector<std::string> words_;
  std::vector<char*> pointers_;
  unsigned inputCodePage_ = 0;   // 0: not changed
  unsigned outputCodePage_ = 0;
};

}  // namespace orvessa::cli
