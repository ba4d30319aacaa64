#include "texture/picture_copy.h"

#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>
#include <QString>
#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>

namespace orvessa::texture {

namespace {

namespace fs = std::filesystem;

int MedianGrey(const QImage& image) {
  const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
  std::array<long long, 256> counts{};
  for (int y = 0; y < grey.height(); ++y) {
    const uchar* row = grey.constScanLine(y);
    for (int x = 0; x < grey.width(); ++x) ++counts[row[x]];
  }
  const long long half = (static_cast<long long>(grey.width()) * grey.height() + 1) / 2;
  long long seen = 0;
  for (int level = 0; level < 256; ++level) {
    seen += counts[level];
    if (seen >= half) return level;
  }
  return 255;
}

// Levels up to `black` become 0, the rest stretched to 0..255, per channel.
void SetBlackPoint(QImage& image, int black) {
  std::array<uchar, 256> map{};
  for (int v = 0; v < 256; ++v) {
    map[v] = v <= black ? 0 : static_cast<uchar>(std::lround((v - black) * 255.0 / (255 - black)));
  }
  image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = row[x];
      row[x] = qRgba(map[qRed(p)], map[qGreen(p)], map[qBlue(p)], qAlpha(p));
    }
  }
}

}  // namespace

std::string PictureCopyPath(const std::string& path, const PictureCopyOptions& options) {
  const fs::path original(path);
  std::string stem = original.stem().string();
  // Appended piece by piece: GCC 12 for MinGW-w64 warns falsely (-Wrestrict)
  // on a literal added to a string.
  if (options.maxSide) stem.append("-").append(std::to_string(*options.maxSide)).append("px");
  if (options.blackPoint) stem.append("-black").append(std::to_string(*options.blackPoint));
  return (original.parent_path() / (stem + original.extension().string())).string();
}

PreparedPicture PreparePicture(const std::string& path, const PictureCopyOptions& options) {
  PreparedPicture prepared;
  // Qt's reader refuses a picture whose decoded size is over its allocation
  // limit (a hostile header that claims a huge picture is refused, not
  // allocated); the limit is raised from Qt's 128 MB to the pictures that
  // astronomy cameras and stitched mosaics make.
  QImageReader::setAllocationLimit(kMostPictureMegabytes);
  QImageReader reader(QString::fromStdString(path));
  const QByteArray format = reader.format();
  const QSize full = reader.size();
  const int longest = full.isValid() ? std::max(full.width(), full.height()) : 0;
  const bool scale = options.maxSide && longest > *options.maxSide;
  if (scale) {
    // One factor for both sides, so that the sky is the same; the corners
    // stay where they are, as the texture spans the whole picture. The
    // reader scales as it decodes where it can (JPEG), smoothly otherwise.
    const double factor = static_cast<double>(*options.maxSide) / longest;
    reader.setScaledSize(QSize(std::max(1, static_cast<int>(std::lround(full.width() * factor))),
                               std::max(1, static_cast<int>(std::lround(full.height() * factor)))));
  }
  QImage image = reader.read();
  if (image.isNull()) {
    prepared.error = "cannot read the picture: " + reader.errorString().toStdString();
    return prepared;
  }
  if (options.blackPoint) SetBlackPoint(image, std::clamp(*options.blackPoint, 0, 254));
  prepared.backgroundLevel = MedianGrey(image);
  if (!scale && !options.blackPoint) return prepared;

  // The original's format when Qt writes it (JPEG, PNG, TIFF), else PNG.
  const bool writable = QImageWriter::supportedImageFormats().contains(format);
  std::string copy = PictureCopyPath(path, options);
  if (!writable) copy = fs::path(copy).replace_extension(".png").string();
  QSaveFile file(QString::fromStdString(copy));
  QImageWriter writer(&file, writable ? format : QByteArray("png"));
  if (format == "jpeg" || format == "jpg") writer.setQuality(92);
  if (!file.open(QIODevice::WriteOnly) || !writer.write(image) || !file.commit()) {
    prepared.error = "cannot write " + fs::path(copy).filename().string() + ": " +
                     (writer.error() != QImageWriter::UnknownError ? writer.errorString() : file.errorString())
                         .toStdString();
    return prepared;
  }
  prepared.copyPath = copy;
  prepared.copySize = {image.width(), image.height()};
  return prepared;
}

}  // namespace orvessa::texture
