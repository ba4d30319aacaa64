// The main window under a German locale (LC_ALL=de_DE.UTF-8, set by ctest):
// numbers are read and written with a decimal comma.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "core/number_text.h"
#include "tests/ui/window_fixture.h"

using namespace orvessa;
using namespace orvessa::testing;

// Runs the main window with a comma as the decimal separator and checks what the user meets: input
// boxes, result labels, the error text and the corner string. The data rows go through one routine
// that fills boxes, clicks a button and compares the label and the recorded errors. The separator
// test comes first, so a run without the German locale fails there, before the rows that depend on
// it.
class LocaleTest : public QObject {
  Q_OBJECT

 private slots:
  void separatorFromEnvironment() { QCOMPARE(Application::Numbers().decimalSeparator, ','); }

  void conversions_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("error");
    // 1,5 degrees is 1.5 / 15 = 0.1 hours, which is 6 minutes.
    QTest::newRow("reads a decimal comma") << "Button1" << QStringList{"Edit1"} << QStringList{"1,5"} << "Label2"
                                           << "0h 6m 0s" << "";
    // 12 + 30/60 + 0/3600 = 12.5, written with four decimals.
    QTest::newRow("writes a decimal comma") << "Button4" << QStringList{"Edit6", "Edit7", "Edit8"}
                                            << QStringList{"12", "30", "0"} << "Label18" << "12,5000" << "";
    QTest::newRow("a point is no separator now") << "Button3" << QStringList{"Edit3", "Edit4", "Edit5"}
                                                 << QStringList{"1.5", "0", "0"} << "Label17" << ""
                                                 << "'1.5' is not a valid floating point value.";
  }

  void conversions() {
    QFETCH(QString, button);
    QFETCH(QStringList, boxes);
    QFETCH(QStringList, inputs);
    QFETCH(QString, label);
    QFETCH(QString, result);
    QFETCH(QString, error);
    Windows windows;
    Recorder recorder;
    QVERIFY(windows.ShowMain());
    // Box names and inputs are paired by index, so a row needs as many inputs as boxes.
    for (int i = 0; i < boxes.size(); ++i) windows.Control<QLineEdit>(qPrintable(boxes[i]))->setText(inputs[i]);
    QTest::mouseClick(windows.Control<QPushButton>(qPrintable(button)), Qt::LeftButton);
    QCOMPARE(windows.Control<QLabel>(qPrintable(label))->text(), result);
    QCOMPARE(recorder.errors.size(), error.isEmpty() ? 0 : 1);
    // The size comparison above returns on failure, so errors[0] exists here.
    if (!error.isEmpty()) QCOMPARE(recorder.errors[0].text, error);
  }

  // The labels keep the comma; the string for textures.json, which is JSON,
  // has points, or "12,5000, -45,5000" would read there as four numbers.
  void cornerStringHasPoints() {
    Windows windows;
    QVERIFY(windows.ShowMain());
    const QStringList ra{"12", "30", "0"}, dec{"45", "30", "0"};
    for (int i = 0; i < 3; ++i) {
      windows.Control<QLineEdit>(qPrintable(QString("Edit%1").arg(3 + i)))->setText(ra[i]);
      windows.Control<QLineEdit>(qPrintable(QString("Edit%1").arg(6 + i)))->setText(dec[i]);
    }
    // The sign has to be toggled before Button4, which puts it into its result; Button5 comes last
    // because it joins the two finished labels.
    QTest::mouseClick(windows.Control<QPushButton>("Button7"), Qt::LeftButton);
    QTest::mouseClick(windows.Control<QPushButton>("Button3"), Qt::LeftButton);
    QTest::mouseClick(windows.Control<QPushButton>("Button4"), Qt::LeftButton);
    // (12 + 30/60) * 15 = 187.5.
    QCOMPARE(windows.Control<QLabel>("Label17")->text(), QString("187,5000"));
    QCOMPARE(windows.Control<QLabel>("Label18")->text(), QString("-45,5000"));
    QTest::mouseClick(windows.Control<QPushButton>("Button5"), Qt::LeftButton);
    QCOMPARE(windows.Control<QLineEdit>("Edit9")->text(), QString("187.5000, -45.5000"));
  }
};

ORVESSA_TEST_MAIN(LocaleTest)
#include "locale_test.moc"
