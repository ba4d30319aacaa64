#include "ui/push_button.h"

#include <QKeyEvent>
#include <QStyleOptionButton>
#include <QStylePainter>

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

// The focused button is drawn as the default one, the button Enter presses,
// without being made the default: a default button would tell a screen
// reader that Enter anywhere in the window presses it, which no button does.
void PushButton::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  if (hasFocus()) option.features |= QStyleOptionButton::DefaultButton;
  painter.drawControl(QStyle::CE_PushButton, option);
}

}  // namespace orvessa
