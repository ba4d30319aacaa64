/*
 * Gathers what a texture run has to say and gives it out in one of two forms, fixed when the
 * object is made. In words, faults, notes and warnings are reported at once and the entry is
 * printed as it comes. With JSON nothing is printed until Finish, which builds a single object
 * from the optional members: those never set are left out, or null for the picture.
 */
#include "cli/texture_answer.h"

#include <nlohmann/json.hpp>

#include "cli/diagnostics.h"
#include "cli/output.h"

namespace orvessa::cli {

namespace {

using Json = nlohmann::ordered_json;

// The picture's corner that a texture point marks.
const char* CornerName(const texture::TexturePoint& p) {
  // Zero picks the bottom or the left and any other value the opposite side, so u = 1, v = 0 is
  // "bottom-right".
  if (p.v == 0) return p.u == 0 ? "bottom-left" : "bottom-right";
  return p.u == 0 ? "top-left" : "top-right";
}

}  // namespace

const char* FaultKind(ExitCode code) {
  switch (code) {
    case ExitCode::kUsage:
      return "usage";
    case ExitCode::kNotANumber:
      return "number";
    case ExitCode::kDataError:
      return "data";
    case ExitCode::kInputOutput:
      return "input-output";
    case ExitCode::kRangeFailure:
      return "range";
    default:
      return "other";
  }
}

ExitCode TextureAnswer::Fail(ExitCode code, const std::string& message) {
  if (json_) {
    // The first fault stands: a later one does not replace its kind or message, though the later
    // code is still returned to its caller.
    if (!error_) error_.emplace(FaultKind(code), message);
  } else {
    Report(message);
  }
  return code;
}

ExitCode TextureAnswer::UsageFault(ExitCode code, const std::string& message) {
  // JSON gets the message alone, without the pointer to --help.
  if (json_) return Fail(code, message);
  Report(message);
  Report("try 'orvessa-convert --help' for more information");
  return code;
}

void TextureAnswer::Note(const std::string& sentence) {
  if (json_) {
    notes_.push_back(sentence);
  } else {
    Report(sentence);
  }
}

void TextureAnswer::Warning(const std::string& file, const std::string& sentence) {
  if (json_) {
    warnings_.push_back(sentence);
  } else {
    Report(file + ": warning: " + sentence);
  }
}

void TextureAnswer::Solution(const std::string& file, const texture::PlateSolution& solution) {
  solutionFile_ = file;
  solution_ = solution;
  // Sets the corners too, so Finish finds them the same way whether a solution was read or corners
  // were pasted.
  Corners(solution.corners, solution.mirrored);
}

void TextureAnswer::Corners(const texture::Quad& corners, bool mirrored) {
  corners_ = corners;
  mirrored_ = mirrored;
}

void TextureAnswer::Picture(const std::string& path, const texture::PixelSize& size) { picture_.emplace(path, size); }

void TextureAnswer::Entry(const std::string& imageUrl, const std::string& json, bool written) {
  imageUrl_ = imageUrl;
  entry_ = json;
  // With JSON the entry is only kept, whatever `written` says.
  if (written && !json_) out_.Line(json);
}

void TextureAnswer::Into(const std::string& file, const std::string& outcome) { into_.emplace(file, outcome); }

void TextureAnswer::Installed(const Install& install) { install_ = install; }

void TextureAnswer::Finish() {
  if (!json_) return;
  Json answer = Json::object();
  // A fault hides every result gathered before it; only notes and warnings go out beside it.
  if (error_) {
    answer["error"] = {{"kind", error_->first}, {"message", error_->second}};
  } else {
    if (solution_) {
      // `solutionFile_` is set together with `solution_`, so testing one covers both.
      answer["solution"] = {{"file", *solutionFile_},
                            {"width", solution_->size.width},
                            {"height", solution_->size.height},
                            {"frame", solution_->frame},
                            {"longestSideDegrees", solution_->longestSideDegrees}};
    }
    if (corners_) {
      Json corners = Json::array();
      for (const texture::TextureCorner& c : *corners_) {
        corners.push_back({{"corner", CornerName(c.texture)},
                           {"ra", c.sky.ra},
                           {"dec", c.sky.dec},
                           {"u", c.texture.u},
                           {"v", c.texture.v}});
      }
      answer["corners"] = std::move(corners);
      answer["mirrored"] = mirrored_;
    }
    // Present in every answer without a fault, null when there is no picture, unlike the fields
    // below, which are left out when unset.
    answer["picture"] = picture_ ? Json{{"path", picture_->first},
                                        {"width", picture_->second.width},
                                        {"height", picture_->second.height}}
                                 : Json(nullptr);
    if (imageUrl_) answer["imageUrl"] = *imageUrl_;
    if (entry_) answer["entry"] = *entry_;
    if (into_) answer["into"] = {{"file", into_->first}, {"outcome", into_->second}};
    if (install_) {
      answer["install"] = {{"picture", install_->picture},
                           {"imageUrl", install_->imageUrl},
                           {"texturesFile", install_->texturesFile},
                           {"created", install_->created},
                           {"replaced", install_->replaced},
                           {"reference", install_->reference ? Json(*install_->reference) : Json(nullptr)}};
    }
  }
  // Written with or without a fault, as empty arrays when there is nothing to say.
  answer["notes"] = notes_;
  answer["warnings"] = warnings_;
  // Bytes that are no UTF-8 (a file name) are replaced rather than refused.
  out_.Line(answer.dump(-1, ' ', false, Json::error_handler_t::replace));
}

}  // namespace orvessa::cli
