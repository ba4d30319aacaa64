// Typing any text into a widget key by key, as a keyboard with an input
// method would: QTest::keyClicks takes only Latin-1 characters.
#pragma once

#include <QString>
#include <QTest>

namespace orvessa::testing {

// One key event per character (a surrogate pair is one character). ASCII
// keys carry their key code, as a keyboard gives it; any other character
// arrives as the event's text alone.
inline void TypeText(QWidget* widget, const QString& text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
    const QString character = text.mid(i, length);
    i += length - 1;
    const char16_t unit = character.at(0).unicode();
    // Qt's key codes of printable ASCII are the codes of the characters,
    // letters in upper case.
    const auto key = unit > 0x20 && unit < 0x7F ? Qt::Key(QChar(unit).toUpper().unicode())
                     : unit == 0x20            ? Qt::Key_Space
                                               : Qt::Key_unknown;
    QTest::sendKeyEvent(QTest::Click, widget, key, character, Qt::NoModifier);
  }
}

}  // namespace orvessa::testing
