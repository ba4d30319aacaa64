// orvessa-texture: the texture job of orvessa-convert and of the window.
#include "texture_tool/texture_tool.h"
#ifdef _WIN32
#include "cli/windows_console.h"
#endif

int main(int argc, char** argv) {
#ifdef _WIN32
  orvessa::cli::WindowsConsole console;
  argv = console.Arguments(argc, argv);
#endif
  return orvessa::texture_tool::RunTextureTool(argc, argv);
}
