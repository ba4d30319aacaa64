#include "ui/first_show_centring.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include "ui/window_manager.h"

namespace orvessa {

FirstShowCentring::FirstShowCentring(QWidget* window) : QObject(window), window_(window) {
  window->installEventFilter(this);
}

// The show event arrives before the window is mapped, so the move lands
// before anything is seen. The frame is not there yet: under X the window
// manager is asked what it will draw, and the frame's outer rectangle is
// centred; with no answer the window is centred by its own size.
bool FirstShowCentring::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window_ && event->type() == QEvent::Show) {
    const QScreen* screen = window_->screen() ? window_->screen() : QGuiApplication::primaryScreen();
    if (screen) {
      // What Qt counts of the frame already, taken before the window manager
      // is asked: all of it on Windows, none of it under X before mapping.
      const QSize counted = window_->frameSize();
      const QMargins frame = wm::FrameExtentsBeforeMapping(window_->windowHandle()).value_or(QMargins());
      const QRect outer = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, counted.grownBy(frame),
                                              screen->availableGeometry());
      // A move places the corner of what Qt counts: under X, before the
      // window is framed, its inside.
      window_->move(outer.topLeft() + QPoint(frame.left(), frame.top()));
    }
    window_->removeEventFilter(this);
    deleteLater();
  }
  return false;
}

}  // namespace orvessa
