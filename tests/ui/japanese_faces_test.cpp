// The main window under a Japanese locale (LC_ALL=ja_JP.UTF-8, set by ctest)
// with a Japanese face installed: Latin text keeps the faces it has at a C
// locale, as fontconfig's own fc-match names them, the headings their bold.
#include <QFontInfo>
#include <QLabel>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QTest>

#include "tests/ui/window_fixture.h"

using namespace orvessa;
using namespace orvessa::testing;

namespace {

// fc-match's family for `face` at a C locale, or "" without fc-match.
QString FaceAtCLocale(const QString& face) {
  QProcess match;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG", "FC_LANG", "LANGUAGE"}) environment.remove(QLatin1String(name));
  environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
  match.setProcessEnvironment(environment);
  match.start(QStringLiteral("fc-match"), {QStringLiteral("-f"), QStringLiteral("%{family[0]}"), face});
  if (!match.waitForFinished(10000) || match.exitCode() != 0) return {};
  return QString::fromUtf8(match.readAllStandardOutput()).trimmed();
}

bool JapaneseFaceInstalled() {
  QProcess list;
  list.start(QStringLiteral("fc-list"), {QStringLiteral(":lang=ja"), QStringLiteral("family")});
  return list.waitForFinished(10000) && !list.readAllStandardOutput().trimmed().isEmpty();
}

}  // namespace

class JapaneseFacesTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    if (FaceAtCLocale(QStringLiteral("MS Sans Serif")).isEmpty()) QSKIP("no fc-match (fontconfig) here");
    if (!JapaneseFaceInstalled()) QSKIP("no Japanese face installed (fonts-ipafont-gothic)");
  }

  void latinFacesAsAtTheCLocale_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("face");
    QTest::addColumn<bool>("bold");
    QTest::newRow("heading RA") << "Label7" << "MS Sans Serif" << true;
    QTest::newRow("subtitle, the window font") << "Label1" << "MS Sans Serif" << false;
    QTest::newRow("Result button") << "Button3" << "System" << true;
    QTest::newRow("hours box") << "Edit3" << "System" << true;
  }
  void latinFacesAsAtTheCLocale() {
    QFETCH(QString, control);
    QFETCH(QString, face);
    QFETCH(bool, bold);
    Windows windows;
    QVERIFY(windows.ShowMain());
    const QFontInfo shown(windows.Control<QWidget>(qPrintable(control))->font());
    QCOMPARE(shown.family(), FaceAtCLocale(face));
    QCOMPARE(shown.bold(), bold);
  }

  // Each label at the size Qt's own label gives its text in the faces of
  // this locale (the Latin face first, the Japanese one after it), as at a
  // C locale: the window measures the texts itself while it builds.
  void labelsTakeTheSizeOfTheirText() {
    Windows windows;
    QVERIFY(windows.ShowMain());
    for (const char* name : {"Label7", "Label1", "Label10", "Label11", "Label3", "Label2"}) {
      auto* label = windows.Control<QLabel>(name);
      QVERIFY2(label->size() == label->sizeHint(),
               qPrintable(QStringLiteral("%1 is %2 x %3, its text %4 x %5")
                              .arg(QLatin1String(name))
                              .arg(label->width())
                              .arg(label->height())
                              .arg(label->sizeHint().width())
                              .arg(label->sizeHint().height())));
    }
  }
};

ORVESSA_TEST_MAIN(JapaneseFacesTest)
#include "japanese_faces_test.moc"
