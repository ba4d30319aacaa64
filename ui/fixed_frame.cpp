#include "ui/fixed_frame.h"

#include <QEvent>
#include <QObject>
#include <QWidget>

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

}  // namespace

void KeepFrameNormal(QWidget* window) { new NormalFrame(window); }

}  // namespace orvessa
