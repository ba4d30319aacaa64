// The options of the texture command ("--wcs FILE", "--into=FILE", ...),
// told apart from the converter's own ones. They are read wherever they
// stand on the command line, as the converter's options are.
#pragma once

#include <optional>
#include <string_view>

namespace orvessa::cli {

struct TextureOption {
  std::string_view name;   // "--wcs"
  std::string_view value;  // "m42.wcs"
  // The second value of an option that takes two ("--near RA DEC").
  std::string_view second;
};

// The option that `word` names, "--wcs" for both "--wcs" and "--wcs=FILE";
// nothing for a word that names none of them.
//   "--into" -> "--into"   "--rows=top-down" -> "--rows"   "--separator" -> nothing
std::optional<std::string_view> TextureOptionName(std::string_view word);

// Whether the option `name` stands alone ("--install", "--list"), with no value.
bool TextureOptionIsFlag(std::string_view name);

// How many values the option takes: 2 for "--near RA DEC", else 1.
int TextureOptionValues(std::string_view name);

}  // namespace orvessa::cli
