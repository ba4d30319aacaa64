// The two modes that read standard input: a batch of commands, one a line,
// and the four corners of a texture.
#pragma once

#include "cli/exit_code.h"
#include "core/number_text.h"

namespace orvessa::cli {

class Output;

// One command a line ("hms 123.456"), one output line for each input line,
// so that the n-th result stands on the n-th line. A range failure writes
// "Error"; a line whose text is not a number, or that is no command, writes
// an empty line and says why on standard error, with its line number; a
// blank line writes a blank line. Goes on to the end and returns the worst
// code of all lines; a failed write to `out` ends the run at once with
// kInputOutput, leaving the message to the caller.
ExitCode RunBatch(int in, Output& out, NumberOptions options);

// Four lines "H M S SIGN D M S" (blank lines skipped), the corners of the
// image in the order of its texture coordinates: bottom-left, bottom-right,
// top-right, top-left. Writes the two members of a textures.json entry,
// numbers with "." whatever the separator:
//   "worldCoords" : [[[123.4542, -45.5000], [...], [...], [...]]],
//   "textureCoords" : [[[0,0], [1,0], [1,1], [0,1]]]
// Any failing corner, or other than four corners, writes nothing at all
// (not a half or an "Error" inside the JSON); each fault goes to standard
// error with its line number.
ExitCode RunTexture(int in, Output& out, NumberOptions options);

}  // namespace orvessa::cli
