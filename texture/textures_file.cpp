#include "texture/textures_file.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <vector>

#include "texture/file_store.h"

namespace orvessa::texture {

namespace {

using Json = nlohmann::ordered_json;

// The members of a file made new: those of Stellarium's own nebula file.
constexpr std::string_view kNewFile = R"({
  "shortName" : "User pictures",
  "minResolution" : 0.05,
  "alphaBlend" : true,
  "subTiles" : []
})";

AddResult Fails(std::string error, bool unreadable) {
  AddResult result;
  result.error = std::move(error);
  result.unreadable = unreadable;
  return result;
}

// A textures.json is a few kilobytes; a larger file than this is no such file.
constexpr std::uint64_t kMaxFileBytes = 64 * 1024 * 1024;

// "[json.exception.parse_error.101] parse error at line 3, column 5: ..."
// -> "line 3, column 5: ..."
std::string ParseMessage(const std::string& what) {
  const std::string_view marker = "parse error at ";
  const auto at = what.find(marker);
  return at == std::string::npos ? what : what.substr(at + marker.size());
}

// The placeholder that stands for the new entry while the rest of the file
// is written, a string no file is likely to hold; `dumped` must hold it
// exactly once, else the next one is tried.
std::string Placeholder(int attempt) { return "\x01orvessa new entry " + std::to_string(attempt) + "\x01"; }

// The entry text indented for its place: every line after the first gets
// the indentation of the line where the placeholder stood.
std::string Indented(std::string_view entry, std::string_view indentation) {
  std::string text;
  for (const char c : entry) {
    text += c;
    if (c == '\n') text += indentation;
  }
  return text;
}

// Stellarium's own textures.json writes some numbers with a bare point
// ("-.9794"), which its reader takes and JSON does not: outside strings, a
// point right after "[", ",", ":", "-" or a blank and before a digit gets a
// "0" in front, so that the file parses with the same values. `inserted`
// gets the offsets in the old text where a "0" went in.
std::string WithLeadingZeros(std::string_view text, std::vector<std::size_t>& inserted) {
  std::string out;
  out.reserve(text.size());
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\' && i + 1 < text.size()) {
        out += c;
        out += text[++i];
        continue;
      }
      if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '.' && i > 0 && std::string_view("[,:- \t\r\n").find(text[i - 1]) != std::string_view::npos &&
               i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '9') {
      out += '0';
      inserted.push_back(i);
    }
    out += c;
  }
  return out;
}

// "line L, column C: what" for the byte at `offset` (from 0) of `text`,
// and nlohmann-json's description of the fault.
std::string PlaceOf(std::string_view text, std::size_t offset, const std::string& what) {
  offset = std::min(offset, text.size());
  const std::string_view before = text.substr(0, offset);
  const std::size_t line = static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n')) + 1;
  const std::size_t lineStart = before.rfind('\n') == std::string_view::npos ? 0 : before.rfind('\n') + 1;
  const auto colon = what.find(": ", what.find("column "));
  const std::string description = colon == std::string::npos ? what : what.substr(colon + 2);
  return "line " + std::to_string(line) + ", column " + std::to_string(offset - lineStart + 1) + ": " + description;
}

}  // namespace

AddResult AddToTexturesFile(const std::string& pathGiven, std::string_view entryJson) {
  // The file a link points to is the one to replace; the link stays.
  std::error_code ec;
  std::string path = pathGiven;
  if (std::filesystem::is_symlink(pathGiven, ec)) {
    const auto resolved = std::filesystem::canonical(pathGiven, ec);
    if (!ec) path = resolved.string();
  }

  Json entry;
  try {
    entry = Json::parse(entryJson);
  } catch (const Json::exception& e) {
    return Fails("the new entry is no JSON object: " + ParseMessage(e.what()), false);
  }
  if (!entry.is_object() || !entry.contains("imageUrl") || !entry["imageUrl"].is_string()) {
    return Fails("the new entry has no imageUrl", false);
  }

  AddResult result;
  std::string old;
  const FileStatus read = ReadRegularFile(path, kMaxFileBytes, old);
  const bool exists = read.ok();
  if (!exists && read.error != FileError::Missing) return Fails(read.message, true);
  result.created = !exists;

  Json document;
  std::vector<std::size_t> inserted;
  try {
    document = Json::parse(exists ? WithLeadingZeros(old, inserted) : std::string(kNewFile));
  } catch (const Json::parse_error& e) {
    // The place in the file as it is, not as amended: the byte that the
    // parser stopped at, less the zeros put in before it.
    const std::size_t amended = e.byte > 0 ? e.byte - 1 : 0;
    std::size_t zeros = 0;
    while (zeros < inserted.size() && inserted[zeros] + zeros < amended) ++zeros;
    const std::size_t offset = amended - zeros;
    return Fails("does not parse as JSON (" + PlaceOf(old, offset, e.what()) + "); it is left as it is", false);
  } catch (const Json::exception& e) {
    return Fails("does not parse as JSON (" + ParseMessage(e.what()) + "); it is left as it is", false);
  }
  if (!document.is_object()) return Fails("is not a JSON object; it is left as it is", false);
  if (!document.contains("subTiles")) document["subTiles"] = Json::array();
  Json& tiles = document["subTiles"];
  if (!tiles.is_array()) return Fails("its \"subTiles\" member is not a list; it is left as it is", false);

  std::string text;
  for (int attempt = 0;; ++attempt) {
    const std::string placeholder = Placeholder(attempt);
    Json copy = document;
    Json& list = copy["subTiles"];
    bool replaced = false;
    for (Json& tile : list) {
      if (tile.is_object() && tile.contains("imageUrl") && tile["imageUrl"] == entry["imageUrl"]) {
        tile = placeholder;
        replaced = true;
        break;
      }
    }
    if (!replaced) list.push_back(placeholder);
    result.replaced = replaced;
    try {
      text = copy.dump(4, ' ', false, Json::error_handler_t::strict);
    } catch (const Json::exception& e) {
      return Fails(std::string("cannot be written back: ") + e.what(), false);
    }
    const std::string quoted = Json(placeholder).dump();
    const auto at = text.find(quoted);
    if (at == std::string::npos || text.find(quoted, at + 1) != std::string::npos) continue;
    const auto lineStart = text.rfind('\n', at) + 1;
    text.replace(at, quoted.size(), Indented(entryJson, std::string_view(text).substr(lineStart, at - lineStart)));
    break;
  }
  text += '\n';

  const FileStatus written = ReplaceFile(path, text);
  if (!written.ok()) return Fails(written.message, true);
  result.ok = true;
  return result;
}

}  // namespace orvessa::texture
