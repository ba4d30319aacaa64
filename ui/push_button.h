// The program's push button: a click, or Enter while it has the focus with
// neither Shift, Ctrl nor Alt held, runs its handler; the button with the
// focus is drawn as the highlighted one.
#pragma once

#include <QPushButton>

namespace orvessa {

// QPushButton outside a QDialog ignores Enter, and its autoDefault mode would
// also fire on Ctrl, Shift or Alt with Enter; this button decides for itself.
class PushButton : public QPushButton {
  Q_OBJECT

 public:
  explicit PushButton(const QString& caption, QWidget* parent = nullptr);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace orvessa
