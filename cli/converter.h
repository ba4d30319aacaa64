// orvessa-convert from its command line to its exit code: options, one
// command from the operands, or the commands or texture corners of
// standard input.
#pragma once

namespace orvessa::cli {

// The exit code: 0 all well, 1 a range failure ("Error" written), 2 a text
// that is not a number, 64 a usage error, 65 a plate solution or
// textures.json that cannot be used, 74 a read or write error; the
// highest of them where several apply.
int RunConverter(int argc, char** argv);

}  // namespace orvessa::cli
