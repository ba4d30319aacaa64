#include "ui/instructions_window.h"

#include <QAbstractTextDocumentLayout>
#include <QCloseEvent>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QStringList>
#include <array>

#include "ui/accessibility.h"
#include "ui/dialog_frame.h"
#include "ui/guarded_handler.h"
#include "ui/push_button.h"
#include "ui/window_manager.h"

namespace orvessa {

namespace {

using enum ControlKind;

constexpr FontSpec kMemoFont{FontFace::MsSansSerif, 13, false};
constexpr FontSpec kOkFont{FontFace::MsSansSerif, 11, true};

constexpr std::array<ControlSpec, 2> kControls{{
    // name       kind    parent   left top  w    h    caption font      tab stop   look
    // The help text is reached with Tab after OK, so that a screen reader
    // user can read it; OK still takes the focus first, Enter still closes.
    {"Memo1",   Memo,   nullptr, 14,  15,  441, 282, "",     kMemoFont, 0, true,  Look::Plain},
    {"BitBtn1", BitBtn, nullptr, 200, 309, 67,  25,  "OK",   kOkFont,   1, true,  Look::Plain},
}};

// The lines were broken by hand for the box's width; some end in blanks.
constexpr std::array<const char*, 18> kHelpLines{
    "Use this program to convert Decimal to RA and DEC and vice versa.  ",
    "Checks are implemented to prevent impossible values, but non numerical ",
    "entries will flag a system error.",
    "",
    "The 'Stellarium' button produces the string value used in the Stellarium ",
    "planetarium program to locate the corner points of extended object ",
    "images used in the program.  The settings are found in the 'textures.json' ",
    "file in theNebulae-Default folder. See the Stellarium user guide for more ",
    "details.",
    "",
    "Using the 'Tab' key will move through the RA/DEC to Decimal boxes and ",
    "buttons in order.  Pressing keyboard 'Enter' when the buttons are ",
    "highlighted will be the same as clicking with the mouse - speeds up entry!  ",
    "The 'copy' button copies the Stellarium string to the clipboard for pasting ",
    "into the Stellarium textures.json file.   ",
    " ",
    "Tab stops are not implemented for the Decimal to RA/DEC boxes. ",
    "",
};

// The smallest pixel size the help text may shrink to; smaller is not readable.
constexpr int kSmallestHelpPixels = 9;

// The height the text takes in the box, margins included.
qreal TextHeight(const QPlainTextEdit* memo) {
  const QTextDocument* document = memo->document();
  qreal height = 2 * document->documentMargin();
  for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
    height += document->documentLayout()->blockBoundingRect(block).height();
  }
  return height;
}

// The box wraps at its right edge and has no scroll bars, so a line that
// wrapped, or a face taller than the one the lines were broken for, would
// push the last lines out of sight. Where the substitute face is wider the
// text is condensed until the widest line fits, and where it is taller its
// size steps down until all the lines fit.
void FitHelpText(QPlainTextEdit* memo) {
  const int frame = 2 * memo->frameWidth();
  const int margins = frame + 2 * static_cast<int>(memo->document()->documentMargin());
  // One pixel more for the text cursor's place at a line's end.
  const int width = memo->width() - margins - memo->cursorWidth();
  const int height = memo->height() - frame;
  QStringList trimmed;
  for (const char* line : kHelpLines) {
    // Blanks at a line's end hang past the edge without wrapping.
    QString text = QString::fromLatin1(line);
    while (text.endsWith(QLatin1Char(' '))) text.chop(1);
    trimmed << text;
  }
  QFont font = memo->font();
  for (int pixels = font.pixelSize(); pixels >= kSmallestHelpPixels; --pixels) {
    font.setPixelSize(pixels);
    memo->setFont(CondensedToFit(font, trimmed, width));
    if (TextHeight(memo) <= height) break;
  }
}

}  // namespace

std::span<const ControlSpec> TForm2::Layout() { return kControls; }

std::span<const char* const> TForm2::HelpLines() { return kHelpLines; }

TForm2::TForm2(QWidget* parent) : QWidget(parent) {
  SetUpDialogFrame(this, "Form2", tr("Instructions"), QSize(kClientWidth, kClientHeight), true);
  BuildControls(this, Layout());
  Memo1 = FindControl<QPlainTextEdit>(this, "Memo1");
  BitBtn1 = FindControl<PushButton>(this, "BitBtn1");
  AnnounceAsDialog(this);
  Memo1->setAccessibleName(tr("Help text"));

  QStringList lines;
  for (const char* line : kHelpLines) lines << QString::fromLatin1(line);
  Memo1->setPlainText(lines.join(QLatin1Char('\n')));
  // Spoken with the window's name when it opens, before the focus lands on OK.
  setAccessibleDescription(Memo1->toPlainText().simplified());

  ConnectHandler(BitBtn1, &QPushButton::clicked, this, &TForm2::BitBtn1Click);
  // OK takes the focus at the first activation; Tab then goes to the text.
  BitBtn1->setFocus();
}

// Fitting the text means laying it out in several sizes, none of which the
// main window's first paint needs; the first showing does it, before the
// window is drawn, with the same box and fonts as at creation.
void TForm2::showEvent(QShowEvent* event) {
  if (!help_text_fitted_) {
    FitHelpText(Memo1);
    help_text_fitted_ = true;
  }
  QWidget::showEvent(event);
}

void TForm2::ShowInFront() {
  // Where the desktop raises only windows being mapped (sway), the shown
  // window is mapped anew: a request to activate it would only mark it
  // urgent behind the main window, and the keys would go nowhere.
  if (isVisible() && !isActiveWindow() && wm::RaisesOnlyNewWindows()) hide();
  // Sway raises a floating window whenever it is clicked or focused, and the
  // main window, of fixed size, floats there: a click on it would cover this
  // window. Tiled, it stays below every floating window, this one included.
  if (QWidget* main = parentWidget()) {
    if (const auto place = wm::KeepBelowFloatingWindows(main->windowHandle())) main_floated_at_ = place;
  }
  orvessa::ShowInFront(this);
}

void TForm2::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  // Tiled, the main window would keep its tile's size; floating again, it
  // takes its own size back, where it stood.
  if (QWidget* main = parentWidget(); main != nullptr && main_floated_at_) {
    wm::FloatAgain(main->windowHandle(), *main_floated_at_);
  }
  main_floated_at_.reset();
}

void TForm2::BitBtn1Click(QObject*) { close(); }

}  // namespace orvessa
