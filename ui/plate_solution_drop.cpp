#include "ui/plate_solution_drop.h"

#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QImageReader>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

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

}  // namespace

PlateSolutionDrop::PlateSolutionDrop(QWidget* window) : QObject(window), window_(window) { Watch(window); }

void PlateSolutionDrop::Watch(QWidget* window) {
  // A drag goes to the innermost widget that takes drops: the window itself,
  // or an edit box, which takes text; each is watched.
  window->setAcceptDrops(true);
  window->installEventFilter(this);
  for (QWidget* child : window->findChildren<QWidget*>()) child->installEventFilter(this);
}

PlateSolutionDrop::Dropped PlateSolutionDrop::SolutionIn(const QMimeData* data) {
  Dropped dropped;
  if (!data || !data->hasUrls()) return dropped;
  for (const QUrl& url : data->urls()) {
    if (!url.isLocalFile()) continue;
    const QFileInfo file(url.toLocalFile());
    if (dropped.solution.isEmpty() && IsSolution(file)) {
      dropped.solution = file.filePath();
    } else if (dropped.picture.isEmpty() && IsPicture(file)) {
      dropped.picture = file.filePath();
    }
  }
  if (dropped.solution.isEmpty() && !dropped.picture.isEmpty()) {
    const QFileInfo picture(dropped.picture);
    for (const char* suffix : {"wcs", "fits", "fit"}) {
      const QString beside = picture.dir().filePath(picture.completeBaseName() + QLatin1Char('.') + QLatin1String(suffix));
      if (QFileInfo(beside).isFile()) {
        dropped.solution = beside;
        break;
      }
    }
  }
  return dropped;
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
            Application::Dispatch([&] {
              if (!texture_window_) {
                texture_window_ = new TTextureform(window_);
                // The next solution may be dropped on the Texture entry window too.
                Watch(texture_window_);
              }
              if (dropped.solution.isEmpty()) {
                texture_window_->Solve(dropped.picture);
              } else {
                texture_window_->Open(dropped.solution, dropped.picture);
              }
            });
          },
          Qt::QueuedConnection);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace orvessa
