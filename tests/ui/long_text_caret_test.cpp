// The focused edit box's text cursor: it blinks for ordinary texts and stays
// shown without a single repaint while the box holds a text too long to
// matter, so that an idle program does no work whatever a box holds.
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QLineEdit>
#include <QStyleHints>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include "ui/long_text_caret.h"

namespace {

// A caret period of its own, so that the blink timer is told from others,
// and long enough (an hour) that the timer never fires by itself: the test
// delivers its ticks, and a slow machine (qemu-user) would otherwise paint
// between them.
constexpr int kFlashTime = 3600 * 1000;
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

struct Timer {
  QObject* owner;
  int id;
  int interval;
};

// The timers that the box and the objects inside it run. A focused line
// edit runs one, the cursor's blink, at half the flash time; none when its
// cursor is steady. Read from the event dispatcher, so that no test has to
// sit through blinks to count them.
QList<Timer> TimersOf(QLineEdit* edit) {
  QList<Timer> timers;
  QList<QObject*> objects = edit->findChildren<QObject*>();
  objects.prepend(edit);
  for (QObject* object : objects) {
    for (const auto& info : QAbstractEventDispatcher::instance()->registeredTimers(object)) {
      timers.append({object, info.timerId, info.interval});
    }
  }
  return timers;
}

// Blinking: one timer at half the flash time, and each of its ticks
// repaints the box (the tick is delivered here, not waited for).
void VerifyBlinks(QLineEdit* edit) {
  const QList<Timer> timers = TimersOf(edit);
  QCOMPARE(timers.size(), 1);
  QCOMPARE(timers[0].interval, kFlashTime / 2);
  QCoreApplication::processEvents();
  PaintCounter counter(edit);
  for (int tick = 1; tick <= 2; ++tick) {
    QTimerEvent event(timers[0].id);
    QCoreApplication::sendEvent(timers[0].owner, &event);
    QTRY_COMPARE(counter.paints, tick);
  }
}

// Steady: no timer that could wake the box, and nothing left to repaint.
void VerifySteady(QLineEdit* edit) {
  QCOMPARE(TimersOf(edit).size(), 0);
  QCoreApplication::processEvents();
  PaintCounter counter(edit);
  QCoreApplication::processEvents();
  QCOMPARE(counter.paints, 0);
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
    if (blinks) {
      VerifyBlinks(edit_);
    } else {
      VerifySteady(edit_);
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
    VerifySteady(edit_);
    edit_->setText(QStringLiteral("8"));
    VerifyBlinks(edit_);
  }

  // Leaving the long text for another box gives that box its blinking cursor.
  void focusElsewhereBlinks() {
    edit_->setText(QString(kMegabyte, QLatin1Char('7')));
    QCoreApplication::processEvents();
    other_->setFocus();
    QTRY_VERIFY(other_->hasFocus());
    QCOMPARE(QGuiApplication::styleHints()->cursorFlashTime(), kFlashTime);
    VerifyBlinks(other_);
    edit_->setFocus();
    QTRY_VERIFY(edit_->hasFocus());
    VerifySteady(edit_);
  }

 private:
  QWidget* window_ = nullptr;
  QLineEdit* edit_ = nullptr;
  QLineEdit* other_ = nullptr;
  orvessa::LongTextCaret* caret_ = nullptr;
};

QTEST_MAIN(LongTextCaretTest)
#include "long_text_caret_test.moc"
