// Centres a window's outer frame on its screen at its first showing, before
// the window is mapped, and never again, so that later showings open where
// the window was last left.
#pragma once

#include <QObject>

class QWidget;

namespace orvessa {

// Installs itself as an event filter on `window` and is owned by it.
class FirstShowCentring : public QObject {
  Q_OBJECT

 public:
  explicit FirstShowCentring(QWidget* window);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* window_;
};

}  // namespace orvessa
