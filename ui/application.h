// The application object: the program's title, the one dispatch guard that
// every event handler runs through, the beep of a range failure, and the
// decimal separator kept in step with the user's locale.
#pragma once

#include <QApplication>
#include <QString>
#include <functional>
#include <string_view>

#include "core/number_text.h"

namespace orvessa {

class Application : public QApplication {
  Q_OBJECT

 public:
  // Sounds the system beep; must not wait for the sound to end.
  using Beeper = std::function<void()>;
  // Shows an error's text under a caption and returns when it is dismissed.
  using ErrorDisplay = std::function<void(const QString& caption, const QString& text)>;

  // Takes the title "Orvessa", and the decimal separator from the locale.
  Application(int& argc, char** argv);

  // The running application object; null when there is none.
  static Application* Instance();

  // The number options of the user's locale for the conversions: read at
  // start-up and again at each locale change; "." with no application.
  static NumberOptions Numbers();

  // Runs one event handler. An error it raises ends the handler and goes to
  // the error display, with the period rule applied to its message; then
  // Dispatch returns as if the handler had ended normally. Qt in Debian is
  // built without exception support, so nothing may unwind past this point.
  //   a handler throwing EConvertError("abc")
  //     -> the display gets ("Orvessa", "'abc' is not a valid floating point value.")
  static void Dispatch(const std::function<void()>& handler) noexcept;

  // Whether a handler of `window` may run: not while a modal box (the About
  // box, an error box) that is not `window` itself is open. Clicks and keys
  // are held back by the box; a screen reader's actions and menu commands
  // reach the controls around it, and are refused here.
  //   the error box open: TakesInput(form1) -> false, TakesInput(box) -> true
  static bool TakesInput(const QWidget* window);

  // The beep that precedes "Error" in a result label.
  static void Beep();

  // Replaces the beeper or the error display; an empty function puts the
  // default back (QApplication::beep, the message box of ShowErrorBox).
  void SetBeeper(Beeper beeper);
  void SetErrorDisplay(ErrorDisplay display);

  // The title, which names the application and captions its error boxes.
  static QString Title();

  // Shows `message` in the error display as the default error display does.
  void ShowError(std::string_view message);

  // A backstop only: an error that escaped some event despite the guard.
  bool notify(QObject* receiver, QEvent* event) override;

 protected:
  // A locale change re-reads the decimal separator.
  bool event(QEvent* event) override;

 private:
  Beeper beeper_;
  ErrorDisplay display_;
  NumberOptions numbers_;
};

}  // namespace orvessa
