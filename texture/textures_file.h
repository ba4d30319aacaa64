// Adding an entry to a user's textures.json without ever losing data: the
// file is parsed first (and left alone when it does not parse), the new
// text goes to a temporary file in the same folder, which is then renamed
// over the old one; the old file is kept as textures.json.bak.
#pragma once

#include <string>
#include <string_view>

namespace orvessa::texture {

struct AddResult {
  bool ok = false;
  bool replaced = false;  // an entry with the same imageUrl was replaced
  bool created = false;   // the file did not exist and was made
  std::string error;      // one line, without the file's name
  bool unreadable = false;  // a read or write failure (74), not a bad file (65)
};

// Puts `entryJson` (an object from EntryJson) into the "subTiles" list of
// the file at `path`, in place of the first entry with the same imageUrl,
// or at its end. Every other entry and member stays, in its order. A file
// that does not exist is made with "shortName", "minResolution", "alphaBlend"
// and "subTiles" members. On any failure the file at `path` is as it was.
AddResult AddToTexturesFile(const std::string& path, std::string_view entryJson);

}  // namespace orvessa::texture
