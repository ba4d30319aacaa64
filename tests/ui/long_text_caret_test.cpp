// The focused edit box's text cursor: it blinks for ordinary texts and stays
// shown without a single repaint while the box holds a text too long to
// matter, so that an idle program does no work whatever a box holds.
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QImage>
#include <QLineEdit>
#include <QStyleHints>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include "ui/long_text_caret.h"

namespace {

// A short caret period keeps the test quick: a blink every 50 ms.
constexpr int kFlashTime = 100;
constexpr int kPeriods = 3;
constexpr qsizetype kMegabyte = 1 << 20;

class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

// Paint events of `edit` while the event loop runs idle for three caret periods.
int PaintsOverThreePeriods(QLineEdit* edit) {
  QCoreApplication::processEvents();
  PaintCounter counter(edit);
  QTest::qWait(kPeriods * kFlashTime);
  return counter.paints;
}

}  // namespace

class LongTextCaretTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QGuiApplication::styleHints()->setCursorFlashTime(kFlashTime); }

  void init() {
    window_ = new QWidget;
    auto* layout = new QVBoxLayout(window_);
    edit_ = new QLineEdit(window_);
    other_ = new QLineEdit(window_);
    layout->addWidget(edit_);
    layout->addWidget(other_);
    caret_ = new orvessa::LongTextCaret(window_);
    window_->show();
    QVERIFY(QTest::qWaitForWindowActive(window_));
    edit_->setFocus();
    QTRY_VERIFY(edit_->hasFocus());
  }

  void cleanup() {
    delete window_;
    QCOMPARE(QGuiApplication::styleHints()->cursorFlashTime(), kFlashTime);
  }

  void blinkOrSteady_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("blinks");
    const qsizetype limit = orvessa::LongTextCaret::kLongestBlinkingText;
    QTest::newRow("empty box") << QString() << true;
    QTest::newRow("a typed number") << QStringLiteral("123.4542") << true;
    QTest::newRow("at the limit") << QString(limit, QLatin1Char('7')) << true;
    QTest::newRow("one past the limit") << QString(limit + 1, QLatin1Char('7')) << false;
    QTest::newRow("1 MB of digits") << QString(kMegabyte, QLatin1Char('7')) << false;
    QTest::newRow("1 MB of NUL characters") << QString(kMegabyte, QChar(0)) << false;
  }

  // A blinking cursor repaints the box at every half period; a steady one never.
  void blinkOrSteady() {
    QFETCH(QString, text);
    QFETCH(bool, blinks);
    edit_->setText(text);
    const int paints = PaintsOverThreePeriods(edit_);
    if (blinks) {
      QVERIFY2(paints >= kPeriods, qPrintable(QStringLiteral("%1 paints").arg(paints)));
    } else {
      QCOMPARE(paints, 0);
    }
  }

  // The steady cursor is drawn: blanks leave the box white, so text colour
  // inside the cursor's rectangle is the cursor itself.
  void steadyCursorIsShown() {
    edit_->setText(QString(kMegabyte, QLatin1Char(' ')));
    QCoreApplication::processEvents();
    const QRect cursor = edit_->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const QImage picture = edit_->grab().toImage();
    const QColor text = edit_->palette().color(QPalette::Text);
    bool drawn = false;
    for (int y = cursor.top(); y <= cursor.bottom(); ++y) {
      for (int x = cursor.left(); x <= cursor.right(); ++x) drawn = drawn || picture.pixelColor(x, y) == text;
    }
    QVERIFY2(drawn, "no cursor in its column");
  }

  // The box's text changing under the focus switches between the two.
  void textChangesSwitchTheBlink() {
    edit_->setText(QString(kMegabyte, QLatin1Char('7')));
    QCOMPARE(PaintsOverThreePeriods(edit_), 0);
    edit_->setText(QStringLiteral("8"));
    QVERIFY(PaintsOverThreePeriods(edit_) >= kPeriods);
  }

  // Leaving the long text for another box gives that box its blinking cursor.
  void focusElsewhereBlinks() {
    edit_->setText(QString(kMegabyte, QLatin1Char('7')));
    QCoreApplication::processEvents();
    other_->setFocus();
    QTRY_VERIFY(other_->hasFocus());
    QCOMPARE(QGuiApplication::styleHints()->cursorFlashTime(), kFlashTime);
    QVERIFY(PaintsOverThreePeriods(other_) >= kPeriods);
    edit_->setFocus();
    QTRY_VERIFY(edit_->hasFocus());
    QCOMPARE(PaintsOverThreePeriods(edit_), 0);
  }

 private:
  QWidget* window_ = nullptr;
  QLineEdit* edit_ = nullptr;
  QLineEdit* other_ = nullptr;
  orvessa::LongTextCaret* caret_ = nullptr;
};

QTEST_MAIN(LongTextCaretTest)
#include "long_text_caret_test.moc"
