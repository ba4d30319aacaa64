// The Instructions window: a fixed help text in a read-only box and an OK
// button; a topmost window that closing hides, never destroys.
#pragma once

#include <QPoint>
#include <QWidget>
#include <optional>
#include <span>

#include "ui/control_table.h"

class QPlainTextEdit;

namespace orvessa {

class PushButton;

class TForm2 : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kClientWidth = 469;
  static constexpr int kClientHeight = 340;

  // `parent` is the main window, which owns it and keeps it off the task bar.
  explicit TForm2(QWidget* parent = nullptr);

  static std::span<const ControlSpec> Layout();
  // The help text, a line each, blanks at line ends included.
  static std::span<const char* const> HelpLines();

  // Visible, in front and active.
  void ShowInFront();

  // Closes (hides) the window.
  void BitBtn1Click(QObject* Sender);

 protected:
  void showEvent(QShowEvent* event) override;
  // Gives the main window back the floating state that showing took from it.
  void closeEvent(QCloseEvent* event) override;

 private:
  QPlainTextEdit* Memo1;
  PushButton* BitBtn1;
  bool help_text_fitted_ = false;
  // Where the main window floated before showing this window tiled it.
  std::optional<QPoint> main_floated_at_;
};

}  // namespace orvessa
