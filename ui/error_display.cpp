#include "ui/error_display.h"

#include <QApplication>
#include <QEvent>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QMessageBox>
#include <QList>
#include <QString>
#include <QTextBoundaryFinder>

#include "ui/accessibility.h"
#include "ui/first_show_centring.h"
#include "ui/secondary_window_hints.h"
#include "ui/visible_controls.h"

namespace orvessa {

QString ElidedForErrorBox(const QString& text) {
  if (text.size() <= kErrorBoxLongestText) return text;
  constexpr QChar kEllipsis(0x2026);
  const Elision cut = ElisionOf(text.size(), kErrorBoxLongestText,
                                [&text](std::size_t i) { return text.at(i).isLowSurrogate(); });
  return text.left(cut.head) + kEllipsis + text.mid(cut.tailStart);
}

QString WithQuoteIsolated(const QString& text) {
  constexpr QChar kQuote(u'\'');
  constexpr QChar kFirstStrongIsolate(0x2068), kPopIsolate(0x2069);
  const qsizetype open = text.indexOf(kQuote);
  const qsizetype close = text.lastIndexOf(kQuote);
  if (open < 0 || close == open) return text;
  const QString quoted = text.sliced(open + 1, close - open - 1);
  // Isolates the typed text opens (U+2066..U+2068) and pops (U+2069).
  qsizetype unmatchedPops = 0, leftOpen = 0;
  for (QChar c : quoted) {
    if (c.unicode() >= 0x2066 && c.unicode() <= 0x2068) {
      ++leftOpen;
    } else if (c == kPopIsolate) {
      leftOpen > 0 ? --leftOpen : ++unmatchedPops;
    }
  }
  return text.first(open + 1) + QString(1 + unmatchedPops, kFirstStrongIsolate) + quoted +
         QString(1 + leftOpen, kPopIsolate) + text.sliced(close);
}

QString WithLongRunsBreakable(const QString& text) {
  constexpr QChar kZeroWidthSpace(0x200B);
  QTextBoundaryFinder lines(QTextBoundaryFinder::Line, text);
  QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
  QString out;
  qsizetype start = 0;
  for (qsizetype end = lines.toNextBoundary(); end > 0; start = end, end = lines.toNextBoundary()) {
    // Where each grapheme of the run start..end begins.
    QList<qsizetype> begins{start};
    graphemes.setPosition(start);
    for (qsizetype at = graphemes.toNextBoundary(); at > 0 && at < end; at = graphemes.toNextBoundary()) {
      begins << at;
    }
    // Blanks at the run's end hang past a line's end; they do not count.
    qsizetype length = begins.size();
    while (length > 0 && text.at(begins[length - 1]).isSpace()) --length;
    if (length <= kLongestUnbrokenRun) {
      out += QStringView(text).sliced(start, end - start);
      continue;
    }
    for (qsizetype i = 0; i < begins.size(); ++i) {
      const qsizetype next = i + 1 < begins.size() ? begins[i + 1] : end;
      out += QStringView(text).sliced(begins[i], next - begins[i]);
      if (next < end) out += kZeroWidthSpace;
    }
  }
  return out;
}

QString TextForErrorBox(const QString& text) {
  return WithLongRunsBreakable(WithQuoteIsolated(ElidedForErrorBox(WithVisibleControls(text))));
}

QString InLeftToRightParagraph(const QString& text) {
  constexpr QChar kLeftToRightMark(0x200E);
  return kLeftToRightMark + text;
}

QString SpokenErrorText(const QString& text) {
  QString spoken;
  spoken.reserve(text.size());
  for (const QChar c : text) {
    if (c.category() != QChar::Other_Format) spoken += c;
  }
  return spoken;
}

namespace {

// Fixes a window's size at its showing, before the filters installed before
// this one see the show event: the size the window has then, which is the
// one QMessageBox fixes afterwards.
class FixedSizeAtShow : public QObject {
 public:
  explicit FixedSizeAtShow(QWidget* window) : QObject(window), window_(window) { window->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == window_ && event->type() == QEvent::Show) window_->setFixedSize(window_->size());
    return false;
  }

 private:
  QWidget* window_;
};

}  // namespace
#ifdef Q_OS_WIN
namespace {
// Ctrl+C in a Windows message box copies its caption, text and buttons
// between dashed lines; Qt's copy takes the label's text as shown, with the
// direction marks that steer the display. This one copies the text as it
// is read: the same lines without them.
class PlainTextCopy : public QObject {
 public:
  PlainTextCopy(QMessageBox* box, QString text) : QObject(box), box_(box), text_(std::move(text)) {
    box->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != box_ || event->type() != QEvent::KeyPress ||
        !static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
      return false;
    }
    const QString separator = QStringLiteral("---------------------------\n");
    QString copied = separator + SpokenErrorText(box_->windowTitle()) + u'\n' + separator + text_ + u'\n' + separator;
    if (auto* buttons = box_->findChild<QDialogButtonBox*>()) {
      for (const QAbstractButton* button : buttons->buttons()) copied += button->text() + QStringLiteral("   ");
    }
    copied += u'\n' + separator;
    QGuiApplication::clipboard()->setText(copied);
    return true;
  }

 private:
  QMessageBox* box_;
  QString text_;
};
}  // namespace
#endif

void ShowErrorBox(const QString& caption, const QString& text) {
  // Owned by the active window, if any, so that it stays in front of it.
  const QString shown = InLeftToRightParagraph(TextForErrorBox(text));
  QMessageBox box(QMessageBox::Critical, caption, shown, QMessageBox::Ok, QApplication::activeWindow());
  // A typed text quoted in the message must not be read as markup.
  box.setTextFormat(Qt::PlainText);
  box.button(QMessageBox::Ok)->setIcon(QIcon());
  // Speech gets the text without the marks that steer the display.
  const QString spoken = SpokenErrorText(shown);
  AnnounceAsAlert(&box, spoken);
  if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) label->setAccessibleName(spoken);
  // Its frame centred on the screen as the other windows' are, not Qt's
  // inside centred on the owner's; the window manager tells the frame of a
  // box of fixed size, which QMessageBox makes it only after the centring.
  new FirstShowCentring(&box);
  new FixedSizeAtShow(&box);
#ifdef Q_OS_WIN
  new PlainTextCopy(&box, spoken);
#endif
  SetUpSecondaryWindowHints(&box);
  box.setWindowModality(Qt::ApplicationModal);
  // The Instructions window stays on top of the other windows; the box,
  // which blocks them all, must stand in front of it, or the program would
  // look hung behind a sliver of a box. (After the modality: QMessageBox
  // sets its window flags afresh when that changes.)
  box.setWindowFlag(Qt::WindowStaysOnTopHint);
  box.exec();
}

}  // namespace orvessa
