#include "ui/fixed_frame.h"

#include <QEvent>
#include <QLayout>
#include <QMargins>
#include <QObject>
#include <QSize>
#include <QWidget>
#include <algorithm>

namespace orvessa {

namespace {

class NormalFrame : public QObject {
 public:
  explicit NormalFrame(QWidget* window) : QObject(window), window_(window) { window->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    constexpr Qt::WindowStates kStretched = Qt::WindowFullScreen | Qt::WindowMaximized;
    if (watched == window_ && event->type() == QEvent::WindowStateChange && (window_->windowState() & kStretched)) {
      window_->setWindowState(window_->windowState() & ~kStretched);
    }
    return false;
  }

 private:
  QWidget* window_;
};

// The layout is placed in the window's contents rectangle, so margins round
// it, half the spare room on each side, centre it. Qt's layout takes the
// resize before this filter sees it, and the margins' change lays it out
// again at once.
class CentredLayout : public QObject {
 public:
  explicit CentredLayout(QWidget* window) : QObject(window), window_(window) { window->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == window_ && event->type() == QEvent::Resize) Centre();
    return false;
  }

 private:
  void Centre() {
    QLayout* layout = window_->layout();
    if (layout == nullptr) return;
    const QMargins now = window_->contentsMargins();
    const QSize own = layout->totalSizeHint().shrunkBy(now);
    const int spare_x = std::max(0, window_->width() - own.width());
    const int spare_y = std::max(0, window_->height() - own.height());
    const QMargins around(spare_x / 2, spare_y / 2, spare_x - spare_x / 2, spare_y - spare_y / 2);
    if (around == now) return;
    // A fixed-size layout counts the window's margins into the size it
    // fixes, and a window manager that floats the window again takes that
    // size (i3 keeps a floating window within its size hints): while the
    // margins are there the layout fixes nothing, and the window keeps the
    // fixed size it had.
    if (around.isNull()) {
      window_->setContentsMargins(around);
      layout->setSizeConstraint(fixing_);
    } else {
      if (now.isNull()) fixing_ = layout->sizeConstraint();
      layout->setSizeConstraint(QLayout::SetNoConstraint);
      window_->setContentsMargins(around);
    }
  }

  QWidget* window_;
  QLayout::SizeConstraint fixing_ = QLayout::SetFixedSize;
};

}  // namespace

void KeepFrameNormal(QWidget* window) { new NormalFrame(window); }

void CentreLayoutInLargerRoom(QWidget* window) { new CentredLayout(window); }

}  // namespace orvessa
