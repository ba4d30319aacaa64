// Keeps the text cursor of the focused edit box shown and steady, instead of
// blinking, while the box holds a text too long to matter. Qt 6.4's
// QLineEdit lays out and shapes its whole text at every repaint, and each
// blink repaints the box, so a megabyte in the focused box kept the idle
// program busy. Ordinary texts blink as before.
#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>

class QLineEdit;

namespace orvessa {

// One for the application; it follows the focus, whichever window has it.
class LongTextCaret : public QObject {
  Q_OBJECT

 public:
  // The longest text whose cursor still blinks. Every box shows about ten
  // characters; a thousand lay out in a few microseconds, a megabyte in
  // tens of milliseconds per blink.
  static constexpr qsizetype kLongestBlinkingText = 1000;

  // Reads the desktop's cursor flash time, which it sets again whenever the
  // cursor may blink.
  explicit LongTextCaret(QObject* parent = nullptr);
  // Puts the desktop's flash time back.
  ~LongTextCaret() override;

 private:
  void FocusChanged(QObject* focus);
  // Steady while the focused edit box holds a long text, blinking otherwise.
  void Update();

  QPointer<QLineEdit> edit_;
  QMetaObject::Connection text_changed_;
  int flash_time_;
  bool steady_ = false;
};

}  // namespace orvessa
