#include "ui/text_length_limit.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <algorithm>
#include <limits>

#include "ui/accessibility.h"
#include "ui/application.h"
#include "ui/visible_controls.h"

namespace orvessa {

namespace {

// Inserts `text` at the cursor, its control characters made visible, cut
// to what fits, with the beep when cut.
void InsertFitting(QLineEdit* edit, const QString& given) {
  const QString text = WithVisibleControls(given);
  const QString fitting = FittingPaste(edit->text().size(), edit->selectedText().size(), text);
  if (fitting.size() < text.size()) Application::Beep();
  if (!fitting.isEmpty() || edit->hasSelectedText()) edit->insert(fitting);
}

// The standard context menu's Paste: named so by later Qt versions; in 6.4
// known by the shortcut its text shows after a tab ("&Paste\tCtrl+V").
bool IsPasteAction(const QAction* action) {
  if (action->objectName() == QLatin1String("edit-paste")) return true;
  const QString shortcut = QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
  return !shortcut.isEmpty() && action->text().endsWith(QLatin1Char('\t') + shortcut);
}

class LengthLimit : public QObject {
 public:
  explicit LengthLimit(QLineEdit* edit) : QObject(edit), edit_(edit) { edit->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Only the events handled below touch the box: others reach the filter
    // also while the box is being destroyed (its focus going), when it is a
    // QLineEdit no longer.
    switch (event->type()) {
      case QEvent::KeyPress:
      case QEvent::MouseButtonRelease:
      case QEvent::Drop:
      case QEvent::ContextMenu:
        break;
      default:
        return false;
    }
    if (watched != edit_ || edit_->isReadOnly()) return false;
    switch (event->type()) {
      case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Paste)) {
          InsertFitting(edit_, QGuiApplication::clipboard()->text(QClipboard::Clipboard));
          return true;
        }
        // A typed character with no room for it: the beep, as at any full box.
        constexpr Qt::KeyboardModifiers kCommand = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
        if (!(key->modifiers() & kCommand) && !key->text().isEmpty() && key->text().front().isPrint() &&
            FittingPaste(edit_->text().size(), edit_->selectedText().size(), key->text()).isEmpty()) {
          Application::Beep();
          return true;
        }
        return false;
      }
      case QEvent::MouseButtonRelease: {
        // X's middle-button paste of the primary selection.
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::MiddleButton || !QGuiApplication::clipboard()->supportsSelection()) return false;
        if (!edit_->rect().contains(mouse->position().toPoint())) return false;
        edit_->deselect();
        edit_->setCursorPosition(edit_->cursorPositionAt(mouse->position().toPoint()));
        InsertFitting(edit_, QGuiApplication::clipboard()->text(QClipboard::Selection));
        return true;
      }
      case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (!drop->mimeData()->hasText()) return false;
        edit_->deselect();
        edit_->setCursorPosition(edit_->cursorPositionAt(drop->position().toPoint()));
        InsertFitting(edit_, drop->mimeData()->text());
        drop->acceptProposedAction();
        return true;
      }
      case QEvent::ContextMenu: {
        // The box's own menu, with its Paste going through the limit.
        auto* request = static_cast<QContextMenuEvent*>(event);
        QPointer<QMenu> menu = edit_->createStandardContextMenu();
        for (QAction* action : menu->actions()) {
          if (!IsPasteAction(action)) continue;
          action->disconnect();
          connect(action, &QAction::triggered, edit_,
                  [edit = edit_] { InsertFitting(edit, QGuiApplication::clipboard()->text(QClipboard::Clipboard)); });
        }
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(request->globalPos());
        return true;
      }
      default:
        return false;
    }
  }

 private:
  QLineEdit* edit_;
};

}  // namespace

QString FittingPaste(qsizetype held, qsizetype selected, const QString& pasted) {
  const qsizetype room = std::max<qsizetype>(0, kLongestEditText - (held - selected));
  if (pasted.size() <= room) return pasted;
  qsizetype keep = room;
  if (keep > 0 && pasted.at(keep - 1).isHighSurrogate()) --keep;
  return pasted.first(keep);
}

void LimitTextLength(QLineEdit* edit) {
  // Texts the program sets are whole; QLineEdit alone would stop them at 32767.
  edit->setMaxLength(std::numeric_limits<int>::max());
  new LengthLimit(edit);
  // A screen reader's edits keep the limit too.
  AnnounceAsLimitedText(edit);
}

}  // namespace orvessa
