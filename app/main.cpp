// The program's entry: --version and --help answer on standard output
// without a display (a packager's or user's first check runs in a terminal,
// often over ssh); everything else is in RunProgram.
#include <cstdio>
#include <cstring>

#include "app/startup.h"
#include "orvessa_version.h"

namespace {

constexpr char kHelp[] =
    "Usage: orvessa [--help | --version]\n"
    "Converts right ascension and declination in a window; it takes no other\n"
    "options. orvessa-convert does the same conversions on the command line.\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("orvessa (Orvessa) %s\nCopyright (c) Orvessa developers.\nLicense: MIT.\n", orvessa::kVersion);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(kHelp, stdout);
    return 0;
  }
  return orvessa::RunProgram(argc, argv);
}
