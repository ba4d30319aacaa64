// What a screen reader is told of the windows, read in the process through
// QAccessible: every edit box named for what it holds, each Result button
// for its panel, the panels as named groups, the result labels by their
// purpose and their text, the sign that Toggle Sign has set, and the two
// secondary windows as dialogs; the captions on the screen stay as they are.
// tests/ui/read_accessibility_tree.py reads the same through AT-SPI.
#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "tests/ui/window_fixture.h"

using namespace orvessa;
using namespace orvessa::testing;

namespace {

QAccessibleInterface* Of(QObject* object) {
  QAccessibleInterface* interface = QAccessible::queryAccessibleInterface(object);
  if (!interface) qFatal("no accessible interface for %s", qPrintable(object->objectName()));
  return interface;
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
    if (!instructions) {
      QAccessibleInterface* panel = Of(FindControl<QWidget>(window, "Panel1"));
      QCOMPARE(panel->role(), QAccessible::Grouping);
      QCOMPARE(panel->text(QAccessible::Name), QStringLiteral("About Orvessa"));
    }
  }
};

ORVESSA_TEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
