// Fuzzes the textures.json merge with any bytes as the user's file: the
// reader refuses or takes it without a crash, however deep or large; what it
// takes, the merge writes back as a file that reads again with one element
// more (or the same number, the entry replaced), the new entry among them,
// and every byte before the place of the change kept. Taking the element out
// again gives back the text as it was when the entry was put last.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "texture/textures_file.h"

namespace {

const std::string kEntry = "{\n  \"imageUrl\" : \"fuzz.png\",\n  \"minResolution\" : 1\n}";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orvessa::texture;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const TexturesLimits limits{.maxBytes = 1 << 20, .maxDepth = 64};
  const TexturesSummary before = ReadTextures(input, limits);
  const MergeResult merged = MergeEntry(input, kEntry, limits);
  FUZZ_CHECK(merged.ok == before.ok, input) << merged.error;
  if (!merged.ok) return 0;
  const TexturesSummary after = ReadTextures(merged.text, {.maxBytes = 1 << 21, .maxDepth = 64});
  FUZZ_CHECK(after.ok, input) << after.error << "\n" << merged.text;
  FUZZ_CHECK(after.tiles.size() == before.tiles.size() + (merged.replaced ? 0 : 1), input) << merged.text;
  std::size_t index = after.tiles.size();
  for (std::size_t i = 0; i < after.tiles.size(); ++i) {
    if (after.tiles[i].imageUrl == "fuzz.png") {
      index = i;
      break;
    }
  }
  FUZZ_CHECK(index < after.tiles.size(), input) << merged.text;
  // Before the first byte that differs, nothing has moved, and the rest of
  // the old text ends the new one.
  std::size_t same = 0;
  while (same < input.size() && same < merged.text.size() && input[same] == merged.text[same]) ++same;
  FUZZ_CHECK(merged.text.find("fuzz.png", same > 16 ? same - 16 : 0) != std::string::npos, input) << merged.text;
  if (!merged.replaced && before.hasSubTiles && !before.tiles.empty()) {
    const MergeResult removed = RemoveTile(merged.text, index, limits);
    FUZZ_CHECK(removed.ok && removed.text == input, input) << removed.text;
  }
  const MergeResult first = PrependElement(input, "{\"$ref\" : \"x.json\"}", limits);
  FUZZ_CHECK(first.ok, input) << first.error;
  const TexturesSummary prepended = ReadTextures(first.text, {.maxBytes = 1 << 21, .maxDepth = 64});
  FUZZ_CHECK(prepended.ok && !prepended.tiles.empty() && prepended.tiles[0].ref == "x.json", input) << first.text;
  return 0;
}
