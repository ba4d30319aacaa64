// A seeded monkey: 10,000 random events on the running windows (clicks on
// every button and menu command, Tab and Shift+Tab, Enter with and without
// modifiers, random texts typed or pasted into random boxes, Escape, the
// main window activated again, the Instructions window closed), with the
// beep and the error box replaced by recorders. After every event the
// window must be what the conversion core says it must be: a click of a
// Result button changes its label (and beeps, or shows an error) exactly as
// the conversion of the texts the boxes held; nothing else changes a label,
// the sign or the texture corner box. Every label shows empty, "Error" or a
// text of its exact shape throughout, and the window still works at the end.
// At the end the run must have done enough: conversions, beeps, error boxes
// and both secondary windows opened. ORVESSA_MONKEY_SEED replays another seed.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <deque>
#include <memory>
#include <random>

#include "core/conversions.h"
#include "core/errors.h"
#include "tests/robustness/typing.h"
#include "tests/ui/window_fixture.h"

using namespace orvessa;
using namespace orvessa::testing;

namespace {

constexpr int kEvents = 10000;
constexpr std::uint32_t kDefaultSeed = 20261220;
// The least of each outcome that 10,000 events must bring about: about a
// third of what seeds give (1, 2, 3 and the default gave 187-268 results,
// 377-478 beeps, 810-946 error boxes, 123-148 Instructions and 184-232
// About showings).
constexpr int kFloorResults = 80;
constexpr int kFloorBeeps = 150;
constexpr int kFloorErrors = 300;
constexpr int kFloorWindows = 50;

std::uint32_t Seed() {
  bool ok = false;
  const std::uint32_t seed = qEnvironmentVariable("ORVESSA_MONKEY_SEED").toUInt(&ok);
  return ok ? seed : kDefaultSeed;
}

// What a Result click must leave: the label's text, and whether it beeped
// or showed an error (with that error's text).
struct Expected {
  QString label;
  bool beep = false;
  QString error;  // empty: no error box
};

// The conversion run on the texts the boxes held, as the window must show
// it: a result, "Error" with a beep, or the parse failure's message with its
// period and the label as `onParseFailure`.
Expected Convert(const std::function<ConversionResult()>& convert, const QString& onParseFailure) {
  try {
    const ConversionResult r = convert();
    return {QString::fromStdString(r.text), r.rangeFailure, {}};
  } catch (const Exception& e) {
    return {onParseFailure, false, QString::fromStdString(e.message() + ".")};
  }
}

std::string Std(const QString& s) { return s.toStdString(); }

// Characters the monkey types: the number syntax, letters, the separators of
// other locales, and a few that are not ASCII.
const QString kAlphabet =
    QString::fromUtf8("0123456789012345678901234567890123456789.+-eE ,x\u00E9\u00B0\U0001F52D\u05D0");

}  // namespace

class WindowMonkeyTest : public WindowsTestCase {
  Q_OBJECT

 private:
  std::mt19937 random_{Seed()};
  std::deque<QString> log_;  // the last events, for the failure message

  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

  // Half the time a number of the kind the panels take (often in range,
  // sometimes a fraction, a sign or an exponent), else any run of characters.
  QString RandomText() {
    QString text;
    if (Pick(2) == 0) {
      if (Pick(8) == 0) text += Pick(2) == 0 ? QLatin1Char('-') : QLatin1Char('+');
      text += QString::number(Pick(Pick(2) == 0 ? 60 : 400));
      if (Pick(2) == 0) text += QLatin1Char('.') + QString::number(Pick(100000));
      if (Pick(10) == 0) text += QStringLiteral("e") + QString::number(Pick(5) - 2);
      return text;
    }
    for (int n = Pick(9); n > 0; --n) {
      const int i = Pick(static_cast<int>(kAlphabet.size()));
      text += kAlphabet.at(i);
      // Keep a surrogate pair whole.
      if (kAlphabet.at(i).isHighSurrogate()) text += kAlphabet.at(i + 1);
      if (kAlphabet.at(i).isLowSurrogate()) text.insert(text.size() - 1, kAlphabet.at(i - 1));
    }
    return text;
  }

  // The widget a key goes to: the focus widget of the active window.
  QWidget* KeyTarget() {
    QWidget* focus = QApplication::focusWidget();
    return focus ? focus : &windows_->form1;
  }

  // One random event; returns what it was, for the log.
  QString Act() {
    static const char* const kButtons[] = {"Button1", "Button2", "Button3", "Button4",
                                           "Button5", "Button6", "Button7"};
    static const char* const kEdits[] = {"Edit1", "Edit2", "Edit3", "Edit4", "Edit5",
                                         "Edit6", "Edit7", "Edit8", "Edit9"};
    static const Qt::KeyboardModifiers kModifiers[] = {Qt::NoModifier, Qt::ShiftModifier, Qt::ControlModifier,
                                                       Qt::AltModifier};
    const int kind = Pick(100);
    if (kind < 25) {
      const char* name = kButtons[Pick(7)];
      QTest::mouseClick(Control<QPushButton>(name), Qt::LeftButton);
      return QStringLiteral("click %1").arg(QLatin1String(name));
    }
    if (kind < 30) {
      QMenuBar* bar = windows_->form1.menuBar();
      QAction* action = bar->actions().at(Pick(2));
      if (Pick(2) == 0) {
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(action).center());
        return QStringLiteral("menu click %1").arg(action->text());
      }
      const bool instructions = action->objectName() == QLatin1String("Instructions1");
      QTest::keyClick(KeyTarget(), instructions ? Qt::Key_I : Qt::Key_A, Qt::AltModifier);
      return QStringLiteral("menu key %1").arg(action->text());
    }
    if (kind < 45) {
      const bool back = Pick(2) == 0;
      QTest::keyClick(KeyTarget(), back ? Qt::Key_Backtab : Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
      return back ? QStringLiteral("Shift+Tab") : QStringLiteral("Tab");
    }
    if (kind < 60) {
      const Qt::KeyboardModifiers modifiers = kModifiers[Pick(4)];
      const bool keypad = Pick(2) == 0;
      QTest::keyClick(KeyTarget(), keypad ? Qt::Key_Enter : Qt::Key_Return,
                      keypad ? modifiers | Qt::KeypadModifier : modifiers);
      return QStringLiteral("Enter with modifiers %1 on %2").arg(int(modifiers)).arg(KeyTarget()->objectName());
    }
    if (kind < 85) {
      const char* name = kEdits[Pick(9)];
      auto* edit = Control<QLineEdit>(name);
      const QString text = RandomText();
      QTest::mouseClick(edit, Qt::LeftButton);
      if (Pick(3) != 0) {
        // Select all and type over it, or clear the box.
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        if (text.isEmpty()) QTest::keyClick(edit, Qt::Key_Delete);
      }
      if (Pick(8) == 0) {
        QApplication::clipboard()->setText(text + QChar(Pick(2) == 0 ? 0 : 9));
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        return QStringLiteral("paste into %1").arg(QLatin1String(name));
      }
      TypeText(edit, text);
      return QStringLiteral("type '%1' into %2").arg(text, QLatin1String(name));
    }
    if (kind < 90) {
      QTest::keyClick(KeyTarget(), Qt::Key_Escape);
      return QStringLiteral("Escape");
    }
    if (kind < 97) {
      windows_->form1.activateWindow();
      return QStringLiteral("activate the main window");
    }
    windows_->form2().close();
    return QStringLiteral("close the Instructions window");
  }

  QString Where(int event) const {
    QString where = QStringLiteral("seed %1, event %2; last events:").arg(Seed()).arg(event);
    for (const QString& e : log_) where += QStringLiteral("\n  ") + e;
    return where;
  }

 private slots:
  void tenThousandEventsKeepTheWindowRight() {
    QVERIFY(windows_->ShowMain());
    qInfo("monkey seed %u (ORVESSA_MONKEY_SEED replays another)", Seed());
    const QRegularExpression hms(QStringLiteral("^(|Error|[0-9]+h [0-9]+m [0-9]+s)$"));
    const QRegularExpression dms(QString::fromUtf8("^(|Error|-?[0-9]+\u00B0 [0-9]+' [0-9]+\")$"));
    const QRegularExpression decimal(QStringLiteral("^(|Error|-?[0-9]+\\.[0-9]{4})$"));
    auto* edit1 = Control<QLineEdit>("Edit1");
    auto* edit2 = Control<QLineEdit>("Edit2");
    auto* edit3 = Control<QLineEdit>("Edit3");
    auto* edit4 = Control<QLineEdit>("Edit4");
    auto* edit5 = Control<QLineEdit>("Edit5");
    auto* edit6 = Control<QLineEdit>("Edit6");
    auto* edit7 = Control<QLineEdit>("Edit7");
    auto* edit8 = Control<QLineEdit>("Edit8");
    auto* edit9 = Control<QLineEdit>("Edit9");
    auto* label2 = Control<QLabel>("Label2");
    auto* label6 = Control<QLabel>("Label6");
    auto* label17 = Control<QLabel>("Label17");
    auto* label18 = Control<QLabel>("Label18");
    auto* sign = Control<QLabel>("Label3");
    const char* const buttons[] = {"Button1", "Button2", "Button3", "Button4", "Button5", "Button6", "Button7"};
    std::vector<std::unique_ptr<QSignalSpy>> clicks;
    for (const char* name : buttons) {
      clicks.push_back(std::make_unique<QSignalSpy>(Control<QPushButton>(name), &QPushButton::clicked));
    }

    // The About box runs a modal loop; like a user, the monkey closes it.
    int aboutBoxes = 0;
    QTimer closer;
    connect(&closer, &QTimer::timeout, this, [this, &aboutBoxes] {
      if (!windows_->aboutform().isVisible()) return;
      ++aboutBoxes;
      windows_->aboutform().close();
    });
    closer.start(5);
    int instructionsShown = 0;

    int beeps = 0;
    int errors = 0;
    int results = 0;
    for (int event = 0; event < kEvents; ++event) {
      const QString before2 = label2->text(), before6 = label6->text(), before17 = label17->text(),
                    before18 = label18->text(), beforeSign = sign->text(), before9 = edit9->text();
      const Expected result1 = Convert([&] { return DecimalToHMS(Std(edit1->text())); }, QString());
      const Expected result2 = Convert([&] { return DecimalToDMS(Std(edit2->text())); }, QString());
      const Expected result3 = Convert(
          [&] { return HMSToDecimal(Std(edit3->text()), Std(edit4->text()), Std(edit5->text())); }, before17);
      const Expected result4 = Convert(
          [&] { return DMSToDecimal(Std(sign->text()), Std(edit6->text()), Std(edit7->text()), Std(edit8->text())); },
          before18);
      for (auto& spy : clicks) spy->clear();

      const bool instructionsBefore = windows_->form2().isVisible();
      log_.push_back(Act());
      if (log_.size() > 12) log_.pop_front();
      // Let the window repaint and run what the event posted, as the loop would.
      QCoreApplication::processEvents();

      int clicked = -1;
      for (std::size_t i = 0; i < clicks.size(); ++i) {
        if (clicks[i]->isEmpty()) continue;
        QVERIFY2(clicked < 0 && clicks[i]->size() == 1, qPrintable(Where(event) + "\nmore than one click"));
        clicked = static_cast<int>(i);
      }
      // What each control must show now.
      Expected want2{before2, false, {}}, want6{before6, false, {}}, want17{before17, false, {}},
          want18{before18, false, {}};
      QString wantSign = beforeSign, want9 = before9;
      bool wantBeep = false;
      QString wantError;
      const auto take = [&](Expected& into, const Expected& r) {
        into = r;
        wantBeep = r.beep;
        wantError = r.error;
      };
      switch (clicked) {
        case 0: take(want2, result1); break;
        case 1: take(want6, result2); break;
        case 2: take(want17, result3); break;
        case 3: take(want18, result4); break;
        case 4: want9 = QString::fromStdString(StellariumString(Std(before17), Std(before18))); break;
        case 6: wantSign = beforeSign == QLatin1String("+") ? QStringLiteral("-") : QStringLiteral("+"); break;
        default: break;
      }
      const QString where = Where(event);
      QVERIFY2(label2->text() == want2.label, qPrintable(where + "\nLabel2: " + label2->text()));
      QVERIFY2(label6->text() == want6.label, qPrintable(where + "\nLabel6: " + label6->text()));
      QVERIFY2(label17->text() == want17.label, qPrintable(where + "\nLabel17: " + label17->text()));
      QVERIFY2(label18->text() == want18.label, qPrintable(where + "\nLabel18: " + label18->text()));
      QVERIFY2(sign->text() == wantSign, qPrintable(where + "\nsign: " + sign->text()));
      QVERIFY2(edit9->text() == want9, qPrintable(where + "\nEdit9: " + edit9->text()));
      if (clicked == 5 && !want9.isEmpty()) {
        QVERIFY2(QApplication::clipboard()->text() == want9, qPrintable(where + "\nclipboard"));
      }
      QVERIFY2(recorder_->beeps.size() == beeps + (wantBeep ? 1 : 0), qPrintable(where + "\nbeep"));
      QVERIFY2(recorder_->errors.size() == errors + (wantError.isEmpty() ? 0 : 1), qPrintable(where + "\nerror box"));
      if (!wantError.isEmpty()) {
        QVERIFY2(recorder_->errors.back().text == wantError,
                 qPrintable(where + "\nerror: " + recorder_->errors.back().text));
        QVERIFY2(recorder_->errors.back().caption == QLatin1String("Orvessa"), qPrintable(where));
      }
      if (clicked >= 0 && clicked < 4 && !wantBeep && wantError.isEmpty()) ++results;
      if (!instructionsBefore && windows_->form2().isVisible()) ++instructionsShown;
      beeps = static_cast<int>(recorder_->beeps.size());
      errors = static_cast<int>(recorder_->errors.size());

      // The shapes hold whatever the model says.
      QVERIFY2(hms.match(label2->text()).hasMatch(), qPrintable(where + "\nLabel2: " + label2->text()));
      QVERIFY2(dms.match(label6->text()).hasMatch(), qPrintable(where + "\nLabel6: " + label6->text()));
      QVERIFY2(decimal.match(label17->text()).hasMatch(), qPrintable(where + "\nLabel17: " + label17->text()));
      QVERIFY2(decimal.match(label18->text()).hasMatch(), qPrintable(where + "\nLabel18: " + label18->text()));
      QVERIFY2(sign->text() == QLatin1String("+") || sign->text() == QLatin1String("-"), qPrintable(where));
      QVERIFY2(windows_->form1.isVisible(), qPrintable(where + "\nthe main window is gone"));
    }
    closer.stop();
    qInfo("monkey: %d results, %d beeps, %d error boxes, %d Instructions and %d About showings in %d events",
          results, beeps, errors, instructionsShown, aboutBoxes, kEvents);
    // A monkey whose clicks and keys stop landing changes nothing, and
    // every check above would hold; these floors would not.
    QVERIFY2(results >= kFloorResults, qPrintable(QStringLiteral("only %1 conversions").arg(results)));
    QVERIFY2(beeps >= kFloorBeeps, qPrintable(QStringLiteral("only %1 beeps").arg(beeps)));
    QVERIFY2(errors >= kFloorErrors, qPrintable(QStringLiteral("only %1 error boxes").arg(errors)));
    QVERIFY2(instructionsShown >= kFloorWindows,
             qPrintable(QStringLiteral("the Instructions window shown only %1 times").arg(instructionsShown)));
    QVERIFY2(aboutBoxes >= kFloorWindows, qPrintable(QStringLiteral("the About box open only %1 times").arg(aboutBoxes)));

    // Still usable: the window comes back to the front and converts.
    windows_->form2().close();
    windows_->form1.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&windows_->form1));
    edit1->clear();
    QTest::mouseClick(edit1, Qt::LeftButton);
    TypeText(edit1, QStringLiteral("123.456"));
    QTest::mouseClick(Control<QPushButton>("Button1"), Qt::LeftButton);
    QCOMPARE(label2->text(), QStringLiteral("8h 13m 49s"));
    const QString signBefore = sign->text();
    QTest::mouseClick(Control<QPushButton>("Button7"), Qt::LeftButton);
    QVERIFY(sign->text() != signBefore);
  }
};

ORVESSA_TEST_MAIN(WindowMonkeyTest)
#include "window_monkey_test.moc"
