#include "cli/texture_command.h"

#include <array>
#include <cstring>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "cli/commands.h"
#include "cli/diagnostics.h"
#include "cli/line_reader.h"
#include "cli/output.h"
#include "core/errors.h"
#include "core/number_text.h"
#include "texture/pasted_corner.h"
#include "texture/picture_size.h"
#include "texture/plate_solution.h"
#include "texture/texture_entry.h"
#include "texture/textures_file.h"

namespace orvessa::cli {

namespace {

namespace fs = std::filesystem;

constexpr std::array<std::string_view, 4> kCornerNames = {"bottom-left", "bottom-right", "top-right", "top-left"};

// The options, each at most once.
struct Request {
  std::optional<std::string> wcs, image, name, credits, creditsFull, infoUrl, rows, into, minResolution,
      maxBrightness;
  // Any option that makes a whole entry rather than the two members.
  bool WantsEntry() const {
    return image || name || credits || creditsFull || infoUrl || into || minResolution || maxBrightness;
  }
};

struct Failure {
  ExitCode code;
  std::string message;
};

std::optional<Failure> ReadRequest(const std::vector<TextureOption>& options, Request& request) {
  for (const TextureOption& option : options) {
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
    if (slot == nullptr) return Failure{ExitCode::kUsage, "unknown option '" + std::string(option.name) + "'"};
    if (*slot) return Failure{ExitCode::kUsage, "option '" + std::string(option.name) + "' is given twice"};
    *slot = std::string(option.value);
  }
  if (request.rows && *request.rows != "top-down" && *request.rows != "bottom-up") {
    return Failure{ExitCode::kUsage, "--rows takes 'top-down' or 'bottom-up', not '" + *request.rows + "'"};
  }
  if (request.rows && !request.wcs) return Failure{ExitCode::kUsage, "--rows applies to a plate solution (--wcs)"};
  return std::nullopt;
}

// A number option read by the panels' rule; a text that is not a number is
// the error box's message.
std::optional<Failure> ReadNumber(const std::optional<std::string>& text, std::string_view option,
                                  NumberOptions numbers, std::optional<double>& value) {
  if (!text) return std::nullopt;
  try {
    value = ParseNumber(*text, numbers);
  } catch (const Exception& error) {
    return Failure{ExitCode::kNotANumber, std::string(option) + ": " + WithClosingPeriod(error.message())};
  }
  return std::nullopt;
}

ExitCode Fail(const Failure& failure) {
  Report(failure.message);
  return failure.code;
}

// The picture named by --image: its size when the file is there (and a
// fault when it is there but no picture), nothing when it is only a name.
std::optional<Failure> PictureSize(const Request& request, std::optional<texture::PixelSize>& size) {
  if (!request.image) return std::nullopt;
  std::error_code ec;
  if (!fs::is_regular_file(*request.image, ec)) return std::nullopt;
  std::string error;
  size = texture::ReadPictureSize(*request.image, &error);
  if (!size) return Failure{ExitCode::kDataError, *request.image + ": " + error};
  return std::nullopt;
}

// imageUrl: the picture's path from the folder of --into when both are
// files there, else --image as given, else the solution's name with .png.
std::string ImageUrl(const Request& request) {
  if (!request.image) {
    const std::string url = fs::path(request.wcs.value_or("picture")).stem().string() + ".png";
    Report("no --image given: imageUrl is '" + url + "'");
    return url;
  }
  std::error_code ec;
  if (request.into && fs::is_regular_file(*request.image, ec)) {
    const fs::path folder = fs::absolute(*request.into, ec).parent_path();
    const fs::path relative = fs::relative(fs::absolute(*request.image, ec), folder, ec);
    if (!ec && !relative.empty()) return relative.generic_string();
  }
  return *request.image;
}

// Writes the entry, or puts it into --into.
ExitCode WriteEntry(const texture::Quad& corners, const Request& request, NumberOptions numbers, Output& out) {
  texture::EntryFields fields;
  std::optional<Failure> fault = ReadNumber(request.minResolution, "--min-resolution", numbers, fields.minResolution);
  if (!fault) fault = ReadNumber(request.maxBrightness, "--max-brightness", numbers, fields.maxBrightness);
  if (fault) return Fail(*fault);
  fields.imageUrl = ImageUrl(request);
  fields.shortName = request.name.value_or("");
  fields.credits = {request.credits.value_or(""), request.creditsFull.value_or(""), request.infoUrl.value_or("")};
  const texture::EntryResult entry = texture::EntryJson(corners, fields);
  if (entry.json.empty()) return Fail({ExitCode::kUsage, entry.error});
  if (!request.into) {
    out.Line(entry.json);
    return ExitCode::kSuccess;
  }
  const texture::AddResult added = texture::AddToTexturesFile(*request.into, entry.json);
  if (!added.ok) {
    return Fail({added.unreadable ? ExitCode::kInputOutput : ExitCode::kDataError, *request.into + ": " + added.error});
  }
  return ExitCode::kSuccess;
}

ExitCode FromSolution(const Request& request, NumberOptions numbers, Output& out) {
  const std::string& path = *request.wcs;
  texture::SolveOptions options;
  if (request.rows) options.rows = *request.rows == "top-down" ? texture::RowOrder::kTopDown : texture::RowOrder::kBottomUp;
  if (const auto fault = PictureSize(request, options.pictureSize)) return Fail(*fault);
  const texture::SolveResult solved = texture::SolveFile(path, options);
  if (!solved.solution) {
    return Fail({solved.unreadable ? ExitCode::kInputOutput : ExitCode::kDataError, path + ": " + solved.error});
  }
  for (const std::string& warning : solved.solution->warnings) Report(path + ": warning: " + warning);
  return WriteEntry(solved.solution->corners, request, numbers, out);
}

ExitCode FromCorners(const Request& request, NumberOptions numbers, int in, Output& out) {
  LineReader reader(in, nullptr);
  std::array<texture::SkyPoint, 4> corners;
  std::size_t count = 0;
  ExitCode code = ExitCode::kSuccess;
  std::string_view line;
  for (std::size_t number = 1; reader.Next(line); ++number) {
    if (!reader.tooLong() && line.find_first_not_of(" \t") == std::string_view::npos) continue;
    if (count == corners.size()) {
      ReportLine(number, "a texture has four corners; this would be a fifth");
      code = Worse(code, ExitCode::kUsage);
      continue;
    }
    const std::string name = std::string(kCornerNames[count++]) + " corner: ";
    if (reader.tooLong()) {
      ReportLine(number, name + LineReader::TooLongMessage());
      code = Worse(code, ExitCode::kUsage);
      continue;
    }
    std::string error;
    const std::optional<texture::CornerTexts> texts = texture::SplitPastedCorner(line, &error);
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
  if (code != ExitCode::kSuccess) return code;

  const texture::QuadResult quad = texture::QuadFromCorners(corners);
  if (!quad.corners) return Fail({ExitCode::kDataError, quad.error});
  if (quad.mirrored) {
    Report("the corners run clockwise on the sky, as a mirrored picture's do: the texture coordinates are mirrored "
           "so that Stellarium draws it");
  }
  if (request.WantsEntry()) return WriteEntry(*quad.corners, request, numbers, out);
  // The two members alone:
  //   "worldCoords" : [[[ra, dec], [ra, dec], [ra, dec], [ra, dec]]],
  //   "textureCoords" : [[[0,0], [1,0], [1,1], [0,1]]]
  // taken from the whole entry, so that both read alike.
  texture::EntryFields fields;
  fields.imageUrl = "-";
  const texture::EntryResult entry = texture::EntryJson(*quad.corners, fields);
  for (const std::string_view member : {"\"worldCoords\"", "\"textureCoords\""}) {
    const auto start = entry.json.find(member);
    const auto end = entry.json.find(",\n", start);
    const std::string_view text = std::string_view(entry.json).substr(start, end - start);
    out.Line(member == "\"worldCoords\"" ? std::string(text) + "," : std::string(text));
  }
  return ExitCode::kSuccess;
}

}  // namespace

ExitCode RunTextureCommand(const std::vector<TextureOption>& options, NumberOptions numbers, int in, Output& out) {
  Request request;
  if (const auto fault = ReadRequest(options, request)) {
    Report(fault->message);
    Report("try 'orvessa-convert --help' for more information");
    return fault->code;
  }
  return request.wcs ? FromSolution(request, numbers, out) : FromCorners(request, numbers, in, out);
}

}  // namespace orvessa::cli
