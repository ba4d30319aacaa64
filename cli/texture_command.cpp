/*
 * Turns the parsed options into a Stellarium texture entry, or hands over to the listing, removal
 * or repair of Stellarium's own folders. RunTextureCommand fills one Request through ReadRequest,
 * and that step refuses the combinations the later functions do not test again, so it has to come
 * first. A picture to solve goes through FromPicture, which sets the solution's path and continues
 * in FromSolution; a given solution starts there, and without either FromCorners reads standard
 * input. These paths meet in WriteEntry, which prints the entry, adds it to a file or installs it.
 * A TextureAnswer is passed along the way to collect notes, results and faults, and is finished
 * once at the end.
 */
#include "cli/texture_command.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <unistd.h>

#include "cli/commands.h"
#include "cli/diagnostics.h"
#include "cli/line_reader.h"
#include "cli/output.h"
#include "cli/stellarium_install.h"
#include "cli/texture_answer.h"
#include "core/errors.h"
#include "core/number_text.h"
#include "texture/pasted_corner.h"
#include "texture/picture_copy.h"
#include "texture/picture_size.h"
#include "texture/plate_solution.h"
#include "texture/stellarium_folders.h"
#include "texture/sky_mesh.h"
#include "texture/solver.h"
#include "texture/texture_entry.h"
#include "texture/textures_file.h"

namespace orvessa::cli {

namespace {

namespace fs = std::filesystem;

// In the order the corners are read: FromCorners uses the count of corners so far as the index, so
// this order and that of its corners array must stay the same.
constexpr std::array<std::string_view, 4> kCornerNames = {"bottom-left", "bottom-right", "top-right", "top-left"};

// The options, each at most once.
struct Request {
  // The decimal separator of the number options (--min-resolution, ...).
  NumberOptions numbers;
  // Kept as text and parsed only where used. Whether an option was given is asked of the optional,
  // not of its text: --install has no value, yet counts as given once its slot is filled.
  std::optional<std::string> wcs, image, name, credits, creditsFull, infoUrl, rows, into, minResolution,
      maxBrightness;
  bool json = false;
  // Stellarium's own folders: --install, --list, --remove NAME, --repair,
  // --stellarium DIR (its installation).
  std::optional<std::string> install, list, remove, repair, stellarium;
  // Solving a picture (--solve) and its hints.
  std::optional<std::string> solve, fieldWidth, scale, focalLength, pixelSize, nearRa, nearDec, radius, timeLimit,
      solver, solverConfig;
  // The copy for Stellarium (--max-side, --black-point).
  std::optional<std::string> maxSide, blackPoint;
  // nearDec is not asked about because ReadRequest fills it together with nearRa. A new hint or
  // solver option has to be added here too, or it would be accepted without --solve and have no
  // effect.
  bool SolveOnly() const {
    return fieldWidth || scale || focalLength || pixelSize || nearRa || radius || timeLimit || solver || solverConfig;
  }
  // Any option that makes a whole entry rather than the two members.
  bool WantsEntry() const {
    // FromCorners asks this to choose between the whole entry and the two coordinate members. An
    // entry option left out here would be dropped without a word when the corners come from
    // standard input.
    return image || name || credits || creditsFull || infoUrl || into || minResolution || maxBrightness || install;
  }
};

// What a step hands back when it cannot go on; an empty optional of it means success, so callers
// test it and pass it to Fail.
struct Failure {
  ExitCode code;
  std::string message;
};

// Works in two passes: the loop stores each option's text in its slot, then the checks look at the
// combinations. The checks wait for the loop because options may come in any order. The first
// fault ends the reading, which leaves the request partly filled.
std::optional<Failure> ReadRequest(const std::vector<TextureOption>& options, Request& request) {
  for (const TextureOption& option : options) {
    // This one is a plain bool with no slot, so it skips both the lookup and the repeat check
    // below.
    if (option.name == "--json") {
      request.json = true;
      continue;
    }
    // Each name matches at most one line below, so the slot stays null only for a name with no
    // line here.
    std::optional<std::string>* slot = nullptr;
    if (option.name == "--wcs") slot = &request.wcs;
    if (option.name == "--image") slot = &request.image;
    if (option.name == "--name") slot = &request.name;
    if (option.name == "--credits") slot = &request.credits;
    if (option.name == "--credits-full") slot = &request.creditsFull;
    if (option.name == "--info-url") slot = &request.infoUrl;
    if (option.name == "--rows") slot = &request.rows;
    if (option.name == "--into") slot = &request.into;
    if (option.name == "--min-resolution") slot = &request.minResolution;
    if (option.name == "--max-brightness") slot = &request.maxBrightness;
    if (option.name == "--install") slot = &request.install;
    if (option.name == "--list") slot = &request.list;
    if (option.name == "--remove") slot = &request.remove;
    if (option.name == "--repair") slot = &request.repair;
    if (option.name == "--stellarium") slot = &request.stellarium;
    if (option.name == "--solve") slot = &request.solve;
    if (option.name == "--field-width") slot = &request.fieldWidth;
    if (option.name == "--scale") slot = &request.scale;
    if (option.name == "--focal-length") slot = &request.focalLength;
    if (option.name == "--pixel-size") slot = &request.pixelSize;
    if (option.name == "--radius") slot = &request.radius;
    if (option.name == "--time-limit") slot = &request.timeLimit;
    if (option.name == "--solver") slot = &request.solver;
    if (option.name == "--solver-config") slot = &request.solverConfig;
    if (option.name == "--max-side") slot = &request.maxSide;
    if (option.name == "--black-point") slot = &request.blackPoint;
    if (option.name == "--near") {
      slot = &request.nearRa;
      // The declination is stored only for the first --near. The slot then holds the right
      // ascension, and the repeat check below refuses a second --near before either half is
      // overwritten.
      if (!*slot) request.nearDec = std::string(option.second);
    }
    // The names accepted on the command line are listed in cli/texture_options.cpp. A name added
    // there without a line above ends up here as unknown.
    if (slot == nullptr) return Failure{ExitCode::kUsage, "unknown option '" + std::string(option.name) + "'"};
    if (*slot) return Failure{ExitCode::kUsage, "option '" + std::string(option.name) + "' is given twice"};
    *slot = std::string(option.value);
  }
  if (request.rows && *request.rows != "top-down" && *request.rows != "bottom-up") {
    return Failure{ExitCode::kUsage, "--rows takes 'top-down' or 'bottom-up', not '" + *request.rows + "'"};
  }
  // Since --solve and --wcs exclude each other below, this also keeps --rows away from --solve, so
  // FromPicture can set the row order without overriding the user's choice.
  if (request.rows && !request.wcs) return Failure{ExitCode::kUsage, "--rows applies to a plate solution (--wcs)"};
  if (request.install && request.into) return Failure{ExitCode::kUsage, "--install puts the entry into Stellarium's own folder: give --into or --install, not both"};
  // WriteEntry reads the picture's path without testing it when installing. Either it is given
  // here, or FromPicture fills it in from --solve.
  if (request.install && !request.image && !request.solve) return Failure{ExitCode::kUsage, "--install needs the picture (--image FILE)"};
  // The four are counted rather than compared in pairs: --list with --repair gives 2 and is
  // refused, --list alone gives 1 and passes.
  if ((request.list ? 1 : 0) + (request.remove ? 1 : 0) + (request.repair ? 1 : 0) + (request.install ? 1 : 0) > 1) {
    return Failure{ExitCode::kUsage, "give one of --install, --list, --remove and --repair"};
  }
  if (request.solve && request.wcs) return Failure{ExitCode::kUsage, "--solve and --wcs: give one of the two"};
  if (request.solve && request.image) {
    return Failure{ExitCode::kUsage, "--solve names the picture already; --image applies to --wcs"};
  }
  if (!request.solve && request.SolveOnly()) {
    return Failure{ExitCode::kUsage, "the hints and solver options apply to solving a picture (--solve)"};
  }
  // Focal length and pixel size count as one way of stating the scale. --scale with --pixel-size
  // gives 0 + 1 + 1 = 2 and is refused; --focal-length with --pixel-size gives 1 and passes.
  if ((request.fieldWidth ? 1 : 0) + (request.scale ? 1 : 0) + (request.focalLength || request.pixelSize ? 1 : 0) > 1) {
    return Failure{ExitCode::kUsage, "give the field width, the scale, or the focal length and pixel size: one of them"};
  }
  // The two negations turn the optionals into bools, so this compares presence and not the values:
  // it holds when exactly one of the two was given. FromPicture relies on it when it reads both.
  if (!request.focalLength != !request.pixelSize) {
    return Failure{ExitCode::kUsage, "--focal-length and --pixel-size go together"};
  }
  // The radius is measured around a position, so without --near it would have no centre.
  if (request.radius && !request.nearRa) return Failure{ExitCode::kUsage, "--radius applies to a position (--near)"};
  if ((request.maxSide || request.blackPoint) && !request.solve && !request.image) {
    return Failure{ExitCode::kUsage, "--max-side and --black-point apply to a picture (--solve or --image)"};
  }
  return std::nullopt;
}

// A number option read by the panels' rule; a text that is not a number is
// the error box's message.
std::optional<Failure> ReadNumber(const std::optional<std::string>& text, std::string_view option,
                                  NumberOptions numbers, std::optional<double>& value) {
  // An option that was not given is no fault and leaves `value` as it was, so a caller sees an
  // empty optional or the default it had set.
  if (!text) return std::nullopt;
  try {
    value = ParseNumber(*text, numbers);
  } catch (const Exception& error) {
    // The parser's exception stops here and becomes a Failure, with the option's name in front so
    // that the user can tell which number is meant.
    return Failure{ExitCode::kNotANumber, std::string(option) + ": " + WithClosingPeriod(error.message())};
  }
  return std::nullopt;
}

// Passes the fault through the answer and returns the exit code that gives, so that a caller can
// report and leave in one statement.
ExitCode Fail(TextureAnswer& answer, const Failure& failure) { return answer.Fail(failure.code, failure.message); }

// The picture: --image, else one with the solution's name beside it
// (m42.wcs -> m42.png, m42.jpg, ...). Its size when the file is there (and
// a fault when it is there but no picture), nothing when it is only a name.
std::optional<std::string> PicturePath(const Request& request) {
  if (request.image) return request.image;
  // A solution read from standard input has no name to look beside, so "-" yields no picture.
  if (request.wcs && *request.wcs != "-") return texture::PictureBeside(*request.wcs);
  return std::nullopt;
}

std::optional<Failure> PictureSize(const Request& request, std::optional<texture::PixelSize>& size,
                                   TextureAnswer& answer) {
  const std::optional<std::string> picture = PicturePath(request);
  if (!picture) return std::nullopt;
  std::error_code ec;
  // The error code overload keeps a bad path from throwing. A path that is no regular file leaves
  // `size` empty and is no fault, because an entry may name a picture that is not on this disk.
  if (!fs::is_regular_file(*picture, ec)) return std::nullopt;
  std::string error;
  size = texture::ReadPictureSize(*picture, &error);
  if (!size) return Failure{ExitCode::kDataError, *picture + ": " + error};
  answer.Picture(*picture, *size);
  return std::nullopt;
}

// imageUrl: the picture's path from the folder of --into when both are
// files there, else the picture as named, else the solution's name with
// .png.
std::string ImageUrl(const Request& request, TextureAnswer& answer) {
  const std::optional<std::string> picture = PicturePath(request);
  if (!picture) {
    // "plates/m42.wcs" gives the stem "m42" and so "m42.png"; a solution from standard input, or
    // corners alone, gives "picture.png".
    const std::string stem = request.wcs && *request.wcs != "-" ? fs::path(*request.wcs).stem().string() : "picture";
    const std::string url = stem + ".png";
    answer.Note("no --image given: imageUrl is '" + url + "'");
    return url;
  }
  std::error_code ec;
  if (request.into && fs::is_regular_file(*picture, ec)) {
    // Both paths are made absolute before they are compared, so it does not matter that they were
    // typed relative to the working directory. With --into /sky/tex/textures.json and
    // /sky/pics/m42.jpg the result is "../pics/m42.jpg". The textures file need not exist yet, as
    // only its folder is used.
    const fs::path folder = fs::absolute(*request.into, ec).parent_path();
    const fs::path relative = fs::relative(fs::absolute(*picture, ec), folder, ec);
    // When no relative path can be formed, as between two Windows drives, control falls through to
    // the picture as it was named. The generic form writes forward slashes, as a URL needs.
    if (!ec && !relative.empty()) return relative.generic_string();
  }
  return *picture;
}

StellariumRequest StellariumOptions(const Request& request) {
  return {request.stellarium, request.json};
}

// --into the user's own Stellarium file: one made new includes Stellarium's
// own file by reference, so that its pictures stay drawn.
texture::AddOptions IntoOptions(const Request& request) {
  texture::AddOptions options;
  const texture::FolderEnvironment environment = texture::CurrentEnvironment();
  const std::optional<std::string> user = texture::UserFolder(environment);
  std::error_code ec;
  // Compared in canonical form, so that a relative path or a symbolic link to the user's file is
  // still recognised. The weak form also takes a file that does not exist yet, which is the very
  // case in which `newFile` matters.
  if (!user || fs::weakly_canonical(fs::path(*request.into), ec) !=
                   fs::weakly_canonical(fs::path(texture::NebulaFile(*user)), ec)) {
    return options;
  }
  // A folder given with --stellarium replaces the usual candidates and is not added to them. If no
  // installation is found, the options keep their defaults.
  const std::optional<std::string> installation = texture::FindInstallation(
      request.stellarium ? std::vector<std::string>{*request.stellarium} : texture::InstallationCandidates(environment));
  if (installation) options.newFile = texture::NewUserTexturesFile(texture::NebulaFile(*installation));
  return options;
}

// Writes the entry, or puts it into --into.
ExitCode WriteEntry(const texture::Quad& corners, const Request& request, TextureAnswer& answer,
                    std::vector<texture::MeshQuad> mesh = {}) {
  texture::EntryFields fields;
  fields.mesh = std::move(mesh);
  // The numbers are read before anything is written, so a mistyped one leaves the textures file
  // and Stellarium's folder untouched.
  std::optional<Failure> fault = ReadNumber(request.minResolution, "--min-resolution", request.numbers, fields.minResolution);
  if (!fault) fault = ReadNumber(request.maxBrightness, "--max-brightness", request.numbers, fields.maxBrightness);
  if (fault) return Fail(answer, *fault);
  fields.imageUrl = ImageUrl(request, answer);
  fields.shortName = request.name.value_or("");
  fields.credits = {request.credits.value_or(""), request.creditsFull.value_or(""), request.infoUrl.value_or("")};
  if (request.install) {
    // The final imageUrl is known only to the installer, so the entry is built in this callback
    // once the installer passes the URL in. An empty optional tells it that no entry could be
    // made. The callback changes `fields` by reference, which is why it must not outlive this
    // call.
    return InstallIntoStellarium(StellariumOptions(request), *request.image, [&](const std::string& url) -> std::optional<std::string> {
      fields.imageUrl = url;
      // An installed entry gets a name even without --name: "pics/m42.jpg" becomes "m42".
      fields.shortName = request.name.value_or(fs::path(*request.image).stem().string());
      texture::EntryResult made = texture::EntryJson(corners, fields);
      if (made.json.empty()) Report(made.error);
      else answer.Entry(url, made.json, false);
      return made.json.empty() ? std::nullopt : std::optional<std::string>(std::move(made.json));
    }, answer);
  }
  const texture::EntryResult entry = texture::EntryJson(corners, fields);
  if (entry.json.empty()) return Fail(answer, {ExitCode::kUsage, entry.error});
  answer.Entry(fields.imageUrl, entry.json, !request.into);
  if (!request.into) return ExitCode::kSuccess;
  const texture::AddResult added = texture::AddToTexturesFile(*request.into, entry.json, IntoOptions(request));
  if (!added.ok) {
    // A file that cannot be read is an input fault; one that was read but cannot take the entry is
    // a data fault. Scripts can tell the two apart by the exit code.
    return Fail(answer, {added.unreadable ? ExitCode::kInputOutput : ExitCode::kDataError,
                         *request.into + ": " + added.error});
  }
  answer.Into(*request.into, added.created ? "created" : added.replaced ? "replaced" : "added");
  WarnWhenItHidesStellarium(*request.into);
  return ExitCode::kSuccess;
}

// A whole number option within its range.
std::optional<Failure> ReadWhole(const std::optional<std::string>& text, std::string_view option, int low, int high,
                                 NumberOptions numbers, std::optional<int>& value) {
  std::optional<double> number;
  if (auto fault = ReadNumber(text, option, numbers, number)) return fault;
  if (!number) return std::nullopt;
  // The range is tested before the cast below, since converting a double that does not fit an int
  // is undefined. 2048.5 fails the first test because its floor is 2048; 70000 for --max-side
  // passes that one and fails against 65536.
  if (*number != std::floor(*number) || *number < low || *number > high) {
    return Failure{ExitCode::kUsage, std::string(option) + " is a whole number from " + std::to_string(low) + " to " +
                                         std::to_string(high) + ", not " + *text};
  }
  value = static_cast<int>(*number);
  return std::nullopt;
}

// The picture made ready for Stellarium: with --max-side or --black-point a
// copy beside it, which the entry then names; and, for a solved picture or
// a copy, a word when its background would veil the sky.
std::optional<Failure> PrepareForStellarium(Request& request, TextureAnswer& answer) {
  // A picture that was only named with --image and needs no copy is left alone: it is neither
  // opened nor checked for its background.
  if (!request.maxSide && !request.blackPoint && !request.solve) return std::nullopt;
  texture::PictureCopyOptions options;
  if (auto fault = ReadWhole(request.maxSide, "--max-side", 16, 65536, request.numbers, options.maxSide)) return fault;
  if (auto fault = ReadWhole(request.blackPoint, "--black-point", 0, 254, request.numbers, options.blackPoint)) return fault;
  std::error_code ec;
  // A missing picture is a fault only when a copy of it was asked for; otherwise the entry can
  // still be written with the bare name.
  if (!request.image || !fs::is_regular_file(*request.image, ec)) {
    if (request.maxSide || request.blackPoint) {
      return Failure{ExitCode::kDataError, request.image.value_or("") + ": no such picture to copy"};
    }
    return std::nullopt;
  }
  // A reference into the request, not a copy: once request.image is assigned below, `picture`
  // reads as the copy's path. The line that reports the original must therefore come before that
  // assignment.
  const std::string& picture = *request.image;
  const texture::PreparedPicture prepared = texture::PreparePicture(picture, options);
  if (!prepared.error.empty()) {
    // A FITS picture that was solved is no picture Qt reads: nothing to say
    // about it unless a copy was asked for.
    if (!request.maxSide && !request.blackPoint) return std::nullopt;
    return Failure{ExitCode::kDataError, picture + ": " + prepared.error};
  }
  if (!prepared.copyPath.empty()) {
    Report(picture + ": wrote " + fs::path(prepared.copyPath).filename().string() + " (" +
           std::to_string(prepared.copySize.width) + " x " + std::to_string(prepared.copySize.height) +
           " pixels) for the entry");
    request.image = prepared.copyPath;
  }
  // The level comes from the prepared picture and is also the value proposed for --black-point: a
  // background at 40 leads to the advice "--black-point 40".
  if (prepared.backgroundLevel > texture::kDarkBackgroundLevel) {
    answer.Note(*request.image + ": the background is grey (level " + std::to_string(prepared.backgroundLevel) +
           " of 255), and Stellarium adds a picture's light to the sky's, so it veils the sky; --black-point " +
           std::to_string(prepared.backgroundLevel) + " makes it black");
  }
  return std::nullopt;
}

// Standard input whole, up to the longest solution read.
std::optional<std::string> ReadAll(int in, std::string& error) {
  std::string bytes;
  char block[1 << 16];
  for (;;) {
    const ssize_t got = ::read(in, block, sizeof block);
    // A signal that interrupts the read is no failure, so the same read is tried again.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error = std::string("cannot read: ") + std::strerror(errno);
      return std::nullopt;
    }
    if (got == 0) return bytes;
    // Tested before the block is added, so `bytes` never grows beyond the limit. Input of exactly
    // the limit passes; one byte more is refused without reading the rest.
    if (bytes.size() + static_cast<std::size_t>(got) > texture::kLongestSolutionInput) {
      error = "neither a FITS file nor a header as text (too large)";
      return std::nullopt;
    }
    bytes.append(block, static_cast<std::size_t>(got));
  }
}

// `checkSize`: the picture's own size against the solution's (Qt reads
// no FITS picture; its solver took the size from the picture itself).
ExitCode FromSolution(const Request& request, int in, TextureAnswer& answer, bool checkSize = true) {
  // "--wcs -" reads standard input.
  const bool standardInput = *request.wcs == "-";
  const std::string name = standardInput ? "standard input" : *request.wcs;
  texture::SolveOptions options;
  // Without --rows the option keeps its default. ReadRequest has let only the two spellings
  // through, so anything but "top-down" is "bottom-up" here.
  if (request.rows) options.rows = *request.rows == "top-down" ? texture::RowOrder::kTopDown : texture::RowOrder::kBottomUp;
  if (checkSize) {
    // Has to run before the solution is read, because it fills options.pictureSize, which goes
    // into the solving. A picture that is not there leaves the size empty.
    if (const auto fault = PictureSize(request, options.pictureSize, answer)) return Fail(answer, *fault);
  }
  texture::SolveResult solved;
  if (standardInput) {
    std::string error;
    const std::optional<std::string> bytes = ReadAll(in, error);
    if (!bytes) return Fail(answer, {ExitCode::kInputOutput, name + ": " + error});
    solved = texture::SolveBytes(*bytes, options);
  } else {
    solved = texture::SolveFile(*request.wcs, options);
  }
  if (!solved.solution) {
    const bool unreadable = solved.kind == texture::SolveError::kUnreadable;
    return Fail(answer, {unreadable ? ExitCode::kInputOutput : ExitCode::kDataError, name + ": " + solved.error});
  }
  for (const std::string& note : solved.solution->notes) answer.Note(name + ": " + note);
  for (const std::string& warning : solved.solution->warnings) answer.Warning(name, warning);
  answer.Solution(name, *solved.solution);
  // A copy of the request, because preparing the picture may point its image at the reduced or
  // darkened file. The size was taken above from the original, whose pixels the solution
  // describes; a copy limited by --max-side can have other dimensions.
  Request entry = request;
  if (const auto fault = PrepareForStellarium(entry, answer)) return Fail(answer, *fault);
  // A picture that one quad would bend by more than a pixel: a mesh.
  std::optional<texture::SkyMesh> mesh = texture::MeshFor(*solved.solution);
  // A mesh of a single quad is the same as the plain entry, so it takes the path without a mesh
  // below.
  if (mesh && mesh->quads.size() > 1) {
    char line[200];
    std::snprintf(line, sizeof line, "the picture spans %.3g degrees: drawn as %d x %d quads, each point within %.2g pixel",
                  solved.solution->longestSideDegrees, mesh->columns, mesh->rows, mesh->worstErrorPixels);
    answer.Note(name + ": " + line);
    return WriteEntry(solved.solution->corners, entry, answer, std::move(mesh->quads));
  }
  return WriteEntry(solved.solution->corners, entry, answer);
}

// A hint's number: a number by the panels' rule, then within its range.
std::optional<Failure> ReadRanged(const std::optional<std::string>& text, std::string_view option, double low,
                                  double high, bool lowIncluded, NumberOptions numbers, std::optional<double>& value) {
  if (auto fault = ReadNumber(text, option, numbers, value)) return fault;
  // Written as the negation of "inside the range", so that a NaN, for which each comparison is
  // false, is refused too. With low 0 excluded, --field-width 0 gives "--field-width is above 0
  // and at most 180, not 0".
  if (value && !((lowIncluded ? *value >= low : *value > low) && *value <= high)) {
    char range[96];
    std::snprintf(range, sizeof range, lowIncluded ? "from %g to %g" : "above %g and at most %g", low, high);
    return Failure{ExitCode::kUsage, std::string(option) + " is " + range + ", not " + *text};
  }
  return std::nullopt;
}

// Faults of the solver's installation or its run become kUnavailable, apart from the time limit,
// which has its own code. The default counts the remaining faults, and ones added later, as faults
// of the data.
ExitCode SolverExit(texture::SolverFault fault) {
  switch (fault) {
    case texture::SolverFault::kSolverMissing:
    case texture::SolverFault::kIndexMissing:
    case texture::SolverFault::kSolverStopped:
    case texture::SolverFault::kSolverFailed: return ExitCode::kUnavailable;
    case texture::SolverFault::kTimeLimit: return ExitCode::kTimeLimit;
    default: return ExitCode::kDataError;
  }
}

// --solve: the solver's .wcs beside the picture, then the entry as --wcs
// writes it from there.
ExitCode FromPicture(Request request, int in, TextureAnswer& answer) {
  // A copy, so that it stays valid while the request is changed below. The progress callback
  // refers to it, and it outlives the solver's run.
  const std::string picture = *request.solve;
  texture::SolveHints hints;
  texture::SolverSetup setup;
  std::optional<double> width, scale, focal, pixel, ra, dec, radius, limit;
  // The chain stops at the first fault, so later options are not parsed after one. Options that
  // were not given pass through and leave their numbers empty.
  std::optional<Failure> fault = ReadRanged(request.fieldWidth, "--field-width", 0, 180, false, request.numbers, width);
  if (!fault) fault = ReadRanged(request.scale, "--scale", 0, 36000, false, request.numbers, scale);
  if (!fault) fault = ReadRanged(request.focalLength, "--focal-length", 0, 1e6, false, request.numbers, focal);
  if (!fault) fault = ReadRanged(request.pixelSize, "--pixel-size", 0, 1e4, false, request.numbers, pixel);
  if (!fault) fault = ReadRanged(request.nearRa, "--near's right ascension", 0, 360, true, request.numbers, ra);
  if (!fault) fault = ReadRanged(request.nearDec, "--near's declination", -90, 90, true, request.numbers, dec);
  if (!fault) fault = ReadRanged(request.radius, "--radius", 0, 180, false, request.numbers, radius);
  if (!fault) fault = ReadRanged(request.timeLimit, "--time-limit", 0, 86400, false, request.numbers, limit);
  if (fault) return Fail(answer, *fault);
  // ReadRanged always includes its upper bound, but a right ascension of 360 is the same as 0, so
  // it is ruled out separately.
  if (ra && *ra == 360) return Fail(answer, {ExitCode::kUsage, "--near's right ascension is below 360"});
  hints.fieldWidthDegrees = width;
  hints.arcsecondsPerPixel = scale;
  // `pixel` can be read without a test because ReadRequest accepts the focal length only together
  // with the pixel size. It also refuses --scale beside them, so this never replaces a scale from
  // the line above.
  if (focal) hints.arcsecondsPerPixel = texture::ArcsecondsPerPixel(*focal, *pixel);
  if (ra) hints.near = texture::SkyPoint{*ra, *dec};
  if (radius) hints.radiusDegrees = *radius;
  if (limit) setup.timeLimitSeconds = *limit;
  if (request.solver) setup.program = *request.solver;
  if (request.solverConfig) setup.config = *request.solverConfig;
  setup.progress = [&picture](const std::string& line) { Report(picture + ": " + line); };

  const texture::SolverResult solved = texture::SolvePicture(picture, hints, setup);
  // A path to the written solution is the sign of success. From here the request looks as if --wcs
  // and --image had been given, while `solve` stays set so that the background is still checked.
  if (!solved.wcsPath.empty()) {
    request.wcs = solved.wcsPath;
    request.image = picture;
    if (solved.fitsPicture) request.rows = "bottom-up";
    Report(picture + ": writing the entry");
    return FromSolution(request, in, answer, !solved.fitsPicture);
  }
  return Fail(answer, {SolverExit(solved.fault), picture + ": " + solved.error});
}

ExitCode FromCorners(const Request& request, int in, TextureAnswer& answer) {
  const NumberOptions numbers = request.numbers;
  LineReader reader(in, nullptr);
  std::array<texture::SkyPoint, 4> corners;
  std::size_t count = 0;
  ExitCode code = ExitCode::kSuccess;
  std::string_view line;
  // `number` counts blank lines as well, so the line numbers in the messages match the pasted
  // text.
  for (std::size_t number = 1; reader.Next(line); ++number) {
    if (!reader.tooLong() && line.find_first_not_of(" \t") == std::string_view::npos) continue;
    // Further lines are reported but not stored, which keeps the index within the four corners.
    // Reading goes on, so one run shows the faults of all lines.
    if (count == corners.size()) {
      ReportLine(number, "a texture has four corners; this would be a fifth");
      code = Worse(code, ExitCode::kUsage);
      continue;
    }
    // The count moves on even if this line proves faulty, so the corners after it keep their
    // names: after a bad second line, the third is still the top-right corner.
    const std::string name = std::string(kCornerNames[count++]) + " corner: ";
    if (reader.tooLong()) {
      ReportLine(number, name + LineReader::TooLongMessage());
      code = Worse(code, ExitCode::kUsage);
      continue;
    }
    std::string error;
    const std::optional<texture::CornerTexts> texts = texture::SplitPastedCorner(line, numbers.decimalSeparator, &error);
    if (!texts) {
      ReportLine(number, name + error);
      code = Worse(code, ExitCode::kUsage);
      continue;
    }
    // Each number through the rules of the H M S and D M S panels.
    const std::array<std::string_view, kCornerOperands> operands = {
        texts->hours, texts->minutes, texts->seconds, texts->sign, texts->degrees, texts->arcminutes, texts->arcseconds};
    const CornerOutcome corner = CornerWithDegrees(operands, numbers);
    if (corner.outcome.code != ExitCode::kSuccess) {
      ReportLine(number, name + corner.outcome.message);
      code = Worse(code, corner.outcome.code);
      continue;
    }
    // The count was already raised for the name, so the slot of this corner is one below it.
    corners[count - 1] = {corner.ra, corner.dec};
  }
  if (reader.error() != 0) {
    Report(std::string("cannot read standard input: ") + std::strerror(reader.error()));
    return Worse(code, ExitCode::kInputOutput);
  }
  if (count < corners.size()) {
    Report("a texture has four corners; standard input held " + std::to_string(count));
    code = Worse(code, ExitCode::kUsage);
  }
  // The corners of faulty lines were never filled in, so the quad is built only when all four were
  // read. The lines above went straight to standard error; the caller adds the fault to a JSON
  // answer.
  if (code != ExitCode::kSuccess) return code;

  const texture::QuadResult quad = texture::QuadFromCorners(corners);
  if (!quad.corners) return Fail(answer, {ExitCode::kDataError, quad.error});
  if (quad.mirrored) {
    answer.Note("the corners run clockwise on the sky, as a mirrored picture's do: the texture coordinates are "
                "mirrored so that Stellarium draws it");
  }
  answer.Corners(*quad.corners, quad.mirrored);
  // A JSON answer always gets the whole entry, even when no entry option was given.
  if (request.WantsEntry() || answer.json()) return WriteEntry(*quad.corners, request, answer);
  // The two members alone:
  //   "worldCoords" : [[[ra, dec], [ra, dec], [ra, dec], [ra, dec]]],
  //   "textureCoords" : [[[0,0], [1,0], [1,1], [0,1]]]
  // taken from the whole entry, so that both read alike.
  texture::EntryFields fields;
  // Only fills the field: the two members cut out below do not include the URL, so this is never
  // printed.
  fields.imageUrl = "-";
  const texture::EntryResult entry = texture::EntryJson(*quad.corners, fields);
  for (const std::string_view member : {"\"worldCoords\"", "\"textureCoords\""}) {
    const auto start = entry.json.find(member);
    // Each member runs up to the first comma that ends a line, so it has to stand on one line in
    // the entry's text. Commas between coordinates do not end the cut, as no line break follows
    // them. The cut drops the closing comma, and it is put back after worldCoords only.
    const auto end = entry.json.find(",\n", start);
    const std::string_view text = std::string_view(entry.json).substr(start, end - start);
    answer.output().Line(member == "\"worldCoords\"" ? std::string(text) + "," : std::string(text));
  }
  return ExitCode::kSuccess;
}

}  // namespace

ExitCode RunTextureCommand(const std::vector<TextureOption>& options, NumberOptions numbers, int in, Output& out) {
  // Looked for ahead of ReadRequest, which may stop at a fault before it gets to --json; that
  // fault must still be answered in JSON.
  const bool json = std::any_of(options.begin(), options.end(), [](const TextureOption& o) { return o.name == "--json"; });
  TextureAnswer answer(out, json);
  Request request;
  request.numbers = numbers;
  ExitCode code;
  if (const auto fault = ReadRequest(options, request)) {
    code = answer.UsageFault(fault->code, fault->message);
  } else if (request.list || request.remove || request.repair) {
    // Stellarium's own folders: each of these writes an answer of its own.
    if (request.list) return ListStellariumEntries(StellariumOptions(request), out);
    if (request.remove) return RemoveStellariumEntry(StellariumOptions(request), *request.remove, out);
    return RepairStellariumFile(StellariumOptions(request), out);
  } else {
    // ReadRequest has refused --solve together with --wcs, so the order of these tests hides no
    // option. With neither, the corners are expected on standard input.
    code = request.solve  ? FromPicture(request, in, answer)
           : request.wcs  ? FromSolution(request, in, answer)
                          : FromCorners(request, in, answer);
  }
  // The faults have a line each on standard error; a program that reads
  // JSON gets one answer for all of them (the first fault recorded wins).
  if (code != ExitCode::kSuccess && answer.json()) {
    answer.Fail(code, request.wcs || request.solve
                          ? "the lines on standard error say why"
                          : "standard input holds no four corners to use; the lines on standard error say why");
  }
  answer.Finish();
  return code;
}

}  // namespace orvessa::cli
