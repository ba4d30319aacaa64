#include "texture/texture_entry.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "core/conversions.h"
#include "core/number_text.h"

namespace orvessa::texture {

namespace {

// JSON writes its numbers with "."; no locale comes into the file.
constexpr NumberOptions kJsonNumbers{'.'};

// A JSON string: quotes, backslashes and control characters escaped, UTF-8
// passed as it is; nothing for a text that is not UTF-8.
std::optional<std::string> Quoted(const std::string& text) {
  try {
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::strict);
  } catch (const nlohmann::json::exception&) {
    return std::nullopt;
  }
}

// A number in the general form of the panels (up to 15 significant
// digits), with JSON's "." as the point: 13 -> "13", 0.1348 -> "0.1348",
// 1e-5 -> "1E-5" (JSON reads that too).
std::string Number(double v) { return FormatWhole(v, kJsonNumbers); }

// "[ra, dec]" with four decimals and "." by the corner string's rule.
std::string Corner(const SkyPoint& p) {
  // Appended piece by piece: GCC 12 for MinGW-w64 warns falsely (-Wrestrict)
  // on a literal added to a string.
  std::string corner = "[";
  corner.append(StellariumString(FormatFixed4(p.ra, kJsonNumbers), FormatFixed4(p.dec, kJsonNumbers), kJsonNumbers));
  corner.append("]");
  return corner;
}

// A texture coordinate of a mesh, nine significant digits (a thousandth of
// a pixel across 10^6 pixels), "." whatever the
// locale: 0 -> "0", 0.5 -> "0.5", 1/3 -> "0.333333333".
std::string Fraction(double v) {
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, v, std::chars_format::general, 9).ptr;
  return std::string(text, end);
}

}  // namespace

double DefaultMinResolution(const Quad& corners) {
  constexpr double kStep = 1e4;  // four decimals
  return std::max(std::ceil(LongestSideDegrees(corners) * kStep) / kStep, 1 / kStep);
}

EntryResult EntryJson(const Quad& corners, const EntryFields& fields) {
  EntryResult result;
  const double minResolution = fields.minResolution.value_or(DefaultMinResolution(corners));
  const double maxBrightness = fields.maxBrightness.value_or(kDefaultMaxBrightness);
  if (!std::isfinite(minResolution) || minResolution <= 0) {
    result.error = "minResolution must be a positive number of degrees per pixel";
    return result;
  }
  if (!std::isfinite(maxBrightness)) {
    result.error = "maxBrightness must be a finite number";
    return result;
  }
  if (fields.imageUrl.empty()) {
    result.error = "the entry needs an imageUrl";
    return result;
  }
  const std::string shortName =
      fields.shortName.empty() ? std::filesystem::path(fields.imageUrl).stem().string() : fields.shortName;

  struct Text {
    const char* what;
    const std::string& text;
  };
  const Text texts[] = {{"the image name", fields.imageUrl},     {"the short name", shortName},
                        {"the short credits", fields.credits.shortText}, {"the full credits", fields.credits.full},
                        {"the information address", fields.credits.infoUrl}};
  std::string quoted[std::size(texts)];
  for (std::size_t i = 0; i < std::size(texts); ++i) {
    std::optional<std::string> q = Quoted(texts[i].text);
    if (!q) {
      result.error = std::string(texts[i].what) + " is not UTF-8 text";
      return result;
    }
    quoted[i] = std::move(*q);
  }

  std::string json = "{\n";
  // "imageUrl" : "m42.jpg",
  json += "  \"imageUrl\" : " + quoted[0] + ",\n";
  if (fields.mesh.empty()) {
    // "worldCoords" : [[[ra, dec], [ra, dec], [ra, dec], [ra, dec]]],
    json += "  \"worldCoords\" : [[";
    for (std::size_t i = 0; i < corners.size(); ++i) json += (i == 0 ? "" : ", ") + Corner(corners[i].sky);
    json += "]],\n";
    // "textureCoords" : [[[0,0], [1,0], [1,1], [0,1]]],
    json += "  \"textureCoords\" : [[";
    for (std::size_t i = 0; i < corners.size(); ++i) {
      const TexturePoint& t = corners[i].texture;
      json += std::string(i == 0 ? "" : ", ") + "[" + std::to_string(t.u) + "," + std::to_string(t.v) + "]";
    }
    json += "]],\n";
  } else {
    json += "  \"worldCoords\" : [";
    for (std::size_t q = 0; q < fields.mesh.size(); ++q) {
      json += q == 0 ? "[" : ", [";
      for (std::size_t i = 0; i < 4; ++i) json += (i == 0 ? "" : ", ") + Corner(fields.mesh[q].sky[i]);
      json += "]";
    }
    json += "],\n";
    json += "  \"textureCoords\" : [";
    for (std::size_t q = 0; q < fields.mesh.size(); ++q) {
      json += q == 0 ? "[" : ", [";
      for (std::size_t i = 0; i < 4; ++i) {
        const auto& t = fields.mesh[q].texture[i];
        json += std::string(i == 0 ? "" : ", ") + "[" + Fraction(t[0]) + "," + Fraction(t[1]) + "]";
      }
      json += "]";
    }
    json += "],\n";
  }
  json += "  \"minResolution\" : " + Number(minResolution) + ",\n";
  json += "  \"maxBrightness\" : " + Number(maxBrightness) + ",\n";
  // "imageCredits" : {"short" : "...", "full" : "...", "infoUrl" : "..."},
  // with the empty ones left out, and left out whole when all are.
  std::string credits;
  const char* creditNames[] = {"short", "full", "infoUrl"};
  for (std::size_t i = 0; i < 3; ++i) {
    if (texts[2 + i].text.empty()) continue;
    credits += (credits.empty() ? "" : ", ") + std::string("\"") + creditNames[i] + "\" : " + quoted[2 + i];
  }
  if (!credits.empty()) json += "  \"imageCredits\" : {" + credits + "},\n";
  json += "  \"shortName\" : " + quoted[1] + "\n";
  json += "}";
  result.json = std::move(json);
  return result;
}

}  // namespace orvessa::texture
