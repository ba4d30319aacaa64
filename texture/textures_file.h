// A user's textures.json changed without losing data or its form: checked by nlohmann-json's event reader
// (with a nesting limit), the new entry spliced into the bytes as they are (line ends, BOM, arrays on one
// line stay), written through file_store.h (a lock, an atomic replace, the old file kept as .bak).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvessa::texture {

// What a textures.json is read with. The defaults take Stellarium's own
// file (204 KB, 6 levels deep) and much larger ones.
struct TexturesLimits {
  std::uint64_t maxBytes = 128ull << 20;
  int maxDepth = 512;
};

// One element of the "subTiles" list, as the list shows it.
struct TileSummary {
  bool isObject = false;
  std::string imageUrl;   // empty when it has none
  std::string shortName;  // empty when it has none
  std::string ref;        // the "$ref" of an element that stands for another file
};

// A textures.json read, or why it cannot be used.
struct TexturesSummary {
  bool ok = false;
  std::string error;  // one line, without the file's name
  bool hasSubTiles = false;
  std::vector<TileSummary> tiles;
};

// Checks `text` as a textures.json (a JSON object, its "subTiles" a list,
// no deeper than the limit) and lists its tiles.
TexturesSummary ReadTextures(std::string_view text, const TexturesLimits& limits = {});

struct MergeResult {
  bool ok = false;
  std::string text;       // the new file
  bool replaced = false;  // an entry with the same imageUrl was replaced
  bool removed = false;   // RemoveTile: an element was taken out
  std::string error;      // one line, without the file's name
};

// `text` with `entryJson` (an object from EntryJson) in place of the first
// element with the same imageUrl, or after the last one; the entry indented
// like its neighbours and with the file's line ends.
MergeResult MergeEntry(std::string_view text, std::string_view entryJson, const TexturesLimits& limits = {});

// `text` with `elementJson` put first in "subTiles" (a "$ref" element).
MergeResult PrependElement(std::string_view text, std::string_view elementJson, const TexturesLimits& limits = {});

// `text` without the element at `index` of "subTiles".
MergeResult RemoveTile(std::string_view text, std::size_t index, const TexturesLimits& limits = {});

struct AddResult {
  bool ok = false;
  bool replaced = false;  // an entry with the same imageUrl was replaced
  bool created = false;   // the file did not exist and was made
  std::string error;      // one line, without the file's name
  bool unreadable = false;  // a read or write failure (74), not a bad file (65)
};

struct AddOptions {
  // The file made when there is none; the entry goes into its "subTiles".
  // The members are those of Stellarium's own nebula file.
  std::string newFile =
      "{\n    \"shortName\" : \"Nebulae\",\n    \"minResolution\" : 0.05,\n    \"alphaBlend\" : true,\n"
      "    \"subTiles\" : []\n}\n";
  // Whether a missing file is made (else it is an error).
  bool createMissing = true;
  // How long to wait for another writer of the same file.
  int lockWaitSeconds = 10;
  TexturesLimits limits;
};

// Changes the file at `path` by `change` (text in, MergeResult out), under
// the file's lock. A file that does not exist is `options.newFile`. On any
// failure the file at `path` is as it was.
AddResult ChangeTexturesFile(const std::string& path, const AddOptions& options,
                             const std::function<MergeResult(std::string_view text)>& change);

// The file at `path` with `entryJson` merged in (MergeEntry).
AddResult AddToTexturesFile(const std::string& path, std::string_view entryJson, const AddOptions& options = {});

}  // namespace orvessa::texture
