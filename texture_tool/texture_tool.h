// orvessa-texture from its command line to its exit code: the words of
// `orvessa-convert texture ...` without "texture", read as the converter
// reads them, and the texture command run on them.
#pragma once

namespace orvessa::texture_tool {

// The converter's exit codes (0, 1, 2, 64, 65, 74).
//   {"--wcs", "m42.wcs", "--image", "m42.jpg"} -> the entry on standard output, 0
//   {"--wcs", "m42.wcs", "--json"} -> one JSON object on standard output
int RunTextureTool(int argc, char** argv);

}  // namespace orvessa::texture_tool
