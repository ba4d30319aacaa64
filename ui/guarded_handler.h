// Binds a control's signal to a window's handler through the application's
// dispatch guard, so that an error the handler raises is shown in the error
// display and never unwinds through Qt; while a modal box is open, only the
// box's own handlers run.
#pragma once

#include <QObject>

#include "ui/application.h"

namespace orvessa {

// Handlers take the event's sender only: void Form::Button1Click(QObject*).
template <class Sender, class Signal, class Form>
void ConnectHandler(Sender* sender, Signal signal, Form* form, void (Form::*handler)(QObject*)) {
  QObject::connect(sender, signal, form, [sender, form, handler] {
    if (!Application::TakesInput(form)) return;
    Application::Dispatch([&] { (form->*handler)(sender); });
  });
}

}  // namespace orvessa
