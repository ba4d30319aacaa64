// A drag delivered as Qt delivers one from a file manager: enter, move,
// drop. Shared by the window tests on Linux (Qt Test) and on Windows
// (GoogleTest under Wine), which drop the same files.
#pragma once

#include <QApplication>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>

namespace orvessa::testing {

// Drags `data` onto `target` and drops it there. Returns whether the drag
// was accepted.
inline bool DragAndDrop(QWidget* target, const QMimeData* data) {
  const QPoint at(5, 5);
  QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  if (!enter.isAccepted()) return false;
  QDragMoveEvent move(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &move);
  QDropEvent drop(QPointF(at), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
  return drop.isAccepted();
}

}  // namespace orvessa::testing
