#include "app/error_display.h"

#include <QApplication>
#include <QMessageBox>
#include <QString>

namespace orvessa {

QString TextForErrorBox(const QString& text) {
  if (text.size() <= kErrorBoxLongestText) return text;
  constexpr QChar kEllipsis(0x2026);
  // Half the room before the ellipsis, the rest after it; each cut moves off
  // the middle of a surrogate pair.
  qsizetype head = (kErrorBoxLongestText - 1) / 2;
  qsizetype tailStart = text.size() - (kErrorBoxLongestText - 1 - head);
  if (text.at(head).isLowSurrogate()) --head;
  if (text.at(tailStart).isLowSurrogate()) ++tailStart;
  return text.left(head) + kEllipsis + text.mid(tailStart);
}

void ShowErrorBox(const QString& caption, const QString& text) {
  // Owned by the active window, if any, so that it stays in front of it and
  // adds no task bar entry of its own.
  QMessageBox box(QMessageBox::Critical, caption, TextForErrorBox(text), QMessageBox::Ok,
                  QApplication::activeWindow());
  // A typed text quoted in the message must not be read as markup.
  box.setTextFormat(Qt::PlainText);
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
}

}  // namespace orvessa
