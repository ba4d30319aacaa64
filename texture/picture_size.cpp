/*
 * Gets a picture's dimensions through Qt, and finds a solution's picture by testing sibling paths
 * on disk, without opening them.
 */
#include "texture/picture_size.h"

#include <QImageReader>
#include <QString>
#include <filesystem>

namespace orvessa::texture {

std::optional<PixelSize> ReadPictureSize(const std::string& path, std::string* error) {
  QImageReader reader(QString::fromStdString(path));
  // The size from the file's header alone; the picture is not decoded.
  const QSize size = reader.size();
  if (!size.isValid() || size.isEmpty()) {
    if (error != nullptr) *error = "cannot read the picture's size: " + reader.errorString().toStdString();
    return std::nullopt;
  }
  return PixelSize{size.width(), size.height()};
}

std::optional<std::string> PictureBeside(const std::string& solution) {
  namespace fs = std::filesystem;
  const fs::path path(solution);
  for (const std::string_view suffix : kPictureSuffixes) {
    fs::path candidate = path;
    // Only the last extension is swapped, and the dot is added: "m42.new.wcs" gives "m42.new.png".
    candidate.replace_extension(std::string(suffix));
    std::error_code ec;
    // A solution path is never returned as its own picture; with `ec`, a failed lookup counts as
    // no match instead of throwing.
    if (candidate != path && fs::is_regular_file(candidate, ec)) return candidate.string();
  }
  return std::nullopt;
}

}  // namespace orvessa::texture
