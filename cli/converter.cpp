#include "cli/converter.h"

#include <cstring>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "cli/batch.h"
#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/diagnostics.h"
#include "cli/output.h"
#include "cli/range_limits.h"
#ifdef ORVESSA_HAVE_TEXTURE
#include "cli/texture_command.h"
#endif
#include "core/number_text.h"
#include "locale/decimal_separator.h"
#include "orvessa_version.h"

namespace orvessa::cli {

namespace {

// A build without the texture module (its libraries were not found) has
// no texture --wcs, and its help says nothing of it.
#ifdef ORVESSA_HAVE_TEXTURE
constexpr std::string_view kUsageWcs = "  or:  orvessa-convert [OPTION]... texture --wcs FILE [TEXTURE OPTION]...\n";
#else
constexpr std::string_view kUsageWcs;
#endif
constexpr std::string_view kHelpUsage = R"(Usage: orvessa-convert [OPTION]... COMMAND OPERAND...
  or:  orvessa-convert [OPTION]... texture < CORNERS
)";
constexpr std::string_view kHelpHead = R"(  or:  orvessa-convert [OPTION]... < COMMANDS
Convert right ascension and declination between decimal degrees and
sexagesimal text, writing the texts that the Orvessa windows show.

Commands:
)";
// After the two lines with the ranges, made from the limits.
constexpr std::string_view kHelpRest = R"(  ra H M S                  right ascension -> degrees, 123.4542
  dec SIGN D M S            declination, SIGN + or - -> degrees, -45.5000
  corner H M S SIGN D M S   both, as a textures.json corner: 123.4542, -45.5000
  texture                   four corners "H M S SIGN D M S" from standard
                            input, one a line: bottom-left, bottom-right,
                            top-right, top-left; writes the worldCoords and
                            textureCoords of a textures.json entry
                            (05:34:47.3 +21:56:43.4 and 5h34m47.3s
                            +21°56′43.4″ are taken too)
)";
#ifdef ORVESSA_HAVE_TEXTURE
constexpr std::string_view kHelpTexture = R"(  texture --wcs FILE        the whole entry of a plate-solved picture

Texture options:
      --wcs=FILE            plate solution: astrometry.net's .wcs, a FITS
                            image, or header cards as text
      --image=NAME          the picture (imageUrl); its size is checked
      --name=SHORT          shortName (default: the picture's name)
      --credits=TEXT        imageCredits' short (also --credits-full=TEXT,
                            --info-url=URL)
      --rows=ORDER          top-down or bottom-up (default: ROWORDER, else
                            top-down for .wcs and text, bottom-up for images)
      --min-resolution=DEG  default: the picture's longest side in degrees
      --max-brightness=V    default: 13
      --into=FILE           put the entry into this textures.json (the old
                            one kept as FILE.bak)
)";
#else
constexpr std::string_view kHelpTexture;
#endif
constexpr std::string_view kHelpTail = R"(
Without a command, each line of standard input is one command with its
operands ("hms 123.456"), and each gives one line of output: the result,
"Error" when out of range, or an empty line when the line failed otherwise.

Options:
      --separator=C   the decimal separator of typed and written numbers,
                      one punctuation character other than + or -
                      (default: the locale's, as the windows use it)
      --help          display this help and exit
      --version       output version information and exit
  --                  end of options: the words after it are operands

Words that begin with a single "-" are operands: dms -45.5 works.

Exit status:
  0   all well
  1   a value out of range ("Error" was written)
  2   a text that is not a number
  64  a usage error: unknown command or option, wrong operands
  65  a plate solution or textures.json that cannot be used
  74  standard input or output failed
With several failing lines the highest status is returned.
)";

std::string HelpText() {
  return std::string(kHelpUsage) + std::string(kUsageWcs) + std::string(kHelpHead) + "  hms DEGREES               right ascension, " + RightAscensionDegrees() +
         " -> 8h 13m 49s\n" + "  dms DEGREES               declination, " + DeclinationDegrees() +
         " -> -45\u00B0 30' 0\"\n" + std::string(kHelpRest) + std::string(kHelpTexture) +
         std::string(kHelpTail);
}

std::string VersionText() {
  return std::string(kProgramName) + " (Orvessa) " + kVersion +
         "\nCopyright (c) Orvessa developers.\nLicense: MIT.\n";
}

ExitCode UsageFailure(std::string_view message) {
  Report(message);
  Report("try 'orvessa-convert --help' for more information");
  return ExitCode::kUsage;
}

// One command from the operands of the command line.
ExitCode ConvertOperands(const Invocation& invocation, Output& out) {
  const std::vector<std::string_view>& words = invocation.words;
  if (words.front() == "texture") {
    if (words.size() > 1) return UsageFailure("texture takes no operands; it reads its corners from standard input");
#ifdef ORVESSA_HAVE_TEXTURE
    return RunTextureCommand(invocation.textureOptions, STDIN_FILENO, out);
#else
    if (!invocation.textureOptions.empty()) {
      return UsageFailure("this orvessa-convert is built without plate solutions and textures.json (wcslib, cfitsio)");
    }
    return RunTexture(STDIN_FILENO, out);
#endif
  }
  if (!invocation.textureOptions.empty()) {
    return UsageFailure("option '" + std::string(invocation.textureOptions.front().name) + "' belongs to the texture command");
  }
  const Outcome outcome = RunCommand(words);
  if (outcome.code == ExitCode::kUsage) return UsageFailure(outcome.message);
  if (!outcome.message.empty()) Report(outcome.message);
  if (outcome.code != ExitCode::kNotANumber) out.Line(outcome.text);
  return outcome.code;
}

ExitCode Run(const Invocation& invocation, Output& out) {
  switch (invocation.action) {
    case Invocation::Action::kHelp:
      out.Write(HelpText());
      return ExitCode::kSuccess;
    case Invocation::Action::kVersion:
      out.Write(VersionText());
      return ExitCode::kSuccess;
    case Invocation::Action::kUsageError:
      return UsageFailure(invocation.error);
    case Invocation::Action::kConvert:
      break;
  }
  // The locale is read only when no separator is given; QLocale needs no
  // application object for it.
  if (invocation.separator) {
    SetDecimalSeparator(*invocation.separator);
  } else {
    AdoptSystemSeparator();
  }
  if (invocation.words.empty() && !invocation.textureOptions.empty()) {
    return UsageFailure("option '" + std::string(invocation.textureOptions.front().name) + "' belongs to the texture command");
  }
  if (invocation.words.empty()) return RunBatch(STDIN_FILENO, out);
  return ConvertOperands(invocation, out);
}

}  // namespace

int RunConverter(int argc, char** argv) {
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  Output out(STDOUT_FILENO);
  ExitCode code = Run(ReadCommandLine(arguments), out);
  if (!out.Flush()) {
    Report(std::string("cannot write standard output: ") + std::strerror(out.error()));
    code = Worse(code, ExitCode::kInputOutput);
  }
  return static_cast<int>(code);
}

}  // namespace orvessa::cli
