// The Texture entry window on Qt's offscreen platform: plate solutions
// dropped on the main window (and only those), the corners in H M S, D M S
// and degrees for both parities, the entry, Copy, "Add to textures.json…"
// through its file dialog, the error box for a bad file, the frame, the
// Tab cycle, Enter and Escape, and what a screen reader hears.
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <cmath>
#include <functional>
#include <numbers>

#include "tests/ui/window_fixture.h"
#include "ui/plate_solution_drop.h"
#include "ui/push_button.h"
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

// Drags `data` onto `target` and drops it there, as Qt delivers a drag:
// enter, move, drop. Returns whether the drag was accepted.
bool DragAndDrop(QWidget* target, const QMimeData* data) {
  const QPoint at(5, 5);
  QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  if (!enter.isAccepted()) return false;
  QDragMoveEvent move(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &move);
  QDropEvent drop(QPointF(at), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
  return drop.isAccepted();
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

  void copyAndAdd() {
    const QString solution = Write(QStringLiteral("m.wcs"), SolutionFile(false));
    const QString picture = Picture(QStringLiteral("m.png"));
    // A user's file with an entry of its own and a member the tool does not know.
    const QString textures = Write(QStringLiteral("textures.json"),
                                   R"({"shortName": "mine", "minResolution": 0.05, "mood": "kept",
                                      "subTiles": [{"imageUrl": "other.png", "worldCoords": [[[1,2],[3,4],[5,6],[7,8]]],
                                                    "textureCoords": [[[0,0],[1,0],[1,1],[0,1]]], "minResolution": 0.1}]})");
    QVERIFY(windows_->ShowMain());
    QVERIFY(Open({solution, picture}));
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
      const QJsonObject file = QJsonDocument::fromJson(ReadAll(textures)).object();
      QCOMPARE(file.value(QLatin1String("mood")).toString(), QStringLiteral("kept"));
      const QJsonArray tiles = file.value(QLatin1String("subTiles")).toArray();
      // The second time replaces the first's entry, the other one stays.
      QCOMPARE(tiles.size(), 2);
      QCOMPARE(tiles.at(0).toObject().value(QLatin1String("imageUrl")).toString(), QStringLiteral("other.png"));
      QCOMPARE(tiles.at(1).toObject().value(QLatin1String("imageUrl")).toString(), QStringLiteral("m.png"));
      QVERIFY(Of<QLabel>("Label12")->text().contains(time == 0 ? QLatin1String("Added") : QLatin1String("Replaced")));
    }
    QVERIFY(QFile::exists(textures + QStringLiteral(".bak")));
    QVERIFY(ReadAll(textures) != before);
    QVERIFY(recorder_->errors.isEmpty());

    // A file that does not parse is refused and left byte for byte.
    const QByteArray broken = "{\"subTiles\": [ oops";
    Write(QStringLiteral("textures.json"), broken);
    WhenFileDialog(textures);
    QTest::mouseClick(Of<PushButton>("Button2"), Qt::LeftButton);
    QCOMPARE(recorder_->errors.size(), 1);
    QVERIFY(recorder_->errors[0].text.startsWith(QDir::toNativeSeparators(textures) + QStringLiteral(": ")));
    QCOMPARE(ReadAll(textures), broken);
  }

  // A dialog frame owned by the main window; Tab runs Copy, "Add to
  // textures.json…", OK, the entry; Escape closes nothing, OK and closing hide.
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

    const char* cycle[] = {"Button1", "Button2", "BitBtn1", "Memo1"};
    for (const char* name : cycle) {
      QCOMPARE(QApplication::focusWidget(), Of<QWidget>(name));
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    // Round to Copy again; the corner boxes are reached by mouse only.
    QCOMPARE(QApplication::focusWidget(), Of<QWidget>("Button1"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), Of<QWidget>("Memo1"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);

    QTest::keyClick(window, Qt::Key_Escape);
    QVERIFY(window->isVisible());
    QTest::keyClick(Of<PushButton>("BitBtn1"), Qt::Key_Return);
    QVERIFY(!window->isVisible());
    // A drop shows the same window again, in front.
    QVERIFY(Open({solution}));
    QCOMPARE(Window(), window);
    // The close box and Alt+F4 close it: hidden, kept for the next drop.
    QVERIFY(window->close());
    QVERIFY(!window->isVisible());
    QCOMPARE(Window(), window);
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
