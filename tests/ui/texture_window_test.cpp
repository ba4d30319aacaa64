// The Texture entry window on Qt's offscreen platform: plate solutions
// dropped on the main window (and only those), the corners in H M S, D M S
// and degrees for both parities, the entry, Copy, "Add to textures.json…"
// through its file dialog, the error box for a bad file, the frame, the
// Tab cycle, Enter and Escape, and what a screen reader hears.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScopeGuard>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <functional>
#include <numbers>

#include "tests/ui/drag_and_drop.h"
#include "tests/ui/window_fixture.h"
#include "ui/plate_solution_drop.h"
#include "ui/push_button.h"
#include "ui/solve_window.h"
#include "ui/texture_job.h"
#include "ui/texture_window.h"

using namespace orvessa;
using namespace orvessa::testing;

namespace {

// A 240 x 120 picture solved as astrometry.net solves a PNG (rows from the
// top), TAN centred on RA 90, DEC 0. The scales put the left and right
// edges exactly 0.5 degrees from the centre in RA, and the top and bottom
// edges at tan(0.25 deg) on the tangent plane: from the gnomonic inverse
// at DEC 0, dec = atan(tan 0.25 / sqrt(1 + tan^2 0.5)) = 0.2499905 deg.
constexpr int kWidth = 240, kHeight = 120;
double Degrees(double radians) { return radians * 180 / std::numbers::pi; }
double Radians(double degrees) { return degrees * std::numbers::pi / 180; }

QByteArray Card(const char* key, const QByteArray& value) {
  QByteArray card = QByteArray(key).leftJustified(8, ' ') + "= " + value.rightJustified(20, ' ');
  return card.leftJustified(80, ' ', true);
}
QByteArray Number(double v) { return QByteArray::number(v, 'g', 17); }

// A header-only FITS file as astrometry.net writes it; `mirrored` solves
// the other parity (the picture flipped left-right).
QByteArray SolutionFile(bool mirrored) {
  const double xScale = Degrees(std::tan(Radians(0.5))) / (kWidth / 2);
  const double yScale = Degrees(std::tan(Radians(0.25))) / (kHeight / 2);
  QByteArray cards;
  cards += Card("SIMPLE", "T") + Card("BITPIX", "8") + Card("NAXIS", "0") + Card("EXTEND", "T");
  cards += Card("WCSAXES", "2") + Card("CTYPE1", "'RA---TAN'") + Card("CTYPE2", "'DEC--TAN'");
  cards += Card("RADESYS", "'ICRS'") + Card("EQUINOX", "2000.0");
  cards += Card("CRVAL1", "90.0") + Card("CRVAL2", "0.0");
  cards += Card("CRPIX1", Number(kWidth / 2 + 0.5)) + Card("CRPIX2", Number(kHeight / 2 + 0.5));
  // Column numbers grow west on a picture of the usual parity; rows grow south.
  cards += Card("CD1_1", Number(mirrored ? xScale : -xScale)) + Card("CD1_2", "0.0");
  cards += Card("CD2_1", "0.0") + Card("CD2_2", Number(-yScale));
  cards += Card("IMAGEW", QByteArray::number(kWidth)) + Card("IMAGEH", QByteArray::number(kHeight));
  cards += QByteArray("END").leftJustified(80, ' ');
  return cards.leftJustified((cards.size() + 2879) / 2880 * 2880, ' ');
}

// A corner row as the window must show it: H M S, D M S, degrees, degrees.
struct CornerRow {
  const char* hms;
  const char* dms;
  const char* ra;
  const char* dec;
};
// Bottom left, bottom right, top right, top left of the picture; east is
// left on the sky, so the usual parity puts RA 90.5 on the left.
constexpr CornerRow kUsual[4] = {{"6h 2m 0s", "-0° 15' 0\"", "90.5000", "-0.2500"},
                                 {"5h 58m 0s", "-0° 15' 0\"", "89.5000", "-0.2500"},
                                 {"5h 58m 0s", "0° 15' 0\"", "89.5000", "0.2500"},
                                 {"6h 2m 0s", "0° 15' 0\"", "90.5000", "0.2500"}};
constexpr CornerRow kMirrored[4] = {{"5h 58m 0s", "-0° 15' 0\"", "89.5000", "-0.2500"},
                                    {"6h 2m 0s", "-0° 15' 0\"", "90.5000", "-0.2500"},
                                    {"6h 2m 0s", "0° 15' 0\"", "90.5000", "0.2500"},
                                    {"5h 58m 0s", "0° 15' 0\"", "89.5000", "0.2500"}};

QMimeData* UrlsOf(const QStringList& files) {
  auto* data = new QMimeData;
  QList<QUrl> urls;
  for (const QString& file : files) urls << QUrl::fromLocalFile(file);
  data->setUrls(urls);
  return data;
}


// Answers the next file dialog with `file` from inside its modal loop;
// `opened_in` gets the folder the dialog opened in.
void WhenFileDialog(const QString& file, QString* opened_in = nullptr) {
  auto poll = std::make_shared<std::function<void(int)>>();
  *poll = [file, opened_in, poll](int tries_left) {
    if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
      if (opened_in) *opened_in = dialog->directory().absolutePath();
      dialog->selectFile(file);
      static_cast<QDialog*>(dialog)->accept();  // QFileDialog::accept, as its Save button
      *poll = nullptr;
    } else if (tries_left > 0) {
      QTimer::singleShot(10, [poll, tries_left] { if (*poll) (*poll)(tries_left - 1); });
    } else {
      qWarning("WhenFileDialog: no file dialog came");
      *poll = nullptr;
    }
  };
  QTimer::singleShot(0, [poll] { if (*poll) (*poll)(500); });
}

// How long a run of orvessa-texture may take on a loaded machine; the
// window's own limit is longer.
constexpr int kJobMilliseconds = 30000;

// The helper the window runs, and what the stand-in does, for one test.
class ToolEnvironment {
 public:
  ToolEnvironment(const QByteArray& tool, const QByteArray& does, const QByteArray& answer = {})
      : saved_(qgetenv("ORVESSA_TEXTURE_TOOL")) {
    qputenv("ORVESSA_TEXTURE_TOOL", tool);
    qputenv("ORVESSA_FAKE_TOOL", does);
    qputenv("ORVESSA_FAKE_ANSWER", answer);
  }
  ~ToolEnvironment() {
    qputenv("ORVESSA_TEXTURE_TOOL", saved_);
    qunsetenv("ORVESSA_FAKE_TOOL");
    qunsetenv("ORVESSA_FAKE_ANSWER");
    qunsetenv("ORVESSA_FAKE_PID_FILE");
  }
  ToolEnvironment(const ToolEnvironment&) = delete;
  ToolEnvironment& operator=(const ToolEnvironment&) = delete;

 private:
  QByteArray saved_;
};

// Whether the process `pid` is gone (reaped, not even a zombie).
bool Gone(qint64 pid) { return ::kill(static_cast<pid_t>(pid), 0) == -1 && errno == ESRCH; }

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class TextureWindowTest : public WindowsTestCase {
  Q_OBJECT

 private:
  QTemporaryDir folder_;

  QString Write(const QString& name, const QByteArray& bytes) {
    const QString path = folder_.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) qFatal("cannot write %s", qPrintable(path));
    return path;
  }
  QString Picture(const QString& name, QSize size = QSize(kWidth, kHeight)) {
    const QString path = folder_.filePath(name);
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::darkGray);
    if (!picture.save(path)) qFatal("cannot write %s", qPrintable(path));
    return path;
  }
  PlateSolutionDrop* Drop() { return windows_->form1.findChild<PlateSolutionDrop*>(); }
  TTextureform* Window() { return Drop()->TextureWindow(); }
  template <class T>
  T* Of(const char* name) { return FindControl<T>(Window(), name); }

  // Drops the files on the main window and waits for the Texture entry window.
  bool Open(const QStringList& files, QWidget* target = nullptr) {
    std::unique_ptr<QMimeData> data(UrlsOf(files));
    if (!DragAndDrop(target ? target : &windows_->form1, data.get())) return false;
    return QTest::qWaitFor([this] { return Window() && Window()->isVisible(); });
  }
  QJsonObject Entry() { return QJsonDocument::fromJson(Of<QPlainTextEdit>("Memo1")->toPlainText().toUtf8()).object(); }

 private slots:
  void initTestCase() { QVERIFY(folder_.isValid()); }

  void dropShowsCornersAndEntry_data() {
    QTest::addColumn<bool>("mirrored");
    QTest::newRow("usual parity") << false;
    QTest::newRow("mirrored picture") << true;
  }
  void dropShowsCornersAndEntry() {
    QFETCH(bool, mirrored);
    const QString solution = Write(QStringLiteral("f.wcs"), SolutionFile(mirrored));
    Picture(QStringLiteral("f.png"));
    QVERIFY(windows_->ShowMain());
    const QSize mainSize = windows_->form1.size();
    const int menuCommands = windows_->form1.menuBar()->actions().size();
    QVERIFY(Open({solution}));

    QVERIFY(WaitForFocus(Window()));
    QCOMPARE(Of<QLabel>("Label2")->text(), QDir::toNativeSeparators(solution));
    const CornerRow* expected = mirrored ? kMirrored : kUsual;
    for (int row = 0; row < 4; ++row) {
      const char* texts[4] = {expected[row].hms, expected[row].dms, expected[row].ra, expected[row].dec};
      for (int column = 0; column < 4; ++column) {
        const QByteArray box = "Edit" + QByteArray::number(row * 4 + column + 1);
        QCOMPARE(Of<QLineEdit>(box.constData())->text(), QString::fromUtf8(texts[column]));
        QVERIFY(Of<QLineEdit>(box.constData())->isReadOnly());
      }
    }
    QCOMPARE(Of<QLabel>("Label12")->text().contains(QLatin1String("Mirrored")), mirrored);

    // The same sky polygon, counterclockwise, for both; the mirror is in the texture.
    const QJsonObject entry = Entry();
    QCOMPARE(entry.value(QLatin1String("imageUrl")).toString(), QStringLiteral("f.png"));
    const QJsonArray polygon = entry.value(QLatin1String("worldCoords")).toArray().at(0).toArray();
    const double sky[4][2] = {{90.5, -0.25}, {89.5, -0.25}, {89.5, 0.25}, {90.5, 0.25}};
    QCOMPARE(polygon.size(), 4);
    for (int i = 0; i < 4; ++i) {
      QCOMPARE(polygon.at(i).toArray().at(0).toDouble(), sky[i][0]);
      QCOMPARE(polygon.at(i).toArray().at(1).toDouble(), sky[i][1]);
    }
    const QJsonArray texture = entry.value(QLatin1String("textureCoords")).toArray().at(0).toArray();
    const int usualU[4] = {0, 1, 1, 0};
    for (int i = 0; i < 4; ++i) QCOMPARE(texture.at(i).toArray().at(0).toInt(), mirrored ? 1 - usualU[i] : usualU[i]);
    QVERIFY(entry.contains(QLatin1String("minResolution")));

    // Nothing of the main window changed.
    QCOMPARE(windows_->form1.size(), mainSize);
    QCOMPARE(windows_->form1.menuBar()->actions().size(), menuCommands);
    QVERIFY(recorder_->errors.isEmpty());
    SaveScreenshot(Window(), mirrored ? QStringLiteral("texture_window_mirrored.png") : QStringLiteral("texture_window.png"));
  }

  // Only plate solutions are taken; a drag of text onto an edit box still
  // drops the text, and a solution dropped there opens the window instead.
  void whatIsTaken() {
    const QString solution = Write(QStringLiteral("g.fits"), SolutionFile(false));
    const QString notes = Write(QStringLiteral("notes.txt"), "hello");
    QVERIFY(windows_->ShowMain());
    std::unique_ptr<QMimeData> text(UrlsOf({notes}));
    QVERIFY(!DragAndDrop(&windows_->form1, text.get()));
    QVERIFY(PlateSolutionDrop::SolutionIn(text.get()).solution.isEmpty());
    std::unique_ptr<QMimeData> both(UrlsOf({folder_.filePath(QStringLiteral("p.jpg")), solution}));
    QCOMPARE(PlateSolutionDrop::SolutionIn(both.get()).solution, solution);
    QCOMPARE(PlateSolutionDrop::SolutionIn(both.get()).picture, folder_.filePath(QStringLiteral("p.jpg")));

    auto* hours = Control<QLineEdit>("Edit3");
    QVERIFY(Open({solution}, hours));
    QCOMPARE(hours->text(), QString());
    // No picture beside g.fits: the entry names one after the solution.
    QCOMPARE(Entry().value(QLatin1String("imageUrl")).toString(), QStringLiteral("g.png"));
    QVERIFY(Of<QLabel>("Label12")->text().contains(QLatin1String("g.png")));

    // The next solution may go onto the Texture entry window itself, its entry box too.
    const QString next = Write(QStringLiteral("n.wcs"), SolutionFile(true));
    std::unique_ptr<QMimeData> again(UrlsOf({next}));
    QVERIFY(DragAndDrop(Of<QPlainTextEdit>("Memo1")->viewport(), again.get()));
    QVERIFY(QTest::qWaitFor([this, &next] { return Of<QLabel>("Label2")->text() == QDir::toNativeSeparators(next); }));
    QCOMPARE(Entry().value(QLatin1String("imageUrl")).toString(), QStringLiteral("n.png"));
  }

  // A file that is no plate solution, or a picture of another aspect (the
  // solution's size scaled is the same sky), goes to the error display with
  // the file's name, and no window opens.
  void badFiles_data() {
    QTest::addColumn<QString>("solution");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QString>("named");
    QTest::newRow("not FITS") << "bad.wcs" << QByteArray("no FITS here\n") << QSize() << "bad.wcs";
    QTest::newRow("picture of another aspect") << "h.wcs" << SolutionFile(false) << QSize(200, 120) << "h";
  }
  void badFiles() {
    QFETCH(QString, solution);
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, picture);
    QFETCH(QString, named);
    const QString path = Write(solution, bytes);
    QStringList files{path};
    if (picture.isValid()) files << Picture(QStringLiteral("h.png"), picture);
    QVERIFY(windows_->ShowMain());
    std::unique_ptr<QMimeData> data(UrlsOf(files));
    QVERIFY(DragAndDrop(&windows_->form1, data.get()));
    QVERIFY(QTest::qWaitFor([this] { return !recorder_->errors.isEmpty(); }));
    QCOMPARE(recorder_->errors.size(), 1);
    QCOMPARE(recorder_->errors[0].caption, QStringLiteral("Orvessa"));
    QVERIFY2(recorder_->errors[0].text.contains(named), qPrintable(recorder_->errors[0].text));
    QVERIFY(!Window() || !Window()->isVisible());
  }

  // Without the picture at hand, Add asks for the textures.json to add to.
  void copyAndAddWithoutThePicture() {
    const QString solution = Write(QStringLiteral("m.wcs"), SolutionFile(false));
    // A user's file with an entry of its own and a member the tool does not know.
    const QString textures = Write(QStringLiteral("textures.json"),
                                   R"({"shortName": "mine", "minResolution": 0.05, "mood": "kept",
                                      "subTiles": [{"imageUrl": "other.png", "worldCoords": [[[1,2],[3,4],[5,6],[7,8]]],
                                                    "textureCoords": [[[0,0],[1,0],[1,1],[0,1]]], "minResolution": 0.1}]})");
    QVERIFY(windows_->ShowMain());
    QVERIFY(Open({solution}));
    QVERIFY(WaitForFocus(Window()));

    // Copy has the focus; Enter copies the whole entry.
    auto* copy = Of<PushButton>("Button1");
    QCOMPARE(QApplication::focusWidget(), copy);
    QApplication::clipboard()->clear();
    QTest::keyClick(copy, Qt::Key_Return);
    QCOMPARE(QApplication::clipboard()->text(), Of<QPlainTextEdit>("Memo1")->toPlainText());
    QVERIFY(QApplication::clipboard()->text().contains(QLatin1String("\"m.png\"")));

    // The dialog opens in Stellarium's own folder for the user's pictures.
    const QString home = folder_.filePath(QStringLiteral("home"));
    const QString nebulae = home + QStringLiteral("/.stellarium/nebulae/default");
    QVERIFY(QDir().mkpath(nebulae));
    const QByteArray savedHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(home));
    const auto restoreHome = qScopeGuard([&] { qputenv("HOME", savedHome); });
    const QByteArray before = ReadAll(textures);
    for (int time = 0; time < 2; ++time) {
      QString openedIn;
      WhenFileDialog(textures, &openedIn);
      QTest::mouseClick(Of<PushButton>("Button2"), Qt::LeftButton);
      QCOMPARE(openedIn, nebulae);
      // The entry is added by orvessa-texture, without waiting: its outcome shows when it is done.
      const QLatin1String outcome = time == 0 ? QLatin1String("Added") : QLatin1String("Replaced");
      QTRY_VERIFY_WITH_TIMEOUT(Of<QLabel>("Label12")->text().contains(outcome), kJobMilliseconds);
      const QJsonObject file = QJsonDocument::fromJson(ReadAll(textures)).object();
      QCOMPARE(file.value(QLatin1String("mood")).toString(), QStringLiteral("kept"));
      const QJsonArray tiles = file.value(QLatin1String("subTiles")).toArray();
      // The second time replaces the first's entry, the other one stays.
      QCOMPARE(tiles.size(), 2);
      QCOMPARE(tiles.at(0).toObject().value(QLatin1String("imageUrl")).toString(), QStringLiteral("other.png"));
      QCOMPARE(tiles.at(1).toObject().value(QLatin1String("imageUrl")).toString(), QStringLiteral("m.png"));
      // The keyboard is back in this window, not in the main window behind it.
      QVERIFY(WaitForFocus(Window()));
      QCOMPARE(QApplication::focusWidget(), Of<QWidget>("Button2"));
    }
    QVERIFY(QFile::exists(textures + QStringLiteral(".bak")));
    QVERIFY(ReadAll(textures) != before);
    QVERIFY(recorder_->errors.isEmpty());

    // A file that does not parse is refused and left byte for byte.
    const QByteArray broken = "{\"subTiles\": [ oops";
    Write(QStringLiteral("textures.json"), broken);
    WhenFileDialog(textures);
    QTest::mouseClick(Of<PushButton>("Button2"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(recorder_->errors.size(), 1, kJobMilliseconds);
    QVERIFY(recorder_->errors[0].text.startsWith(QDir::toNativeSeparators(textures) + QStringLiteral(": ")));
    QCOMPARE(ReadAll(textures), broken);
    QVERIFY(WaitForFocus(Window()));
    QCOMPARE(QApplication::focusWidget(), Of<QWidget>("Button2"));
  }

  // With the picture at hand, Add is one step: the picture goes beside the
  // user's own textures.json in Stellarium's folder under a name of its own,
  // its entry into that file after Stellarium's own by reference, and the
  // window says where it put what.
  void addInstallsThePicture() {
    const QString solution = Write(QStringLiteral("i.wcs"), SolutionFile(false));
    const QString picture = Picture(QStringLiteral("i.png"));
    const QString user = folder_.filePath(QStringLiteral("stellarium"));
    const QString nebulae = user + QStringLiteral("/nebulae/default");
    QVERIFY(QDir().mkpath(nebulae));
    const QString textures = nebulae + QStringLiteral("/textures.json");
    QFile file(textures);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(R"({"shortName": "Nebulae", "subTiles": [{"$ref": "/usr/share/stellarium/nebulae/default/textures.json"}]})");
    file.close();
    const QByteArray savedUser = qgetenv("STEL_USERDIR");
    qputenv("STEL_USERDIR", QFile::encodeName(user));
    const auto restoreUser = qScopeGuard([&] {
      if (savedUser.isNull()) qunsetenv("STEL_USERDIR"); else qputenv("STEL_USERDIR", savedUser);
    });
    QVERIFY(windows_->ShowMain());
    QVERIFY(Open({solution, picture}));
    QVERIFY(WaitForFocus(Window()));
    QTest::mouseClick(Of<PushButton>("Button2"), Qt::LeftButton);
    const QString copy = nebulae + QStringLiteral("/orvessa-i.png");
    QTRY_VERIFY_WITH_TIMEOUT(Of<QLabel>("Label12")->text().contains(QLatin1String("Put the picture at")), kJobMilliseconds);
    QVERIFY2(Of<QLabel>("Label12")->text().contains(QDir::toNativeSeparators(copy)), qPrintable(Of<QLabel>("Label12")->text()));
    QVERIFY(Of<QLabel>("Label12")->text().contains(QLatin1String("Ctrl+I")));
    QCOMPARE(ReadAll(copy), ReadAll(picture));
    const QJsonArray tiles = QJsonDocument::fromJson(ReadAll(textures)).object().value(QLatin1String("subTiles")).toArray();
    QCOMPARE(tiles.size(), 2);
    QVERIFY(tiles.at(0).toObject().contains(QLatin1String("$ref")));
    QCOMPARE(tiles.at(1).toObject().value(QLatin1String("imageUrl")).toString(), QStringLiteral("orvessa-i.png"));
    QVERIFY(recorder_->errors.isEmpty());
    QVERIFY(WaitForFocus(Window()));
    QCOMPARE(QApplication::focusWidget(), Of<QWidget>("Button2"));
  }

  // A dialog frame owned by the main window; Tab runs Copy, "Add to
  // textures.json…", Open…, OK, the entry and the corner boxes; Escape
  // closes nothing, OK and closing hide.
  void frameAndKeys() {
    const QString solution = Write(QStringLiteral("k.wcs"), SolutionFile(false));
    QVERIFY(windows_->ShowMain());
    QVERIFY(Open({solution}));
    TTextureform* window = Window();
    QVERIFY(WaitForFocus(window));
    QCOMPARE(window->windowTitle(), QStringLiteral("Texture entry"));
    QCOMPARE(window->windowType(), Qt::Dialog);
    QCOMPARE(window->parentWidget(), &windows_->form1);
    QCOMPARE(window->size(), QSize(TTextureform::kClientWidth, TTextureform::kClientHeight));
    QCOMPARE(window->minimumSize(), window->maximumSize());
    QVERIFY(!(window->windowFlags() & Qt::WindowStaysOnTopHint));
    QCOMPARE(Of<PushButton>("Button2")->text(), QStringLiteral("Add to textures.json\u2026"));

    // Copy, "Add to textures.json…", Open…, OK, the entry, then each of
    // the 16 corner boxes, row by row, and round to Copy.
    QStringList cycle{"Button1", "Button2", "Button3", "BitBtn1", "Memo1"};
    for (int box = 1; box <= 16; ++box) cycle << QStringLiteral("Edit%1").arg(box);
    cycle << QStringLiteral("Button1");
    for (int step = 0; step < cycle.size(); ++step) {
      QCOMPARE(QApplication::focusWidget()->objectName(), cycle[step]);
      if (step + 1 < cycle.size()) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), Of<QWidget>("Edit16"));
    // A corner box selects its text on Tab, for Ctrl+C.
    QCOMPARE(Of<QLineEdit>("Edit16")->selectedText(), Of<QLineEdit>("Edit16")->text());

    QTest::keyClick(window, Qt::Key_Escape);
    QVERIFY(window->isVisible());
    QTest::keyClick(Of<PushButton>("BitBtn1"), Qt::Key_Return);
    QVERIFY(!window->isVisible());
    // A drop shows the same window again, in front, and on Copy again.
    QVERIFY(Open({solution}));
    QCOMPARE(Window(), window);
    QVERIFY(WaitForFocus(window));
    QCOMPARE(QApplication::focusWidget(), Of<QWidget>("Button1"));
    // The close box and Alt+F4 close it: hidden, kept for the next drop.
    QVERIFY(window->close());
    QVERIFY(!window->isVisible());
    QCOMPARE(Window(), window);
  }

  // The texture job runs in orvessa-texture: a reader that crashes, a
  // helper that is missing, or an answer that does not hold together is one
  // error box naming what went wrong (with the box's closing period), and
  // the window stays as it was.
  void readerFailures_data() {
    QTest::addColumn<QByteArray>("tool");
    QTest::addColumn<QByteArray>("does");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("says");
    const QByteArray fake = ORVESSA_FAKE_TEXTURE;
    const QByteArray corner = R"({"corner": "bottom-left", "ra": 90.5, "dec": -0.25, "u": 0, "v": 0})";
    const QByteArray tail = R"(], "solution": {"width": 240, "height": 120, "frame": "ICRS"}, "imageUrl": "r.png", "entry": "{}"})";
    QTest::newRow("reader crashes") << fake << QByteArray("segv") << QByteArray()
                                    << "r.wcs could not be read: its reader stopped (signal 11)";
    QTest::newRow("helper missing") << QByteArray("/nonexistent/orvessa-texture") << QByteArray() << QByteArray()
                                    << "the texture job cannot run: /nonexistent/orvessa-texture is missing.";
    QTest::newRow("no JSON") << fake << QByteArray("answer") << QByteArray("8h 13m 49s")
                             << "the texture job gave no usable answer: its output is no JSON object.";
    QTest::newRow("right ascension past 360") << fake << QByteArray("answer")
        << QByteArray(R"({"corners": [{"corner": "bottom-left", "ra": 400, "dec": 0, "u": 0, "v": 0}, )") + corner +
               ", " + corner + ", " + corner + tail
        << "the texture job gave no usable answer: a right ascension of 400 degrees.";
    QTest::newRow("three corners") << fake << QByteArray("answer")
                                   << QByteArray(R"({"corners": [)") + corner + ", " + corner + ", " + corner + tail
                                   << "the texture job gave no usable answer: 3 corners.";
    QTest::newRow("its own fault") << fake << QByteArray("answer")
                                   << QByteArray(R"({"error": {"kind": "data", "message": "r.wcs: no celestial WCS"}})")
                                   << "r.wcs: no celestial WCS.";
  }
  void readerFailures() {
    QFETCH(QByteArray, tool);
    QFETCH(QByteArray, does);
    QFETCH(QByteArray, answer);
    QFETCH(QString, says);
    const QString solution = Write(QStringLiteral("r.wcs"), SolutionFile(false));
    const ToolEnvironment environment(tool, does, answer);
    QVERIFY(windows_->ShowMain());
    std::unique_ptr<QMimeData> data(UrlsOf({solution}));
    QVERIFY(DragAndDrop(&windows_->form1, data.get()));
    QTRY_VERIFY_WITH_TIMEOUT(!recorder_->errors.isEmpty(), kJobMilliseconds);
    QCOMPARE(recorder_->errors.size(), 1);
    QVERIFY2(recorder_->errors[0].text.endsWith(says), qPrintable(recorder_->errors[0].text));
    if (does == "segv") QVERIFY(recorder_->errors[0].text.startsWith(QDir::toNativeSeparators(solution)));
    QVERIFY(!Window()->isVisible());
  }

  // A reader that runs on past the window's wall-clock limit is stopped and
  // said so; one still running when the program ends goes with it.
  void runawayReaders() {
    const QString solution = Write(QStringLiteral("w.wcs"), SolutionFile(false));
    QVERIFY(windows_->ShowMain());
    QVERIFY(Open({solution}));
    for (TextureJob* job : Window()->findChildren<TextureJob*>()) job->SetWallSeconds(1);
    const QString pidFile = folder_.filePath(QStringLiteral("reader.pid"));
    const ToolEnvironment environment(ORVESSA_FAKE_TEXTURE, "wait");
    qputenv("ORVESSA_FAKE_PID_FILE", QFile::encodeName(pidFile));
    // The stand-in writes its process id once it runs.
    const auto readerPid = [&] {
      return QTest::qWaitFor([&] { return QFile::exists(pidFile); }, kJobMilliseconds) ? ReadAll(pidFile).toLongLong()
                                                                                      : qint64{-1};
    };

    std::unique_ptr<QMimeData> data(UrlsOf({solution}));
    QVERIFY(DragAndDrop(&windows_->form1, data.get()));
    const qint64 stopped = readerPid();
    QVERIFY(stopped > 0);
    QTRY_VERIFY_WITH_TIMEOUT(!recorder_->errors.isEmpty(), kJobMilliseconds);
    QVERIFY2(recorder_->errors[0].text.endsWith(
                 QStringLiteral("w.wcs could not be read: its reader took longer than 1 seconds and was stopped.")),
             qPrintable(recorder_->errors[0].text));
    QVERIFY(Gone(stopped));

    QFile::remove(pidFile);
    for (TextureJob* job : Window()->findChildren<TextureJob*>()) job->SetWallSeconds(TextureJob::kWallSeconds);
    QVERIFY(DragAndDrop(&windows_->form1, data.get()));
    const qint64 running = readerPid();
    QVERIFY(running > 0);
    QVERIFY(!Gone(running));
    windows_.reset();
    QVERIFY(Gone(running));
  }

  // The Solve window's hints and the copy's largest side and black point
  // become the helper's options, numbers with "." whatever the locale; a
  // hint that is no number or out of range is refused.
  void solveArguments_data() {
    using Kind = SolveWindow::Hints::Kind;
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("near");  // RA, DEC, radius
    QTest::addColumn<QStringList>("options");  // after --solve PICTURE; empty: refused
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("maxSide");  // 0: the picture as it is
    QTest::addColumn<QString>("blackPoint");
    const QStringList none{QString(), QString(), QString()};
    QTest::newRow("no hints") << int(Kind::kNone) << "" << none << QStringList() << "" << 0 << "";
    QTest::newRow("field width") << int(Kind::kFieldWidth) << "1.5" << none
                                 << QStringList{"--field-width", "1.5"} << "" << 0 << "";
    QTest::newRow("scale") << int(Kind::kScale) << " 2.05 " << none << QStringList{"--scale", "2.05"} << "" << 0 << "";
    QTest::newRow("near without radius") << int(Kind::kNone) << "" << QStringList{"83.8", "-5.4", ""}
                                         << QStringList{"--near", "83.8", "-5.4"} << "" << 0 << "";
    QTest::newRow("near with radius") << int(Kind::kFieldWidth) << "2" << QStringList{"0", "90", "10"}
                                      << QStringList{"--field-width", "2", "--near", "0", "90", "--radius", "10"} << "" << 0 << "";
    QTest::newRow("width not a number") << int(Kind::kFieldWidth) << "abc" << none << QStringList()
                                        << "The field width 'abc' is not a number." << 0 << "";
    QTest::newRow("width zero") << int(Kind::kFieldWidth) << "0" << none << QStringList()
                                << "The field width is more than 0 and at most 180 degrees." << 0 << "";
    QTest::newRow("scale negative") << int(Kind::kScale) << "-1" << none << QStringList()
                                    << "The scale '-1' is no number of arcseconds a pixel above 0." << 0 << "";
    QTest::newRow("declination past the pole") << int(Kind::kNone) << "" << QStringList{"10", "90.5", ""}
                                               << QStringList() << "The declination near the centre lies between -90 and 90 degrees." << 0 << "";
    QTest::newRow("right ascension past 360") << int(Kind::kNone) << "" << QStringList{"360.5", "0", ""} << QStringList()
                                         << "The right ascension near the centre lies between 0 and 360 degrees." << 0 << "";
    QTest::newRow("radius alone") << int(Kind::kNone) << "" << QStringList{"", "", "5"} << QStringList()
                                  << "A radius needs the place near the centre." << 0 << "";
    // The copy for Stellarium: whole levels 0 to 254 of the picture's 255.
    QTest::newRow("largest side") << int(Kind::kNone) << "" << none << QStringList{"--max-side", "2048"} << ""
                                  << 2048 << "";
    QTest::newRow("black point zero") << int(Kind::kNone) << "" << none << QStringList{"--black-point", "0"} << ""
                                      << 0 << " 0 ";
    QTest::newRow("black point highest, with a side and hints")
        << int(Kind::kScale) << "1.2" << QStringList{"83.8", "-5.4", "3"}
        << QStringList{"--scale", "1.2", "--near", "83.8", "-5.4", "--radius", "3", "--max-side", "1024",
                       "--black-point", "254"}
        << "" << 1024 << "254";
    QTest::newRow("black point white") << int(Kind::kNone) << "" << none << QStringList()
                                       << "The black point '255' is no whole number from 0 to 254." << 0 << "255";
    QTest::newRow("black point negative") << int(Kind::kNone) << "" << none << QStringList()
                                          << "The black point '-1' is no whole number from 0 to 254." << 4096 << "-1";
    QTest::newRow("black point a fraction") << int(Kind::kNone) << "" << none << QStringList()
                                            << "The black point '40.5' is no whole number from 0 to 254." << 0 << "40.5";
    QTest::newRow("black point not a number") << int(Kind::kNone) << "" << none << QStringList()
                                              << "The black point 'dark' is no whole number from 0 to 254." << 0 << "dark";
  }
  void solveArguments() {
    QFETCH(int, kind);
    QFETCH(QString, value);
    QFETCH(QStringList, near);
    QFETCH(QStringList, options);
    QFETCH(QString, error);
    QFETCH(int, maxSide);
    QFETCH(QString, blackPoint);
    const QString picture = folder_.filePath(QStringLiteral("s.png"));
    const SolveWindow::Hints hints{static_cast<SolveWindow::Hints::Kind>(kind), value, near[0], near[1], near[2],
                                   maxSide, blackPoint};
    QString refused;
    const QStringList arguments = SolveWindow::SolveArguments(picture, hints, &refused);
    if (!error.isEmpty()) {
      QCOMPARE(arguments, QStringList());
      QCOMPARE(refused, error);
    } else {
      QCOMPARE(arguments, QStringList({QStringLiteral("--solve"), picture}) + options);
    }
  }

  // The copy's two controls come after the hints in the Tab cycle, before
  // Solve, with names a screen reader speaks, inside the window; the
  // largest side offers the picture as it is first, then 4096 to 1024.
  void solveCopyControls() {
    const QString picture = Picture(QStringLiteral("copy.png"));
    QVERIFY(windows_->ShowMain());
    std::unique_ptr<QMimeData> data(UrlsOf({picture}));
    QVERIFY(DragAndDrop(&windows_->form1, data.get()));
    SolveWindow* solve = nullptr;
    QVERIFY(QTest::qWaitFor([&] { return Window() && (solve = Window()->findChild<SolveWindow*>()) && solve->isVisible(); }));
    QVERIFY(WaitForFocus(solve));
    auto* side = FindControl<QComboBox>(solve, "MaxSide");
    auto* black = FindControl<QLineEdit>(solve, "BlackPoint");
    QCOMPARE(side->currentText(), QStringLiteral("As it is"));
    QStringList sides;
    for (int i = 1; i < side->count(); ++i) sides << side->itemText(i);
    QCOMPARE(sides, QStringList({"4096 pixels", "2048 pixels", "1024 pixels"}));
    QVERIFY(!side->accessibleName().isEmpty());
    QVERIFY(!black->accessibleName().isEmpty());
    QVERIFY(black->text().isEmpty());

    FindControl<QLineEdit>(solve, "Radius")->setFocus();
    QTRY_VERIFY(FindControl<QLineEdit>(solve, "Radius")->hasFocus());
    const std::array<QWidget*, 3> chain{side, black, FindControl<PushButton>(solve, "Solve")};
    for (QWidget* next : chain) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QTRY_COMPARE(QApplication::focusWidget(), next);
    }
    const QRect client(QPoint(0, 0), solve->size());
    for (QWidget* control : chain) QVERIFY2(client.contains(control->geometry()), qPrintable(control->objectName()));
    QVERIFY2(solve->layout()->minimumSize().height() <= solve->height(), "the Solve window's rows do not fit");
    QVERIFY(recorder_->errors.isEmpty());
  }

  // A picture dropped alone opens the Solve window; Solve runs the helper,
  // shows its last line, and its answer fills the Texture entry window; a
  // run can be cancelled, which ends the child.
  // The texture job's notes show under the corners as sentences, without
  // the file name they start with; its note on the picture the entry names
  // is said in the window's own words instead.
  void notesOfTheJob() {
    const QString solution = Write(QStringLiteral("n.wcs"), SolutionFile(false));
    const QString picture = Picture(QStringLiteral("n.png"));
    QProcess real;
    real.start(QStringLiteral(ORVESSA_TEXTURE), {QStringLiteral("--wcs"), solution, QStringLiteral("--json")});
    QVERIFY(real.waitForFinished(kJobMilliseconds));
    QJsonObject answer = QJsonDocument::fromJson(real.readAllStandardOutput()).object();
    QVERIFY(answer.contains(QLatin1String("corners")));
    answer.insert(QLatin1String("notes"),
                  QJsonArray{picture + QStringLiteral(": the background is grey (level 60 of 255), and Stellarium "
                                                       "adds a picture's light to the sky's, so it veils the sky"),
                             QStringLiteral("no --image given: imageUrl is 'n.png'")});
    const ToolEnvironment environment(ORVESSA_FAKE_TEXTURE, "answer", QJsonDocument(answer).toJson(QJsonDocument::Compact));
    QVERIFY(windows_->ShowMain());
    QVERIFY(Open({solution, picture}));
    const QString shown = Of<QLabel>("Label12")->text();
    QVERIFY2(shown.contains(QLatin1String("The background is grey (level 60 of 255)")), qPrintable(shown));
    QVERIFY2(!shown.contains(picture) && !shown.contains(QLatin1String("--image")), qPrintable(shown));
  }

  void solvePicture() {
    const QString solution = Write(QStringLiteral("sol.wcs"), SolutionFile(false));
    const QString picture = Picture(QStringLiteral("alone.png"));
    // The answer the real helper gives for that solution.
    QProcess real;
    real.start(QStringLiteral(ORVESSA_TEXTURE), {QStringLiteral("--wcs"), solution, QStringLiteral("--json")});
    QVERIFY(real.waitForFinished(kJobMilliseconds));
    const QByteArray answer = real.readAllStandardOutput();
    QVERIFY2(answer.contains("\"corners\""), answer.constData());

    const ToolEnvironment environment(ORVESSA_FAKE_TEXTURE, "answer", answer);
    QVERIFY(windows_->ShowMain());
    std::unique_ptr<QMimeData> data(UrlsOf({picture}));
    QVERIFY(DragAndDrop(&windows_->form1, data.get()));
    SolveWindow* solve = nullptr;
    QVERIFY(QTest::qWaitFor([&] { return Window() && (solve = Window()->findChild<SolveWindow*>()) && solve->isVisible(); }));
    QVERIFY(!Window()->isVisible());
    QTest::mouseClick(FindControl<PushButton>(solve, "Solve"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(Window()->isVisible(), kJobMilliseconds);
    QVERIFY(!solve->isVisible());
    QCOMPARE(FindControl<QLabel>(solve, "Progress")->text(), QStringLiteral("step 2"));
    QVERIFY(FindControl<QLabel>(solve, "Elapsed")->text().startsWith(QLatin1String("Solving: ")));
    for (int row = 0; row < 4; ++row) {
      QCOMPARE(Of<QLineEdit>(("Edit" + QByteArray::number(row * 4 + 1)).constData())->text(),
               QString::fromUtf8(kUsual[row].hms));
    }
    QVERIFY(recorder_->errors.isEmpty());

    // Cancel ends a run that goes on.
    const QString pidFile = folder_.filePath(QStringLiteral("solver.pid"));
    qputenv("ORVESSA_FAKE_TOOL", "wait");
    qputenv("ORVESSA_FAKE_PID_FILE", QFile::encodeName(pidFile));
    QVERIFY(DragAndDrop(&windows_->form1, data.get()));
    QTRY_VERIFY(solve->isVisible());
    auto* solveButton = FindControl<PushButton>(solve, "Solve");
    QTest::mouseClick(solveButton, Qt::LeftButton);
    QVERIFY(!solveButton->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(pidFile), kJobMilliseconds);
    const qint64 pid = ReadAll(pidFile).toLongLong();
    QVERIFY(pid > 0 && !Gone(pid));
    QTest::mouseClick(FindControl<PushButton>(solve, "Cancel"), Qt::LeftButton);
    QVERIFY(Gone(pid));
    QVERIFY(solveButton->isEnabled());
    QCOMPARE(FindControl<QLabel>(solve, "Progress")->text(), QStringLiteral("Cancelled."));
    QVERIFY(recorder_->errors.isEmpty());
  }

  // The menu's third command, Alt+T, shows the window; its Open… takes a
  // solution, or a picture with its solution beside it, as a drop would.
  void menuAndOpen() {
    QVERIFY(windows_->ShowMain());
    const QList<QAction*> commands = windows_->form1.menuBar()->actions();
    QCOMPARE(commands.size(), 3);
    QCOMPARE(commands.at(0)->objectName(), QStringLiteral("Instructions1"));
    QCOMPARE(commands.at(1)->objectName(), QStringLiteral("About1"));
    QCOMPARE(commands.at(2)->text(), QStringLiteral("&Texture\u2026"));
    QTest::keyClick(&windows_->form1, Qt::Key_T, Qt::AltModifier);
    QVERIFY(QTest::qWaitFor([this] { return Window() && Window()->isVisible(); }));
    QVERIFY(WaitForFocus(Window()));
    QCOMPARE(Of<PushButton>("Button3")->text(), QStringLiteral("Open\u2026"));

    const QString solution = Write(QStringLiteral("o.wcs"), SolutionFile(false));
    const QString picture = Picture(QStringLiteral("o.jpg"));
    WhenFileDialog(picture);
    QTest::mouseClick(Of<PushButton>("Button3"), Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([&] { return Of<QLabel>("Label2")->text() == QDir::toNativeSeparators(solution); }));
    QCOMPARE(Entry().value(QLatin1String("imageUrl")).toString(), QStringLiteral("o.jpg"));
    QVERIFY(WaitForFocus(Window()));
    QCOMPARE(QApplication::focusWidget(), Of<QWidget>("Button1"));
    QVERIFY(recorder_->errors.isEmpty());
  }

  // Files given by name (the command line): a solution, a picture with its
  // solution beside it, a picture alone (an error), other files passed over.
  void filesByName_data() {
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("solving");
    QTest::newRow("solution") << QStringList{"q.wcs"} << "q.wcs" << false;
    QTest::newRow("picture, solution beside it") << QStringList{"q.png"} << "q.wcs" << false;
    QTest::newRow("picture alone") << QStringList{"lone.png"} << "" << true;
    QTest::newRow("other files") << QStringList{"notes.txt", "-platform"} << "" << false;
  }
  void filesByName() {
    QFETCH(QStringList, files);
    QFETCH(QString, shown);
    QFETCH(bool, solving);
    Write(QStringLiteral("q.wcs"), SolutionFile(false));
    Picture(QStringLiteral("q.png"));
    Picture(QStringLiteral("lone.png"));
    Write(QStringLiteral("notes.txt"), "hello");
    QStringList paths;
    for (const QString& file : files) paths << folder_.filePath(file);
    QVERIFY(windows_->ShowMain());
    if (Window()) Window()->hide();
    windows_->form1.OpenFiles(paths);
    if (!shown.isEmpty()) {
      // The solution is read by orvessa-texture; the window shows when it answered.
      QTRY_VERIFY_WITH_TIMEOUT(Window() && Window()->isVisible(), kJobMilliseconds);
      QCOMPARE(Of<QLabel>("Label2")->text(), QDir::toNativeSeparators(folder_.filePath(shown)));
    } else {
      QVERIFY(!Window() || !Window()->isVisible());
    }
    // A picture with no solution beside it is for the Solve window.
    SolveWindow* solve = Window() ? Window()->findChild<SolveWindow*>() : nullptr;
    QCOMPARE(solve != nullptr && solve->isVisible(), solving);
    if (solve) solve->hide();
    QVERIFY(recorder_->errors.isEmpty());
  }

  // Beside the main window, on the screen: the side that covers least of
  // it, figured here by hand for each screen.
  void placement_data() {
    QTest::addColumn<QRect>("main");
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QPoint>("corner");
    QTest::newRow("room on the right") << QRect(272, 218, 488, 352) << QRect(0, 0, 1920, 1080) << QPoint(768, 218);
    QTest::newRow("room on the left only") << QRect(1300, 100, 488, 352) << QRect(0, 0, 1920, 1080) << QPoint(684, 100);
    QTest::newRow("room below only") << QRect(0, 0, 488, 352) << QRect(0, 0, 800, 900) << QPoint(0, 360);
    // 1024×768, main centred: nowhere free. Right, pushed onto the screen,
    // covers 340 × 352 of it, as left would; below or above 488 × 252.
    QTest::newRow("no room: pushed onto the screen") << QRect(268, 208, 488, 352) << QRect(0, 0, 1024, 768)
                                                     << QPoint(416, 208);
  }
  void placement() {
    QFETCH(QRect, main);
    QFETCH(QRect, screen);
    QFETCH(QPoint, corner);
    QCOMPARE(TTextureform::PlaceBeside(main, QSize(608, 460), screen), corner);
  }

  // On the real screen: inside it, and not over the whole main window.
  void shownBeside() {
    const QString solution = Write(QStringLiteral("b.wcs"), SolutionFile(false));
    QVERIFY(windows_->ShowMain());
    if (Window()) Window()->hide();
    QVERIFY(Open({solution}));
    const QRect screen = windows_->form1.screen()->availableGeometry();
    const QRect frame = Window()->frameGeometry();
    QVERIFY2(screen.contains(Window()->geometry()), "off the screen");
    QVERIFY2(!frame.contains(windows_->form1.frameGeometry()), "covers the main window");
  }

  // The notes are whole sentences that fit in their box, all of them; a
  // long path is cut in the middle, to the window's width.
  void notesAndPath() {
    const QString deep = QStringLiteral("a-rather-long-folder-name-for-the-night-of-the-orion-nebula/") +
                         QStringLiteral("another-long-folder-name-holding-the-plate-solutions-of-that-night/") +
                         QStringLiteral("and-one-more-long-folder-name-to-be-sure");
    QVERIFY(QDir(folder_.path()).mkpath(deep));
    const QString solution = Write(deep + QStringLiteral("/mirrored-and-alone.wcs"), SolutionFile(true));
    QVERIFY(windows_->ShowMain());
    QVERIFY(Open({solution}));
    TTextureform* window = Window();

    auto* path = Of<QLabel>("Label2");
    QCOMPARE(path->toolTip(), QDir::toNativeSeparators(solution));
    QVERIFY2(path->text().contains(QChar(0x2026)), qPrintable(path->text()));
    QVERIFY(path->text().startsWith(QDir::toNativeSeparators(folder_.path()).left(4)));
    QVERIFY(path->text().endsWith(QStringLiteral("mirrored-and-alone.wcs")));
    QVERIFY2(path->geometry().right() < window->width() - 4, "the path runs off the window");

    auto* notes = Of<QLabel>("Label12");
    const QString text = notes->text();
    // The three notes of a mirrored solution without its picture.
    QVERIFY(text.contains(QLatin1String("Mirrored picture")));
    QVERIFY(text.contains(QLatin1String("rename it to your picture's file name.")));
    QVERIFY(text.endsWith(QLatin1Char('.')));
    const QStringList sentences = text.split(QStringLiteral(". "));
    for (const QString& sentence : sentences) QVERIFY2(sentence.at(0).isUpper() || sentence.at(0).isDigit(), qPrintable(sentence));
    QVERIFY2(notes->heightForWidth(notes->width()) <= notes->height(), "the notes do not fit");
    // The entry box starts below them.
    QVERIFY(Of<QWidget>("Memo1")->geometry().top() > notes->geometry().bottom());
  }

  void screenReaderNames() {
    const QString solution = Write(QStringLiteral("a.wcs"), SolutionFile(false));
    QVERIFY(windows_->ShowMain());
    QVERIFY(Open({solution}));
    QCOMPARE(Of<QLineEdit>("Edit1")->accessibleName(), QStringLiteral("Bottom left right ascension, hours minutes seconds"));
    QCOMPARE(Of<QLineEdit>("Edit8")->accessibleName(), QStringLiteral("Bottom right declination in decimal degrees"));
    QCOMPARE(Of<QLineEdit>("Edit14")->accessibleName(),
             QStringLiteral("Top left declination, degrees arcminutes arcseconds"));
    QCOMPARE(Of<QPlainTextEdit>("Memo1")->accessibleName(), QStringLiteral("Texture entry"));
  }
};

ORVESSA_TEST_MAIN(TextureWindowTest)
#include "texture_window_test.moc"
