#include "ui/first_show_centring.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>

namespace orvessa {

FirstShowCentring::FirstShowCentring(QWidget* window) : QObject(window), window_(window) {
  window->installEventFilter(this);
}

// The show event arrives before the window is mapped, so the move lands
// before anything is seen. The frame is not known yet at that moment; the
// window is centred by its client size, off by half the frame's thickness.
bool FirstShowCentring::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window_ && event->type() == QEvent::Show) {
    const QScreen* screen = window_->screen() ? window_->screen() : QGuiApplication::primaryScreen();
    if (screen) {
      window_->move(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, window_->size(),
                                        screen->availableGeometry())
                        .topLeft());
    }
    window_->removeEventFilter(this);
    deleteLater();
  }
  return false;
}

}  // namespace orvessa
