#include "ui/first_show_centring.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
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
//
// The sums are done in device pixels: the window manager draws its frame in
// them, unscaled, while Qt's sizes are scaled (QT_SCALE_FACTOR=2, Xft.dpi
// 192 or 144); a 21-pixel title bar is 10.5 of Qt's pixels at scale 2. The
// window is centred on the whole screen, not on the part that panels leave
// free, as at its first showing on the desktop it was drawn for.
bool FirstShowCentring::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window_ && event->type() == QEvent::Show) {
    const QScreen* screen = window_->screen() ? window_->screen() : QGuiApplication::primaryScreen();
    if (screen) {
      // What Qt counts of the frame already, taken before the window manager
      // is asked: all of it on Windows, none of it under X before mapping.
      const QSizeF counted(window_->frameSize());
      const qreal scale = window_->windowHandle() ? window_->windowHandle()->devicePixelRatio() : 1.0;
      const QMargins frame = wm::FrameExtentsBeforeMapping(window_->windowHandle()).value_or(QMargins());
      const QRectF area(QPointF(screen->geometry().topLeft()) * scale, QSizeF(screen->geometry().size()) * scale);
      const QSizeF outer = counted * scale + QSizeF(frame.left() + frame.right(), frame.top() + frame.bottom());
      // The outer top-left corner, then the inside's, which a move before
      // framing places.
      const QPointF corner = area.topLeft() + QPointF(area.width() - outer.width(), area.height() - outer.height()) / 2;
      const QPointF inside = corner + QPointF(frame.left(), frame.top());
      window_->move((inside / scale).toPoint());
    }
    window_->removeEventFilter(this);
    deleteLater();
  }
  return false;
}

}  // namespace orvessa
