/*
 * Turns one run of the program into an exit code. RunConverter has the command line read into an
 * Invocation, and Run picks the path from it: help, version, a usage error, a batch from standard
 * input when there is no command, or one command. Results go through the single Output that
 * RunConverter owns and flushes last, while messages go to Report. Help and version are answered
 * before the decimal separator is settled, so they do not depend on the locale. The texture
 * command is handed to another program or run here, depending on how the build was configured.
 */
#include "cli/converter.h"

#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "cli/batch.h"
#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/diagnostics.h"
#include "cli/locale_numbers.h"
#include "cli/output.h"
#include "cli/range_limits.h"
#ifdef ORVESSA_HAVE_TEXTURE
#include "cli/texture_child.h"
#endif
#include "core/number_text.h"
#include "orvessa_version.h"

namespace orvessa::cli {

namespace {

// A build without the texture module (its libraries were not found) has
// no texture --wcs nor --solve, and its help says nothing of them.
constexpr std::string_view kHelpUsage = R"(Usage: orvessa-convert [OPTION]... COMMAND OPERAND...
  or:  orvessa-convert [OPTION]... texture < CORNERS
)";
#if defined(ORVESSA_HAVE_TEXTURE) && defined(_WIN32)
// astrometry.net's solve-field does not run on Windows (texture/solver.cpp):
// its help offers no --solve, and says where a picture gets solved.
constexpr std::string_view kUsageTexture = R"(  or:  orvessa-convert [OPTION]... texture --wcs FILE [TEXTURE OPTION]...
)";
#elif defined(ORVESSA_HAVE_TEXTURE)
constexpr std::string_view kUsageTexture = R"(  or:  orvessa-convert [OPTION]... texture --wcs FILE [TEXTURE OPTION]...
  or:  orvessa-convert [OPTION]... texture --solve PICTURE [TEXTURE OPTION]...
)";
#else
// An empty piece lets HelpText join the same list of constants in every build.
constexpr std::string_view kUsageTexture;
#endif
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
// The platform chooses the middle part. The literals join into one constant because only
// preprocessor lines stand between them, so no comma or semicolon may come in there.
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
      --json                one JSON object on standard output instead,
                            for programs: corners, entry, notes, or
                            {"error": {"kind": ..., "message": ...}}

)"
#ifdef _WIN32
    R"(Solving a picture needs astrometry.net's solve-field, which does not run
on Windows: solve it on Linux (or Debian under WSL) and give its .wcs to
--wcs.
)"
#else
    R"(Solving a picture (astrometry.net's solve-field, on this machine):
      --solve=PICTURE       plate-solve a JPEG, PNG, TIFF or FITS picture,
                            keep PICTURE's .wcs beside it, write its entry
      --field-width=DEG     the picture's width on the sky (within 20 %)
      --scale=ARCSEC        or its scale in arcseconds per pixel
      --focal-length=MM     or the focal length, with --pixel-size=UM
      --near RA DEC         roughly where it is, in degrees (J2000)
      --radius=DEG          how far from there (default 10)
      --time-limit=S        give up after S seconds (default 120)
      --solver=PROGRAM      the solver (default solve-field on PATH)
      --solver-config=FILE  its configuration (default its own)
)"
#endif
    R"(
A picture ready for Stellarium (with --solve, or --wcs and --image):
      --max-side=N          write a copy no larger than N pixels a side
                            (Stellarium asks for 2048 or less) beside the
                            picture, and the entry for it
      --black-point=L       in the copy, levels up to L (0-254) are black:
                            Stellarium adds a picture's light to the sky

Into Stellarium, beside its own pictures (its user folder: STEL_USERDIR,
else ~/.stellarium; Ctrl+I in Stellarium reloads them):
      --install             copy the picture (--image, or --solve's) into
                            the user folder's nebulae/default as
                            orvessa-NAME and put its entry into the
                            textures.json there, which includes Stellarium's
                            own by reference
      --list                the entries of that textures.json
      --remove=NAME         take out an entry and the picture it installed
      --repair              mend a textures.json copied from Stellarium's,
                            which hides its pictures
      --stellarium=DIR      Stellarium's installation (default: found)
)";
// Kept apart from the list in kHelpTail so that HelpText can show the codes in rising order: 65
// there, 69 and 70 from here, then 74, then 75 from kExitTimeLimit.
constexpr std::string_view kExitTexture = R"(  69  orvessa-texture, which does the texture job, is missing, or the plate
      solver or its index is not installed, or the solver failed
  70  orvessa-texture crashed or was stopped by its limits
)";
constexpr std::string_view kExitTimeLimit = R"(  75  the plate solver found nothing within its time limit
)";
#else
constexpr std::string_view kHelpTexture;
constexpr std::string_view kExitTexture;
constexpr std::string_view kExitTimeLimit;
#endif
// The raw string opens with a line break, which leaves one blank line after the texture part or,
// in a build without it, after the command list.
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
)";
constexpr std::string_view kHelpExitEnd = R"(  74  standard input or output failed
)";
constexpr std::string_view kHelpLast = R"(With several failing lines the highest status is returned.
)";


// The order of the pieces is the layout of the page. The two range lines are made at run time from
// the same functions that word the range failures of the commands, so the help and those messages
// name the same limits.
std::string HelpText() {
  return std::string(kHelpUsage) + std::string(kUsageTexture) + std::string(kHelpHead) +
         "  hms DEGREES               right ascension, " + RightAscensionDegrees() + " -> 8h 13m 49s\n" +
         "  dms DEGREES               declination, " + DeclinationDegrees() + " -> -45\u00B0 30' 0\"\n" +
         std::string(kHelpRest) + std::string(kHelpTexture) + std::string(kHelpTail) + std::string(kExitTexture) +
         std::string(kHelpExitEnd) + std::string(kExitTimeLimit) + std::string(kHelpLast);
}

std::string VersionText() {
  return std::string(kProgramName) + " (Orvessa) " + kVersion +
         "\nCopyright (c) Orvessa developers.\nLicense: MIT.\n";
}

// Gives the message first and the hint second, each as its own line on standard error. Nothing
// goes to standard output, and the returned code lets callers report and leave in one statement.
ExitCode UsageFailure(std::string_view message) {
  Report(message);
  Report("try 'orvessa-convert --help' for more information");
  return ExitCode::kUsage;
}

#ifdef ORVESSA_HAVE_TEXTURE
// The texture job in orvessa-texture, with every word of the command line
// but the command's own, so that it reads its options (and --separator) as
// the converter would.
ExitCode RunTextureTool(const Invocation& invocation, std::span<const std::string_view> arguments) {
  // The command is found by address, not by text: ReadCommandLine copies views without copying
  // characters, so words.front() still points at its own argument. In "texture --name texture"
  // only the first word is dropped and the option's value is kept. This needs `arguments` to be
  // the same list that was parsed, and at least one word in the invocation.
  std::vector<std::string_view> passed;
  for (const std::string_view word : arguments) {
    if (word.data() != invocation.words.front().data()) passed.push_back(word);
  }
  // With neither --wcs nor --solve the job is about the corners; where several of these options
  // are given, the last one sets the subject.
  std::string_view subject = "the corners on standard input";
  for (const TextureOption& option : invocation.textureOptions) {
    if (option.name == "--wcs" || option.name == "--solve") subject = option.value;
  }
  return RunTextureChild(passed, subject);
}
#endif

// One command from the operands of the command line.
ExitCode ConvertOperands(const Invocation& invocation, [[maybe_unused]] std::span<const std::string_view> arguments,
                         NumberOptions numbers, Output& out) {
  const std::vector<std::string_view>& words = invocation.words;
  if (words.front() == "texture") {
    if (words.size() > 1) return UsageFailure("texture takes no operands; it reads its corners from standard input");
#ifdef ORVESSA_HAVE_TEXTURE
    // Empties the buffer before the job is handed over, so that text held here cannot come out
    // after anything the job writes to the same place.
    out.Flush();
    return RunTextureTool(invocation, arguments);
#else
    // ReadCommandLine accepts the texture options in every build, so this build has to refuse them
    // itself; the message then names the build as the reason instead of calling the option
    // unknown.
    if (!invocation.textureOptions.empty()) {
      return UsageFailure("this orvessa-convert is built without plate solutions and textures.json (wcslib, cfitsio)");
    }
    return RunTexture(STDIN_FILENO, out, numbers);
#endif
  }
  // The parser takes options in any position, even before the command word, so only here is it
  // known that they do not fit. For "hms --json 12" the message names '--json', the first of them.
  if (!invocation.textureOptions.empty()) {
    return UsageFailure("option '" + std::string(invocation.textureOptions.front().name) + "' belongs to the texture command");
  }
  const Outcome outcome = RunCommand(words, numbers);
  // A usage error returns before anything is written to standard output, and gains the hint about
  // --help that RunCommand's own message lacks.
  if (outcome.code == ExitCode::kUsage) return UsageFailure(outcome.message);
  if (!outcome.message.empty()) Report(outcome.message);
  // Message and text are independent. "hms 400" reports the range on standard error and still
  // writes "Error" here, with code 1; a text that is not a number gives only the message, with
  // code 2; a success has an empty message and gives only the text.
  if (outcome.code != ExitCode::kNotANumber) out.Line(outcome.text);
  return outcome.code;
}

ExitCode Run(const Invocation& invocation, std::span<const std::string_view> arguments, Output& out) {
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
  // Without a command the run would become a batch, which is given no texture options, so "--json"
  // alone is refused instead of being dropped silently.
  if (invocation.words.empty() && !invocation.textureOptions.empty()) {
    return UsageFailure("option '" + std::string(invocation.textureOptions.front().name) + "' belongs to the texture command");
  }
  // The locale is read only when no separator is given.
  const std::optional<NumberOptions> numbers =
      invocation.separator ? NumberOptions{*invocation.separator} : LocaleNumberOptions();
  // This applies to the texture command as well, since the separator is settled before the command
  // is looked at. Giving --separator avoids the locale and with it this exit.
  if (!numbers) return ExitCode::kUnavailable;
  if (invocation.words.empty()) return RunBatch(STDIN_FILENO, out, *numbers);
  return ConvertOperands(invocation, arguments, *numbers, out);
}

}  // namespace

// The argument views point into argv and are passed down without copying the text, so argv has to
// stay unchanged until the run is over.
int RunConverter(int argc, char** argv) {
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  Output out(STDOUT_FILENO);
  ExitCode code = Run(ReadCommandLine(arguments), arguments, out);
  // The last flush is checked because buffered output may fail only now, for example on a full
  // disk; without the check such a run would still return the code of its conversions.
  if (!out.Flush()) {
    Report(std::string("cannot write standard output: ") + std::strerror(out.error()));
    // Worse keeps the higher code: a range failure (1) becomes 74, while a time limit (75) stays
    // 75.
    code = Worse(code, ExitCode::kInputOutput);
  }
  return static_cast<int>(code);
}

}  // namespace orvessa::cli
