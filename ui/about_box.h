// The About box: the program's name, its version and two lines on its
// distribution, with an OK button; shown modally to the whole application.
#pragma once

#include <QWidget>
#include <span>

#include "ui/control_table.h"

class QEventLoop;
class QFrame;
class QLabel;

namespace orvessa {

class PushButton;

class TAboutform : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kClientWidth = 251;
  static constexpr int kClientHeight = 152;

  // `parent` is the main window, which owns it and keeps it off the task bar.
  explicit TAboutform(QWidget* parent = nullptr);

  static std::span<const ControlSpec> Layout();

  // Shows the box, blocks input to every other window of the program, and
  // returns once it is closed (OK, the close button, Alt+F4; not Escape).
  void ShowModal();

  // Closes the box, which ends its modal showing.
  void BitBtn1Click(QObject* Sender);

 protected:
  void hideEvent(QHideEvent* event) override;

 private:
  PushButton* BitBtn1;
  QFrame* Panel1;
  QLabel* Label1;
  QLabel* Label2;
  QLabel* Label3;
  QLabel* Label4;
  QEventLoop* modal_loop_ = nullptr;
};

}  // namespace orvessa
