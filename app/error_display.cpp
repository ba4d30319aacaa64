#include "app/error_display.h"

#include <QApplication>
#include <QMessageBox>
#include <QString>

namespace orvessa {

std::string WithClosingPeriod(std::string_view message) {
  std::string text(message);
  if (!text.empty() && static_cast<unsigned char>(text.back()) > static_cast<unsigned char>('.')) {
    text += '.';
  }
  return text;
}

void ShowErrorBox(const QString& caption, const QString& text) {
  // Owned by the active window, if any, so that it stays in front of it and
  // adds no task bar entry of its own.
  QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok, QApplication::activeWindow());
  // A typed text quoted in the message must not be read as markup.
  box.setTextFormat(Qt::PlainText);
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
}

}  // namespace orvessa
