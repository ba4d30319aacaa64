// Hostile texts in every edit box of every conversion panel, pasted or typed
// as a user would: the panel's Result gives the parse failure with the text
// as it stands in the box, the rest of the window is as before, and the
// program answers its next event. The error box shows a megabyte message
// elided in the middle, while the error's own message reaches the display
// whole. How soon it all answers is measured by `make bench`
// (bench/window_answer_bench.cpp), not here.
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <memory>

#include "ui/error_display.h"
#include "ui/text_length_limit.h"
#include "ui/visible_controls.h"
#include "tests/robustness/hostile_texts.h"
#include "tests/robustness/typing.h"
#include "tests/ui/window_fixture.h"

using namespace orvessa;
using namespace orvessa::testing;

namespace {

// A conversion panel's box, the panel's Result button and result label, and
// texts for the panel's other boxes that pass their range tests, so that
// the hostile text is the one that fails.
struct Box {
  const char* edit;
  const char* button;
  const char* label;
  bool labelEmptiedFirst;
  std::vector<std::pair<const char*, const char*>> others;
};

const std::vector<Box>& Boxes() {
  static const std::vector<Box> boxes = {
      {"Edit1", "Button1", "Label2", true, {}},
      {"Edit2", "Button2", "Label6", true, {}},
      {"Edit3", "Button3", "Label17", false, {{"Edit4", "0"}, {"Edit5", "0"}}},
      {"Edit4", "Button3", "Label17", false, {{"Edit3", "1"}, {"Edit5", "0"}}},
      {"Edit5", "Button3", "Label17", false, {{"Edit3", "1"}, {"Edit4", "2"}}},
      {"Edit6", "Button4", "Label18", false, {{"Edit7", "0"}, {"Edit8", "0"}}},
      {"Edit7", "Button4", "Label18", false, {{"Edit6", "1"}, {"Edit8", "0"}}},
      {"Edit8", "Button4", "Label18", false, {{"Edit6", "1"}, {"Edit7", "2"}}},
  };
  return boxes;
}

// Short texts without control characters are typed key by key; the rest
// arrive as a paste, the only way a megabyte or a control character gets
// into a box.
bool Typeable(const QString& text) {
  if (text.size() > 16) return false;
  for (QChar c : text) {
    if (c.category() == QChar::Other_Control) return false;
  }
  return true;
}

void PutInto(QLineEdit* edit, const QString& text) {
  edit->clear();
  QTest::mouseClick(edit, Qt::LeftButton);
  if (Typeable(text)) {
    TypeText(edit, text);
  } else {
    // Pasted as the user pastes, through the box's length limit.
    QApplication::clipboard()->setText(text);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
  }
}

}  // namespace

class WindowHostileTextTest : public WindowsTestCase {
  Q_OBJECT

 private slots:
  void everyBoxGivesTheParseFailureOfItsText() {
    QVERIFY(windows_->ShowMain());
    for (const Box& box : Boxes()) {
      for (const HostileText& hostile : HostileTexts(kLongestEditText)) {
        if (hostile.rightAscension != nullptr || !hostile.inEveryBox) continue;
        const QString where = QStringLiteral("%1 in %2").arg(QLatin1String(hostile.name), QLatin1String(box.edit));
        auto* edit = Control<QLineEdit>(box.edit);
        auto* label = Control<QLabel>(box.label);
        for (const auto& [name, text] : box.others) Control<QLineEdit>(name)->setText(QString::fromLatin1(text));
        PutInto(edit, QString::fromStdString(hostile.text));
        // As the box keeps it: its control characters as visible symbols.
        const QString kept = WithVisibleControls(QString::fromStdString(hostile.text));
        QVERIFY2(edit->text() == kept, qPrintable(where + " is not in the box"));
        // A result from before stays in the labels that are not emptied first.
        label->setText(QStringLiteral("12.3456"));
        const QString sign = Control<QLabel>("Label3")->text();
        recorder_->errors.clear();
        recorder_->beeps.clear();

        QTest::mouseClick(Control<QPushButton>(box.button), Qt::LeftButton);
        QCoreApplication::processEvents();
        // The next event: toggling the sign, which must be answered at once.
        QTest::mouseClick(Control<QPushButton>("Button7"), Qt::LeftButton);
        QCoreApplication::processEvents();
        QVERIFY2(Control<QLabel>("Label3")->text() != sign, qPrintable(where + ": the next click was not answered"));

        QVERIFY2(recorder_->errors.size() == 1, qPrintable(where));
        QCOMPARE(recorder_->errors.front().caption, QStringLiteral("Orvessa"));
        // The whole text as it stands in the box, NUL bytes and all, then the period.
        const QString expected = QString::fromStdString(NotANumber(edit->text().toStdString()) + ".");
        QVERIFY2(recorder_->errors.front().text == expected,
                 qPrintable(where + ": the message is " + recorder_->errors.front().text.left(80)));
        QVERIFY2(recorder_->beeps.isEmpty(), qPrintable(where));
        QCOMPARE(label->text(), box.labelEmptiedFirst ? QString() : QStringLiteral("12.3456"));
        QCOMPARE(edit->text(), kept);
      }
    }
  }

  void paddedNumbersConvertInTheBoxes() {
    QVERIFY(windows_->ShowMain());
    for (const HostileText& hostile : HostileTexts(kLongestEditText)) {
      if (hostile.rightAscension == nullptr) continue;
      PutInto(Control<QLineEdit>("Edit1"), QString::fromStdString(hostile.text));
      QTest::mouseClick(Control<QPushButton>("Button1"), Qt::LeftButton);
      QCOMPARE(Control<QLabel>("Label2")->text(), QString::fromUtf8(hostile.rightAscension));
    }
    QVERIFY(recorder_->errors.isEmpty());
  }

  // The default error display, the message box itself, with messages of
  // every length: it opens and takes the next click (its OK), shows a long
  // message by its beginning and end around an ellipsis, never a broken
  // character, and the whole message is still what the error carries.
  void theErrorBoxShowsLongMessagesElided() {
    QVERIFY(windows_->ShowMain());
    recorder_.reset();  // the real message box from here on
    const struct {
      const char* name;
      QString typed;
    } cases[] = {
        {"short", QStringLiteral("abc")},
        {"1 MB of digits", QString(kMegabyte, QLatin1Char('7'))},
        {"1 MB of blanks", QString(kMegabyte, QLatin1Char(' '))},
        {"emoji at every cut", QString::fromUtf8("\U0001F52D").repeated(kMegabyte / 2)},
        {"line break, tab and return", QStringLiteral("12\n34\t5\r")},
        {"NUL characters", QString(3, QChar(0))},
    };
    for (const auto& c : cases) {
      const QString message = QString::fromStdString(NotANumber(c.typed.toStdString()) + ".");
      QString shown;
      bool opened = false;
      // Polls from inside the box's modal loop: the first poll runs only once
      // the box is up, laid out and painted; a click on its OK ends it.
      auto* poll = new QTimer(this);
      connect(poll, &QTimer::timeout, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || opened) return;
        opened = true;
        shown = box->text();
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
      });
      poll->start(1);
      auto* edit = Control<QLineEdit>("Edit1");
      edit->setText(c.typed);
      QTest::mouseClick(Control<QPushButton>("Button1"), Qt::LeftButton);
      delete poll;

      QVERIFY2(opened, c.name);
      QCOMPARE(shown, InLeftToRightParagraph(TextForErrorBox(message)));
      QVERIFY2(shown.isValidUtf16(), c.name);
      // Less the box's invisible marks (isolates, zero-width spaces, the direction mark).
      shown.remove(QChar(0x200B)).remove(QChar(0x2068)).remove(QChar(0x2069)).remove(QChar(0x200E));
      // On one line: line breaks, tabs and NUL as their visible symbols
      // (U+240A, U+2409, U+2400 ...), written out here.
      for (QChar ch : shown) QVERIFY2(ch.unicode() >= 0x20 && ch.unicode() != 0x7F, c.name);
      if (c.typed == QStringLiteral("12\n34\t5\r")) {
        QCOMPARE(shown, QStringLiteral("'12\u240A34\u24095\u240D' is not a valid floating point value."));
      }
      if (message.size() <= kErrorBoxLongestText) {
        QCOMPARE(shown, WithVisibleControls(message));
      } else {
        QVERIFY2(shown.size() <= kErrorBoxLongestText, c.name);
        const qsizetype cut = shown.indexOf(QChar(0x2026));
        QVERIFY2(cut > 0, c.name);
        QVERIFY(message.startsWith(shown.left(cut)));
        QVERIFY(message.endsWith(shown.mid(cut + 1)));
        QVERIFY(shown.endsWith(QStringLiteral("' is not a valid floating point value.")));
      }
    }
  }
};

ORVESSA_TEST_MAIN(WindowHostileTextTest)
#include "window_hostile_text_test.moc"
