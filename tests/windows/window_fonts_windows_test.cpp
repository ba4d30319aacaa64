// The main window's texts with the fonts a real Windows has: "MS Sans
// Serif" and "System" are raster fonts there (sserife.fon, vgasys.fon),
// which scripts/windows-test.sh puts into the Wine prefix. Run at 96 and at
// 144 dots per inch (ORVESSA_WINE_DPI names the one the prefix is set to).
// Each title, subtitle and heading must come out in an outline face, in
// the weight the layout asks for, never narrowed unless its face is an
// outline one, whole within its panel and clear of the text below it.
#include <gtest/gtest.h>

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWindow>
#include <span>

#include "tests/windows/window_wait.h"
#include "ui/control_table.h"
#include "ui/main_window.h"

namespace orvessa {
namespace {

// A text of the main window: its control, whether the layout asks for
// bold, and the label it stands above (nullptr: none below it).
struct TextRow {
  const char* name;
  bool bold;
  const char* above;
};
const TextRow kTexts[] = {
    {"Label7", true, nullptr},    // "RA" heading, 19 px bold
    {"Label5", true, nullptr},    // "DEC" heading
    {"Label8", true, nullptr},    // "RA" heading of H M S to Decimal
    {"Label9", true, nullptr},    // "DEC" heading of D M S to Decimal
    {"Label1", false, nullptr},   // subtitles, window font
    {"Label12", false, nullptr},
    {"Label13", false, "Label10"},  // over "Hours  Minutes  Seconds"
    {"Label14", false, "Label11"},  // over " Degrees  Minutes   Seconds"
    {"Label10", false, nullptr},  // column titles, 188 and 137 px at 96 DPI
    {"Label11", false, nullptr},
    {"Label3", true, nullptr},    // the sign label, 16 px bold
    {"Button7", false, nullptr},  // "Toggle Sign", 11 px regular
    {"Button1", true, nullptr},   // "Result", "System" 13 px bold
    {"Button2", true, nullptr},   // "Result", "System" 11 px bold
    {"Button3", true, nullptr},
    {"Button4", true, nullptr},
    {"Button5", true, nullptr},   // "String for Stellarium", "System" 11 px bold
    {"Button6", true, nullptr},   // "Copy"
};

bool Outline(const QFont& font) { return QFontDatabase::isSmoothlyScalable(QFontInfo(font).family()); }

// The width the style leaves a button's caption inside its frame, where
// the label is drawn and clipped.
int CaptionRoom(const QPushButton* button) {
  QStyleOptionButton option;
  option.initFrom(button);
  option.text = button->text();
  return button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).width();
}

TEST(WindowFonts, TitlesInOutlineFacesWithinTheirPanels) {
  TForm1 form1;
  form1.show();
  ASSERT_TRUE(testing::WaitUntil([&] { return form1.windowHandle() && form1.windowHandle()->isExposed(); }));
  // The prefix's setting took: at 144 DPI Qt scales by 1.5.
  if (const QByteArray dpi = qgetenv("ORVESSA_WINE_DPI"); !dpi.isEmpty()) {
    EXPECT_DOUBLE_EQ(form1.screen()->devicePixelRatio(), dpi.toDouble() / 96) << "LogPixels " << dpi.constData();
  }
  for (const TextRow& row : kTexts) {
    SCOPED_TRACE(row.name);
    auto* control = FindControl<QWidget>(&form1, row.name);
    const auto* label = qobject_cast<const QLabel*>(control);
    const auto* button = qobject_cast<const QPushButton*>(control);
    ASSERT_TRUE(label || button);
    const QString text = label ? label->text() : button->text();
    const QFont font = control->font();
    const QFontInfo info(font);
    EXPECT_TRUE(Outline(font)) << "'" << text.toStdString() << "' is in " << info.family().toStdString()
                               << ", a face that is not an outline one";
    // A raster face narrowed drops pixel columns: "Mirutes", "oggle Sig".
    EXPECT_TRUE(font.stretch() == QFont::AnyStretch || font.stretch() == QFont::Unstretched || Outline(font))
        << "'" << text.toStdString() << "' narrowed to " << font.stretch() << " in " << info.family().toStdString();
    EXPECT_EQ(info.bold(), row.bold) << info.family().toStdString() << ", weight " << info.weight();
    const int advance = QFontMetrics(font).horizontalAdvance(text);
    if (label) {
      EXPECT_LE(advance, label->width()) << "'" << text.toStdString() << "'";
      // Whole within its panel.
      const QRect room = label->parentWidget()->contentsRect();
      EXPECT_LE(label->geometry().right(), room.right()) << "'" << text.toStdString() << "' runs past its panel";
    } else {
      EXPECT_LE(advance, CaptionRoom(button)) << "'" << text.toStdString() << "' is cut at both ends";
    }
    if (row.above) {
      const auto* below = FindControl<QLabel>(&form1, row.above);
      EXPECT_LE(label->y() + QFontMetrics(font).height(), below->y())
          << "'" << text.toStdString() << "' runs into '" << below->text().toStdString() << "'";
    }
  }
}

// CondensedToFit on the two kinds of face, for a text four fifths of its
// width: the raster one is left as it is (clipped, not robbed of pixel
// columns), the outline one narrowed until the text fits.
TEST(WindowFonts, OnlyOutlineFacesAreNarrowed) {
  struct FaceRow {
    const char* family;
    bool outline;
  };
  const FaceRow rows[] = {{"MS Sans Serif", false}, {"Tahoma", true}};
  const QString text = QStringLiteral("Hours                Minutes           Seconds");
  for (const FaceRow& row : rows) {
    SCOPED_TRACE(row.family);
    QFont font(QString::fromLatin1(row.family));
    font.setPixelSize(11);
    // The prefix has the face, of its kind (scripts/windows-test.sh).
    ASSERT_EQ(QFontInfo(font).family(), QString::fromLatin1(row.family));
    ASSERT_EQ(Outline(font), row.outline);
    const int natural = QFontMetrics(font).horizontalAdvance(text);
    const int width = natural * 4 / 5;
    const QFont fitted = CondensedToFit(font, std::span(&text, 1), width);
    if (row.outline) {
      EXPECT_LT(fitted.stretch(), 100);
      EXPECT_LE(QFontMetrics(fitted).horizontalAdvance(text), width);
    } else {
      EXPECT_EQ(fitted, font);
    }
  }
}

}  // namespace
}  // namespace orvessa
