// The whole path from a drop to an installed entry, in the real windows on
// Qt's offscreen platform: a picture without a plate solution dropped on the
// main window (enter, move and drop events with its file URL), the Solve
// window that opens, its field-width hint filled in and Solve pressed
// (orvessa-texture --solve runs astrometry.net's solve-field), the Texture
// entry window that shows the entry, and its "Add to textures.json…"
// (orvessa-texture --install into a user folder of its own). Each step waits
// on the windows' state, checked at every event, never on the clock.
//   drop_to_entry PICTURE FIELD_WIDTH_DEGREES
// prints the seconds from the drop to the window's word that the entry is
// installed (the file on disk holds it by then, and is checked after), then
// those to the Solve window shown, from Solve to the entry shown, and from
// Add to the word: "12.345678 0.021000 12.201000 0.098000". scripts/
// bench-drop.sh compares the first with solve-field run alone.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <cstdio>
#include <functional>

#include "process/texture_tool_location.h"
#include "ui/application.h"
#include "ui/control_table.h"
#include "ui/main_window.h"
#include "ui/push_button.h"
#include "ui/solve_window.h"
#include "ui/texture_window.h"

namespace {

using namespace orvessa;

// solve-field's own limit with the window's hints is 125 s of processor
// time; a run past this has gone wrong.
constexpr int kStepSeconds = 300;

// Runs the event loop until `done` holds, checked before each event that
// any object of the program gets (a shown window, a child's output, a
// finished child all come as events), or an error reaches the error
// display, or kStepSeconds pass. Returns whether `done` came to hold, and
// the clock's reading at that moment in `at`.
class Until : public QObject {
 public:
  Until(const QElapsedTimer& clock, const QString& errors) : clock_(clock), errors_(errors) {}

  bool Wait(const std::function<bool()>& done, qint64* at) {
    done_ = done;
    reached_ = false;
    if (done_()) {
      *at = clock_.nsecsElapsed();
      return true;
    }
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop_, &QEventLoop::quit);
    limit.start(kStepSeconds * 1000);
    qApp->installEventFilter(this);
    loop_.exec();
    qApp->removeEventFilter(this);
    *at = at_;
    return reached_;
  }

 protected:
  bool eventFilter(QObject*, QEvent*) override {
    if (!reached_ && loop_.isRunning()) {
      if (done_()) {
        at_ = clock_.nsecsElapsed();
        reached_ = true;
        loop_.quit();
      } else if (!errors_.isEmpty()) {
        loop_.quit();
      }
    }
    return false;
  }

 private:
  const QElapsedTimer& clock_;
  const QString& errors_;
  std::function<bool()> done_;
  QEventLoop loop_;
  bool reached_ = false;
  qint64 at_ = 0;
};

// Drags `file` onto `target` and drops it there, as Qt delivers a drag
// from a file manager: enter, move, drop, with the file's URL.
bool DropFile(QWidget* target, const QString& file) {
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(file)});
  const QPoint at(target->width() / 2, target->height() / 2);
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  if (!enter.isAccepted()) return false;
  QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &move);
  QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
  return drop.isAccepted();
}

int Fail(const QString& what) {
  std::fprintf(stderr, "drop_to_entry: %s\n", qPrintable(what));
  return 1;
}

// The entry in the user folder's textures.json that names the installed
// picture, and the picture there.
bool Installed(const QString& user, const QString& picture) {
  const QString nebulae = user + QStringLiteral("/nebulae/default/");
  const QString copy = QStringLiteral("orvessa-") + QFileInfo(picture).fileName();
  QFile file(nebulae + QStringLiteral("textures.json"));
  if (!QFileInfo(nebulae + copy).isFile() || !file.open(QIODevice::ReadOnly)) return false;
  const QJsonArray tiles = QJsonDocument::fromJson(file.readAll()).object().value(QLatin1String("subTiles")).toArray();
  for (const QJsonValue& tile : tiles) {
    const QJsonObject entry = tile.toObject();
    if (entry.value(QLatin1String("imageUrl")).toString() == copy &&
        entry.value(QLatin1String("worldCoords")).toArray().size() > 0) {
      return true;
    }
  }
  return false;
}

double Seconds(qint64 nanoseconds) { return static_cast<double>(nanoseconds) / 1e9; }

int Run(const QString& given, const QString& width) {
  // A folder of its own for the picture, so that no solution lies beside it
  // and the solver's .wcs lands there, and a Stellarium user folder of its
  // own for the install (STEL_USERDIR, which the helper reads).
  QTemporaryDir work;
  if (!work.isValid()) return Fail(QStringLiteral("no temporary folder"));
  const QString picture = work.filePath(QFileInfo(given).fileName());
  if (!QFile::copy(given, picture)) return Fail(QStringLiteral("cannot copy %1").arg(given));
  const QString user = work.filePath(QStringLiteral("stellarium"));
  if (!QDir().mkpath(user)) return Fail(QStringLiteral("cannot make %1").arg(user));
  qputenv("STEL_USERDIR", QFile::encodeName(user));

  QString errors;
  Application::Instance()->SetErrorDisplay([&errors](const QString&, const QString& text) { errors += text; });
  TForm1 form1;
  form1.show();
  QCoreApplication::processEvents();

  QElapsedTimer clock;
  Until until(clock, errors);
  qint64 solveShown = 0, entryShown = 0, written = 0, solveAt = 0, addAt = 0;
  TTextureform* texture = nullptr;
  SolveWindow* solve = nullptr;

  clock.start();
  if (!DropFile(&form1, picture)) return Fail(QStringLiteral("the main window refused the drop"));
  const bool solveOpened = until.Wait(
      [&] {
        texture = form1.findChild<TTextureform*>();
        solve = texture ? texture->findChild<SolveWindow*>() : nullptr;
        return solve && solve->isVisible();
      },
      &solveShown);
  if (!solveOpened) return Fail(QStringLiteral("no Solve window: ") + errors);

  // The hint the window offers for a field's size: its width in degrees.
  auto* kind = solve->findChild<QComboBox*>(QStringLiteral("HintKind"));
  const int byWidth = kind ? kind->findText(QStringLiteral("Field width, degrees")) : -1;
  if (byWidth < 0) return Fail(QStringLiteral("the Solve window offers no field width"));
  kind->setCurrentIndex(byWidth);
  solve->findChild<QLineEdit*>(QStringLiteral("HintValue"))->setText(width);
  solveAt = clock.nsecsElapsed();
  solve->findChild<PushButton*>(QStringLiteral("Solve"))->click();
  auto* memo = FindControl<QPlainTextEdit>(texture, "Memo1");
  const bool solved =
      until.Wait([&] { return texture->isVisible() && !solve->isVisible() && !memo->toPlainText().isEmpty(); },
                 &entryShown);
  if (!solved) return Fail(QStringLiteral("no entry shown: ") + errors);

  // With the picture at hand, "Add to textures.json…" installs at once.
  auto* notes = FindControl<QLabel>(texture, "Label12");
  addAt = clock.nsecsElapsed();
  FindControl<PushButton>(texture, "Button2")->click();
  const bool added = until.Wait([&] { return notes->text().startsWith(QLatin1String("Put the picture at")); }, &written);
  if (!added) return Fail(QStringLiteral("the entry was not installed: ") + errors);
  if (!Installed(user, picture)) return Fail(QStringLiteral("the window says installed, but %1 holds no entry").arg(user));

  std::printf("%.6f %.6f %.6f %.6f\n", Seconds(written), Seconds(solveShown), Seconds(entryShown - solveAt),
              Seconds(written - addAt));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // No display is needed, and none is wanted: the windows stay off the screen.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The offscreen platform warns at every window that it cannot size a frame.
  qputenv("QT_LOGGING_RULES", "default.warning=false");
  // The build's helper, unless another is named.
  if (qEnvironmentVariableIsEmpty(process::kTextureToolVariable)) {
    qputenv(process::kTextureToolVariable, ORVESSA_TEXTURE_PROGRAM);
  }
  orvessa::Application app(argc, argv);
  const QStringList arguments = QCoreApplication::arguments();
  if (arguments.size() != 3) {
    std::fprintf(stderr, "usage: drop_to_entry PICTURE FIELD_WIDTH_DEGREES\n");
    return 64;
  }
  return Run(arguments.at(1), arguments.at(2));
}
