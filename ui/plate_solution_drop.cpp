#include "ui/plate_solution_drop.h"

#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QImageReader>
#include <QMimeData>
#include <QUrl>
#include <QWidget>
#include <array>

#include "ui/application.h"
#include "ui/texture_window.h"

namespace orvessa {

namespace {

bool IsSolution(const QFileInfo& file) {
  const QString suffix = file.suffix().toLower();
  return suffix == QLatin1String("wcs") || suffix == QLatin1String("fits") || suffix == QLatin1String("fit");
}

bool IsPicture(const QFileInfo& file) {
  return QImageReader::supportedImageFormats().contains(file.suffix().toLower().toLatin1());
}

constexpr std::array<const char*, 3> kSolutionSuffixes{"wcs", "fits", "fit"};

// A solution with the picture's base name in its folder: m42.jpg -> m42.wcs.
QString SolutionBeside(const QFileInfo& picture) {
  for (const char* suffix : kSolutionSuffixes) {
    const QFileInfo candidate(picture.dir().filePath(picture.completeBaseName() + QLatin1Char('.') +
                                                     QLatin1String(suffix)));
    if (candidate.isFile()) return candidate.filePath();
  }
  return QString();
}

}  // namespace

PlateSolutionDrop::PlateSolutionDrop(QWidget* window) : QObject(window), window_(window) { Watch(window); }

void PlateSolutionDrop::Watch(QWidget* window) {
  // A drag goes to the innermost widget that takes drops: the window itself,
  // or an edit box, which takes text; each is watched.
  window->setAcceptDrops(true);
  window->installEventFilter(this);
  for (QWidget* child : window->findChildren<QWidget*>()) child->installEventFilter(this);
}

namespace {

PlateSolutionDrop::Dropped Choose(const QStringList& files) {
  PlateSolutionDrop::Dropped chosen;
  for (const QString& name : files) {
    const QFileInfo file(name);
    if (chosen.solution.isEmpty() && IsSolution(file)) {
      chosen.solution = file.filePath();
    } else if (chosen.picture.isEmpty() && IsPicture(file)) {
      chosen.picture = file.filePath();
    }
  }
  return chosen;
}

}  // namespace

PlateSolutionDrop::Dropped PlateSolutionDrop::SolutionIn(const QMimeData* data) {
  if (!data || !data->hasUrls()) return {};
  QStringList files;
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile()) files << url.toLocalFile();
  }
  return SolutionAmong(files);
}

PlateSolutionDrop::Dropped PlateSolutionDrop::SolutionAmong(const QStringList& files) {
  Dropped chosen = Choose(files);
  if (chosen.solution.isEmpty() && !chosen.picture.isEmpty()) chosen.solution = SolutionBeside(QFileInfo(chosen.picture));
  return chosen;
}

TTextureform& PlateSolutionDrop::Window() {
  if (!texture_window_) {
    texture_window_ = new TTextureform(window_);
    // The next solution may be dropped on the Texture entry window too.
    Watch(texture_window_);
  }
  return *texture_window_;
}

void PlateSolutionDrop::ShowTextureWindow() { Window().ShowBeside(window_); }

void PlateSolutionDrop::OpenFiles(const QStringList& files) { Open(SolutionAmong(files)); }

void PlateSolutionDrop::Open(const Dropped& chosen) {
  if (!chosen.solution.isEmpty()) {
    Window().Open(chosen.solution, chosen.picture);
  } else if (!chosen.picture.isEmpty()) {
    // A picture without a solution is solved first.
    Window().Solve(chosen.picture);
  }
}

bool PlateSolutionDrop::eventFilter(QObject*, QEvent* event) {
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      auto* drag = static_cast<QDragMoveEvent*>(event);
      const Dropped dropped = SolutionIn(drag->mimeData());
      if (dropped.solution.isEmpty() && dropped.picture.isEmpty()) return false;
      drag->setDropAction(Qt::CopyAction);
      drag->accept();
      return true;
    }
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      const Dropped dropped = SolutionIn(drop->mimeData());
      if (dropped.solution.isEmpty() && dropped.picture.isEmpty()) return false;
      drop->setDropAction(Qt::CopyAction);
      drop->accept();
      // After the drop has ended: the file manager that dragged waits for
      // its end, and an error box would keep it waiting.
      QMetaObject::invokeMethod(
          this,
          [this, dropped] {
            Application::Dispatch([&] { Open(dropped); });
          },
          Qt::QueuedConnection);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace orvessa
