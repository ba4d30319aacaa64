#include "ui/long_text_caret.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QStyleHints>

namespace orvessa {

LongTextCaret::LongTextCaret(QObject* parent)
    : QObject(parent), flash_time_(QGuiApplication::styleHints()->cursorFlashTime()) {
  connect(qGuiApp, &QGuiApplication::focusObjectChanged, this, &LongTextCaret::FocusChanged);
  FocusChanged(QGuiApplication::focusObject());
}

LongTextCaret::~LongTextCaret() {
  if (steady_) QGuiApplication::styleHints()->setCursorFlashTime(flash_time_);
}

void LongTextCaret::FocusChanged(QObject* focus) {
  disconnect(text_changed_);
  edit_ = qobject_cast<QLineEdit*>(focus);
  if (edit_) text_changed_ = connect(edit_, &QLineEdit::textChanged, this, &LongTextCaret::Update);
  Update();
}

// The edit box follows the flash time while it has the focus: a time of 0
// stops its blink timer and leaves the cursor drawn.
void LongTextCaret::Update() {
  const bool steady = edit_ && edit_->text().size() > kLongestBlinkingText;
  if (steady == steady_) return;
  steady_ = steady;
  QGuiApplication::styleHints()->setCursorFlashTime(steady ? 0 : flash_time_);
}

}  // namespace orvessa
