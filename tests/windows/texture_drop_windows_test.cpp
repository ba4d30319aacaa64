// A plate solution dropped on the main window under Wine: the Texture
// entry window opens with the picture's four corners, which the window gets
// from orvessa-texture.exe beside the program, run through QProcess as the
// installed program runs it. The corners are astropy's (all_pix2world of
// tests/texture/data/irac_sip.hdr, as tests/texture/astropy_corners.py
// prints them), in this build's text forms.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <QWindow>
#include <memory>

#include "tests/ui/drag_and_drop.h"
#include "tests/windows/window_wait.h"
#include "ui/control_table.h"
#include "ui/main_window.h"
#include "ui/plate_solution_drop.h"
#include "ui/texture_window.h"

namespace orvessa {
namespace {
using orvessa::testing::DragAndDrop;

// A row of the window: H M S, D M S, degrees, degrees.
struct CornerRow {
  const char* corner;
  const char* hms;
  const char* dms;
  const char* ra;
  const char* dec;
};
// astrometry.net's .wcs counts rows from the top, so the picture's bottom
// left is FITS pixel (0.5, 256.5). astropy: (0.5, 256.5) 6.213483217 -2.092267786,
// (256.5, 256.5) 6.175200785 -2.014127345, (256.5, 0.5) 6.097414243 -2.051979457,
// (0.5, 0.5) 6.134929857 -2.130046646; seconds 51.236, 42.048, 23.379,
// 32.383 of time and 32.164, 50.858, 7.126, 48.168 of arc.
const CornerRow kCorners[4] = {
    {"bottom left", "0h 24m 51s", "-2° 5' 32\"", "6.2135", "-2.0923"},
    {"bottom right", "0h 24m 42s", "-2° 0' 51\"", "6.1752", "-2.0141"},
    {"top right", "0h 24m 23s", "-2° 3' 7\"", "6.0974", "-2.0520"},
    {"top left", "0h 24m 32s", "-2° 7' 48\"", "6.1349", "-2.1300"},
};


TEST(TextureDrop, SolutionDroppedOnTheMainWindowShowsItsCorners) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString solution = folder.filePath(QStringLiteral("irac.wcs"));
  ASSERT_TRUE(QFile::copy(QStringLiteral(ORVESSA_TEXTURE_DATA "/irac_sip.hdr"), solution));
  // The picture beside it, of the solution's size, as the solver leaves it.
  QImage picture(256, 256, QImage::Format_RGB32);
  picture.fill(Qt::black);
  ASSERT_TRUE(picture.save(folder.filePath(QStringLiteral("irac.png"))));
  // The helper is where the installed program finds it.
  ASSERT_TRUE(QFile::exists(QCoreApplication::applicationDirPath() + QStringLiteral("/orvessa-texture.exe")));

  TForm1 form1;
  form1.show();
  ASSERT_TRUE(testing::WaitUntil([&] { return form1.windowHandle() && form1.windowHandle()->isExposed(); }));
  auto data = std::make_unique<QMimeData>();
  data->setUrls({QUrl::fromLocalFile(solution)});
  ASSERT_TRUE(DragAndDrop(&form1, data.get()));
  auto* drop = form1.findChild<PlateSolutionDrop*>();
  ASSERT_NE(drop, nullptr);
  const auto box = [drop](int row, int column) {
    const QByteArray name = "Edit" + QByteArray::number(row * 4 + column + 1);
    return FindControl<QLineEdit>(drop->TextureWindow(), name.constData());
  };
  ASSERT_TRUE(testing::WaitUntil([&] {
    return drop->TextureWindow() && drop->TextureWindow()->isVisible() && !box(3, 3)->text().isEmpty();
  })) << "no Texture entry window with corners";
  EXPECT_EQ(FindControl<QLabel>(drop->TextureWindow(), "Label2")->text(), QDir::toNativeSeparators(solution));
  for (int row = 0; row < 4; ++row) {
    SCOPED_TRACE(kCorners[row].corner);
    const char* texts[4] = {kCorners[row].hms, kCorners[row].dms, kCorners[row].ra, kCorners[row].dec};
    for (int column = 0; column < 4; ++column) EXPECT_EQ(box(row, column)->text(), QString::fromUtf8(texts[column]));
  }
}

}  // namespace
}  // namespace orvessa
