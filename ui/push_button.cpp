#include "ui/push_button.h"

#include <QFocusEvent>
#include <QKeyEvent>

namespace orvessa {

PushButton::PushButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent) {
  setAutoDefault(false);
}

void PushButton::keyPressEvent(QKeyEvent* event) {
  if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
    QPushButton::keyPressEvent(event);
    return;
  }
  // The keypad's Enter carries KeypadModifier; only these three hold it back.
  constexpr Qt::KeyboardModifiers kHeld = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
  if (!(event->modifiers() & kHeld)) click();
  event->accept();
}

// Outside a dialog the default flag only changes the drawing, which is all
// that is wanted here: the focused button looks like the one Enter presses.
void PushButton::focusInEvent(QFocusEvent* event) {
  setDefault(true);
  QPushButton::focusInEvent(event);
}

void PushButton::focusOutEvent(QFocusEvent* event) {
  setDefault(false);
  QPushButton::focusOutEvent(event);
}

}  // namespace orvessa
