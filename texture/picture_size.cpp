#include "texture/picture_size.h"

#include <QImageReader>
#include <QString>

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

}  // namespace orvessa::texture
