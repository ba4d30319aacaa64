// What a screen reader is told of the windows, read in the process through
// QAccessible: every edit box named for what it holds, each Result button
// for its panel, the panels as named groups, the result labels by their
// purpose and their text, the sign that Toggle Sign has set, and the two
// secondary windows as dialogs; the captions on the screen stay as they are.
// tests/ui/read_accessibility_tree.py reads the same through AT-SPI.
#include <QAccessible>
#include <QApplication>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "ui/error_display.h"

#include "tests/ui/window_fixture.h"
#include "ui/text_length_limit.h"

using namespace orvessa;
using namespace orvessa::testing;

namespace {

QAccessibleInterface* Of(QObject* object) {
  QAccessibleInterface* interface = QAccessible::queryAccessibleInterface(object);
  if (!interface) qFatal("no accessible interface for %s", qPrintable(object->objectName()));
  return interface;
}

// What a screen reader's "press" does: the control's first action.
void Press(QAccessibleInterface* control) {
  QAccessibleActionInterface* actions = control->actionInterface();
  if (!actions || actions->actionNames().isEmpty()) qFatal("%s has no action", qPrintable(control->text(QAccessible::Name)));
  actions->doAction(actions->actionNames().constFirst());
}

// The menu bar's item with the name, as a screen reader sees it.
QAccessibleInterface* MenuItem(QMenuBar* bar, const QString& name) {
  QAccessibleInterface* menu = Of(bar);
  for (int i = 0; i < menu->childCount(); ++i) {
    if (menu->child(i)->text(QAccessible::Name) == name) return menu->child(i);
  }
  qFatal("no menu item %s", qPrintable(name));
}

}  // namespace

class AccessibilityTest : public WindowsTestCase {
  Q_OBJECT

 private slots:
  void mainWindowControls_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");  // what the screen shows; empty for boxes
    const int edit = QAccessible::EditableText, button = QAccessible::Button, group = QAccessible::Grouping,
              text = QAccessible::StaticText;
    QTest::newRow("Edit1") << "Edit1" << edit << "Right ascension in decimal degrees" << "";
    QTest::newRow("Edit3") << "Edit3" << edit << "Hours" << "";
    QTest::newRow("Edit4") << "Edit4" << edit << "Minutes" << "";
    QTest::newRow("Edit5") << "Edit5" << edit << "Seconds" << "";
    QTest::newRow("Edit2") << "Edit2" << edit << "Declination in decimal degrees" << "";
    QTest::newRow("Edit6") << "Edit6" << edit << "Degrees" << "";
    QTest::newRow("Edit7") << "Edit7" << edit << "Arcminutes" << "";
    QTest::newRow("Edit8") << "Edit8" << edit << "Arcseconds" << "";
    QTest::newRow("Edit9") << "Edit9" << edit << "Texture corner string" << "";
    QTest::newRow("Button1") << "Button1" << button << "Result, Decimal to H M S" << "Result";
    QTest::newRow("Button2") << "Button2" << button << "Result, Decimal to D M S" << "Result";
    QTest::newRow("Button3") << "Button3" << button << "Result, H M S to Decimal" << "Result";
    QTest::newRow("Button4") << "Button4" << button << "Result, D M S to Decimal" << "Result";
    QTest::newRow("Button7") << "Button7" << button << "Toggle Sign" << "Toggle Sign";
    QTest::newRow("Panel1") << "Panel1" << group << "Decimal to H M S" << "";
    QTest::newRow("Panel2") << "Panel2" << group << "Decimal to D M S" << "";
    QTest::newRow("Panel3") << "Panel3" << group << "H M S to Decimal" << "";
    QTest::newRow("Panel4") << "Panel4" << group << "D M S to Decimal" << "";
    QTest::newRow("Label2, empty") << "Label2" << text << "Decimal to H M S result" << "";
    QTest::newRow("Label6, empty") << "Label6" << text << "Decimal to D M S result" << "";
    QTest::newRow("Label17, empty") << "Label17" << text << "H M S to Decimal result" << "";
    QTest::newRow("Label18, empty") << "Label18" << text << "D M S to Decimal result" << "";
    QTest::newRow("Label3, the sign") << "Label3" << text << "Declination sign: +" << "+";
  }

  void mainWindowControls() {
    QFETCH(QString, control);
    QFETCH(int, role);
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QVERIFY(windows_->ShowMain());
    QWidget* widget = Control<QWidget>(qPrintable(control));
    QAccessibleInterface* spoken = Of(widget);
    QCOMPARE(int(spoken->role()), role);
    QCOMPARE(spoken->text(QAccessible::Name), name);
    if (auto* button = qobject_cast<QPushButton*>(widget)) QCOMPARE(button->text(), caption);
    if (auto* label = qobject_cast<QLabel*>(widget)) QCOMPARE(label->text(), caption);
  }

  // The result labels are heard with the text they show, the sign with the
  // sign it holds, and Toggle Sign tells the sign it has set.
  void spokenTextsFollowTheWindow() {
    QVERIFY(windows_->ShowMain());
    Control<QLineEdit>("Edit1")->setText(QStringLiteral("123.456"));
    QTest::mouseClick(Control<QPushButton>("Button1"), Qt::LeftButton);
    QCOMPARE(Of(Control<QLabel>("Label2"))->text(QAccessible::Name),
             QStringLiteral("Decimal to H M S result: 8h 13m 49s"));
    auto* toggle = Control<QPushButton>("Button7");
    QCOMPARE(Of(toggle)->text(QAccessible::Description), QStringLiteral("Declination sign: +"));
    QTest::mouseClick(toggle, Qt::LeftButton);
    QCOMPARE(Of(toggle)->text(QAccessible::Description), QStringLiteral("Declination sign: -"));
    QCOMPARE(Of(Control<QLabel>("Label3"))->text(QAccessible::Name), QStringLiteral("Declination sign: -"));
    QTest::mouseClick(toggle, Qt::LeftButton);
    QCOMPARE(Of(toggle)->text(QAccessible::Description), QStringLiteral("Declination sign: +"));
  }

  // While a modal box is open, a screen reader's actions on the windows
  // behind it (a button's press, a menu command) run no handler, as clicks
  // and keys do not; the box's own OK still works.
  void modalBoxesHoldBackActions_data() {
    QTest::addColumn<bool>("errorBox");
    QTest::newRow("error box") << true;
    QTest::newRow("About box") << false;
  }

  void modalBoxesHoldBackActions() {
    QFETCH(bool, errorBox);
    QVERIFY(windows_->ShowMain());
    windows_->form1.Instructions1Click(nullptr);
    QVERIFY(windows_->form2().isVisible());
    auto* bar = windows_->form1.findChild<QMenuBar*>(QStringLiteral("MainMenu1"));
    auto* sign = Control<QLabel>("Label3");
    Control<QLineEdit>("Edit3")->setText(QStringLiteral("1"));
    bool acted = false;
    auto act = [&] {
      acted = true;
      windows_->form2().move(windows_->form2().pos() + QPoint(37, 0));
      const QPoint instructionsAt = windows_->form2().pos();
      // Each press reaches its control (a button's after a short animation).
      for (QPushButton* button : {Control<QPushButton>("Button7"), Control<QPushButton>("Button3"),
                                  FindControl<QPushButton>(&windows_->form2(), "BitBtn1")}) {
        QSignalSpy clicked(button, &QPushButton::clicked);
        Press(Of(button));
        QVERIFY(clicked.count() == 1 || clicked.wait());
      }
      for (const char* command : {"Instructions1", "About1"}) {
        auto* action = windows_->form1.findChild<QAction*>(QLatin1String(command));
        QSignalSpy triggered(action, &QAction::triggered);
        Press(MenuItem(bar, action->text().remove(QLatin1Char('&'))));
        QVERIFY(triggered.count() == 1 || triggered.wait());
      }
      // A screen reader's edits do not reach a box either.
      QAccessibleInterface* hours = Of(Control<QLineEdit>("Edit3"));
      QVERIFY(hours->editableTextInterface());
      hours->editableTextInterface()->replaceText(0, 1, QStringLiteral("99"));
      hours->editableTextInterface()->insertText(0, QStringLiteral("7"));
      hours->setText(QAccessible::Value, QStringLiteral("98"));
      QCOMPARE(Control<QLineEdit>("Edit3")->text(), QStringLiteral("1"));
      QCOMPARE(sign->text(), QStringLiteral("+"));
      QCOMPARE(Control<QLabel>("Label17")->text(), QString());
      QCOMPARE(windows_->form2().pos(), instructionsAt);
      QVERIFY(windows_->form2().isVisible());
      QCOMPARE(recorder_->errors.size(), 0);
      QVERIFY(errorBox || windows_->aboutform().isVisible());
    };
    if (errorBox) {
      // The real box, opened by a failing conversion.
      Application::Instance()->SetErrorDisplay([](const QString& caption, const QString& text) {
        ShowErrorBox(caption, text);
      });
      Control<QLineEdit>("Edit4")->setText(QStringLiteral("x"));
      QTimer poll;
      connect(&poll, &QTimer::timeout, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || acted) return;
        auto closeBox = qScopeGuard([box] { Press(Of(box->button(QMessageBox::Ok))); });
        act();
      });
      poll.start(10);
      QTest::mouseClick(Control<QPushButton>("Button3"), Qt::LeftButton);
      poll.stop();
      Application::Instance()->SetErrorDisplay([this](const QString& caption, const QString& text) {
        recorder_->errors << ErrorBox{caption, text};
      });
    } else {
      WhenModal(&windows_->aboutform(), [&] {
        act();
        Press(Of(FindControl<QPushButton>(&windows_->aboutform(), "BitBtn1")));
      });
      windows_->form1.About1Click(nullptr);
      QVERIFY(windows_->aboutform().isHidden());
    }
    QVERIFY(acted);
    // Once the box is gone, the same press works.
    Press(Of(Control<QPushButton>("Button7")));
    QTRY_COMPARE(sign->text(), QStringLiteral("-"));
  }

  // Enter on a Result button or on Toggle Sign: the new result or sign is
  // given to the pressed button as its description, which a screen reader
  // speaks when it changes on the control with the focus (x11_session.sh
  // hears the change itself through AT-SPI).
  void changesAreAnnounced() {
    QVERIFY(windows_->ShowMain());
    Control<QLineEdit>("Edit3")->setText(QStringLiteral("8"));
    Control<QLineEdit>("Edit4")->setText(QStringLiteral("13"));
    Control<QLineEdit>("Edit5")->setText(QStringLiteral("49"));
    Control<QLineEdit>("Edit6")->setText(QStringLiteral("95"));
    const struct {
      const char* button;
      const char* told;
    } presses[] = {
        {"Button3", "H M S to Decimal result: 123.4542"},
        {"Button7", "Declination sign: -"},
        {"Button4", "D M S to Decimal result: Error"},
        {"Button7", "Declination sign: +"},
    };
    for (const auto& press : presses) {
      auto* button = Control<QPushButton>(press.button);
      button->setFocus(Qt::TabFocusReason);
      QTest::keyClick(button, Qt::Key_Return);
      QCOMPARE(Of(button)->text(QAccessible::Description), QString::fromLatin1(press.told));
    }
  }

  // A screen reader's edits keep the boxes' length limit, as a paste does:
  // what goes past it is cut, with the beep; edits within it work as typed.
  void screenReaderEditsKeepTheLimit() {
    QVERIFY(windows_->ShowMain());
    auto* box = Control<QLineEdit>("Edit3");
    QAccessibleInterface* edit = Of(box);
    QVERIFY(edit->editableTextInterface());
    const struct {
      const char* edge;
      qsizetype held;     // digits in the box before
      int start, end;     // the range replaced
      qsizetype given;    // digits given
      qsizetype after;    // digits in the box after
      bool beep;
    } cases[] = {
        {"within the limit", 3, 0, 3, 5, 5, false},
        {"5,000,000 into an empty box", 0, 0, 0, 5'000'000, kLongestEditText, true},
        {"one more into a full box", kLongestEditText, int(kLongestEditText), int(kLongestEditText), 1, kLongestEditText, true},
        {"replacing a full box", kLongestEditText, 0, int(kLongestEditText), 2, 2, false},
    };
    for (const auto& edit_case : cases) {
      box->setText(QString(edit_case.held, u'1'));
      const qsizetype beeps = recorder_->beeps.size();
      edit->editableTextInterface()->replaceText(edit_case.start, edit_case.end, QString(edit_case.given, u'5'));
      QVERIFY2(box->text().size() == edit_case.after, edit_case.edge);
      QVERIFY2((recorder_->beeps.size() > beeps) == edit_case.beep, edit_case.edge);
    }
    // Setting the value as a whole goes the same way.
    box->clear();
    edit->setText(QAccessible::Value, QString(kLongestEditText + 9, u'5'));
    QCOMPARE(box->text().size(), kLongestEditText);
    edit->setText(QAccessible::Value, QStringLiteral("8"));
    QCOMPARE(box->text(), QStringLiteral("8"));
    box->clear();
  }

  // The texture corner box is read-only text, not editable text as well;
  // its text reads as the box shows it. The other boxes stay editable.
  void cornerBoxIsReadOnlyText() {
    QVERIFY(windows_->ShowMain());
    QTest::mouseClick(Control<QPushButton>("Button5"), Qt::LeftButton);
    QAccessibleInterface* corner = Of(Control<QLineEdit>("Edit9"));
    QVERIFY(corner->state().readOnly);
    QVERIFY(!corner->state().editable);
    QCOMPARE(corner->role(), QAccessible::EditableText);
    QCOMPARE(corner->text(QAccessible::Name), QStringLiteral("Texture corner string"));
    QVERIFY(corner->textInterface());
    QCOMPARE(corner->textInterface()->text(0, corner->textInterface()->characterCount()), QStringLiteral(", "));
    QCOMPARE(corner->text(QAccessible::Value), QStringLiteral(", "));
    QVERIFY(!corner->editableTextInterface());
    QAccessibleInterface* hours = Of(Control<QLineEdit>("Edit3"));
    QVERIFY(hours->state().editable && !hours->state().readOnly);
  }

  void secondaryWindowsAreDialogs_data() {
    QTest::addColumn<bool>("instructions");
    QTest::addColumn<QString>("name");
    QTest::newRow("Instructions window") << true << "Instructions";
    QTest::newRow("About box") << false << "About";
  }

  void secondaryWindowsAreDialogs() {
    QFETCH(bool, instructions);
    QFETCH(QString, name);
    QWidget* window = instructions ? static_cast<QWidget*>(&windows_->form2()) : &windows_->aboutform();
    QCOMPARE(Of(window)->role(), QAccessible::Dialog);
    QCOMPARE(Of(window)->text(QAccessible::Name), name);
    QCOMPARE(window->windowTitle(), name);
    if (instructions) {
      // The help text is spoken with the window and reached with Tab from OK.
      const QString told = Of(window)->text(QAccessible::Description);
      for (const char* line : TForm2::HelpLines()) QVERIFY2(told.contains(QString::fromLatin1(line).simplified()), line);
      QVERIFY(windows_->ShowMain());
      windows_->form1.Instructions1Click(nullptr);
      QVERIFY(WaitForFocus(window));
      auto* ok = FindControl<QWidget>(window, "BitBtn1");
      auto* text = FindControl<QWidget>(window, "Memo1");
      QCOMPARE(QApplication::focusWidget(), ok);
      QTest::keyClick(ok, Qt::Key_Tab);
      QCOMPARE(QApplication::focusWidget(), text);
      QCOMPARE(Of(text)->text(QAccessible::Name), QStringLiteral("Help text"));
      QTest::keyClick(text, Qt::Key_Tab);
      QCOMPARE(QApplication::focusWidget(), ok);
      QTest::keyClick(ok, Qt::Key_Return);
      QVERIFY(window->isHidden());
    } else {
      // "Orvessa" and the version on the focused OK; the two lines on the
      // distribution not, since a screen reader reads those with the box
      // (screen_reader_session.sh hears each line once), nor on the box.
      const QString told = Of(FindControl<QWidget>(window, "BitBtn1"))->text(QAccessible::Description);
      for (const char* name : {"Label1", "Label2"}) {
        QVERIFY2(told.contains(FindControl<QLabel>(window, name)->text()), name);
      }
      for (const char* name : {"Label3", "Label4"}) {
        QVERIFY2(!told.contains(FindControl<QLabel>(window, name)->text()), name);
      }
      QVERIFY(Of(window)->text(QAccessible::Description).isEmpty());
      auto* panel_widget = FindControl<QWidget>(window, "Panel1");
      QAccessibleInterface* panel = Of(panel_widget);
      QCOMPARE(panel->role(), QAccessible::Grouping);
      QCOMPARE(panel->text(QAccessible::Name), QStringLiteral("About Orvessa"));
      // With a Texture command in the menu, the box tells the three ways to
      // the Texture entry window: shown as the panel's tool tip, heard on
      // OK, and not a second time as the panel's description.
      if (windows_->form1.findChild<QAction*>(QStringLiteral("Texture1"))) {
        for (const char* way : {"Texture entry window", "Texture\u2026 (Alt+T)", "dropped", "orvessa FILE"}) {
          const QString part = QString::fromUtf8(way);
          QVERIFY2(told.contains(part), way);
          QVERIFY2(panel_widget->toolTip().contains(part), way);
        }
        QVERIFY(panel->text(QAccessible::Description).isEmpty());
      } else {
        QVERIFY(!told.contains(QStringLiteral("Texture")));
      }
    }
  }
};

ORVESSA_TEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
