#include "ui/accessibility.h"

#include "ui/application.h"
#include "ui/spoken_change.h"
#include "ui/text_length_limit.h"
#include "ui/visible_controls.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <algorithm>

namespace orvessa {

namespace {

// Dynamic properties that mark a widget for the factory below.
constexpr char kRoleProperty[] = "orvessaAccessibleRole";
constexpr char kPurposeProperty[] = "orvessaAccessiblePurpose";
constexpr char kSpokenValueProperty[] = "orvessaAccessibleValue";

// A widget's own interface with the role it was marked with; the name is
// the widget's accessible name or caption, or, for a label marked with a
// purpose, that purpose and the label's text.
class MarkedWidget : public QAccessibleWidget {
 public:
  MarkedWidget(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

  QString text(QAccessible::Text kind) const override {
    // A window is named by its title also before it is first shown: Qt 6.11
    // reads the title from the native window, which Qt makes only then.
    if (kind == QAccessible::Name && widget()->isWindow() && widget()->accessibleName().isEmpty()) {
      return widget()->windowTitle();
    }
    // A group tells only the description it is given: a tool tip on it is
    // for the pointer over its contents (the About box's panel), which a
    // screen reader hears elsewhere already.
    if (kind == QAccessible::Description && role() == QAccessible::Grouping) return widget()->accessibleDescription();
    const QVariant value = widget()->property(kSpokenValueProperty);
    if (kind == QAccessible::Value && value.isValid()) return value.toString();
    const QString purpose = widget()->property(kPurposeProperty).toString();
    auto* label = qobject_cast<const QLabel*>(widget());
    if (kind != QAccessible::Name || purpose.isEmpty() || !label) return QAccessibleWidget::text(kind);
    return label->text().isEmpty() ? purpose : purpose + QStringLiteral(": ") + label->text();
  }
};

// A QLineEdit as a screen reader reads, moves through and edits it: a
// read-only one with no editing; an editable one edited as the user edits
// it, not while a modal box blocks its window, and within the length limit
// that typing and pasting keep (text_length_limit.h), the beep included.
class EditBoxText : public QAccessibleWidget,
                    public QAccessibleTextInterface,
                    public QAccessibleEditableTextInterface {
 public:
  explicit EditBoxText(QLineEdit* edit) : QAccessibleWidget(edit, QAccessible::EditableText) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::EditableTextInterface && !edit()->isReadOnly()) {
      return static_cast<QAccessibleEditableTextInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(type);
  }
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = edit()->isReadOnly();
    state.editable = !edit()->isReadOnly();
    state.selectableText = true;
    return state;
  }
  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Value) return edit()->text();
    return QAccessibleWidget::text(kind);
  }
  void setText(QAccessible::Text kind, const QString& text) override {
    if (kind == QAccessible::Value) {
      replaceText(0, characterCount(), text);
    } else {
      QAccessibleWidget::setText(kind, text);
    }
  }

  // The editable text interface: each change replaces a range.
  void deleteText(int start, int end) override { replaceText(start, end, QString()); }
  void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
  void replaceText(int start, int end, const QString& text) override {
    QWidget* modal = QApplication::activeModalWidget();
    if (edit()->isReadOnly() || !edit()->isEnabled() || (modal != nullptr && modal != edit()->window())) return;
    const int length = characterCount();
    start = std::clamp(start, 0, length);
    end = std::clamp(end, start, length);
    const QString shown = WithVisibleControls(text);
    const QString fitting = FittingPaste(length, end - start, shown);
    if (fitting.size() < shown.size()) Application::Beep();
    edit()->setSelection(start, end - start);
    edit()->insert(fitting);
  }

  // The text interface, over the box's text, cursor and selection.
  QString text(int start, int end) const override { return edit()->text().mid(start, end - start); }
  int characterCount() const override { return static_cast<int>(edit()->text().size()); }
  int cursorPosition() const override { return edit()->cursorPosition(); }
  void setCursorPosition(int position) override { edit()->setCursorPosition(position); }
  int selectionCount() const override { return edit()->hasSelectedText() ? 1 : 0; }
  void selection(int index, int* start, int* end) const override {
    *start = *end = 0;
    if (index != 0 || !edit()->hasSelectedText()) return;
    *start = edit()->selectionStart();
    *end = *start + edit()->selectionLength();
  }
  void addSelection(int start, int end) override { edit()->setSelection(start, end - start); }
  void setSelection(int, int start, int end) override { edit()->setSelection(start, end - start); }
  void removeSelection(int) override { edit()->deselect(); }
  // Where a character is: the box, which shows the whole short text.
  QRect characterRect(int) const override { return QRect(edit()->mapToGlobal(QPoint(0, 0)), edit()->size()); }
  int offsetAtPoint(const QPoint& point) const override {
    return edit()->cursorPositionAt(edit()->mapFromGlobal(point));
  }
  void scrollToSubstring(int, int end) override { edit()->setCursorPosition(end); }
  QString attributes(int, int* start, int* end) const override {
    *start = 0;
    *end = characterCount();
    return {};
  }

 private:
  QLineEdit* edit() const { return static_cast<QLineEdit*>(widget()); }
};

QAccessibleInterface* MarkedInterface(const QString&, QObject* object) {
  if (!object || !object->isWidgetType()) return nullptr;
  const QVariant role = object->property(kRoleProperty);
  if (!role.isValid()) return nullptr;
  if (auto* edit = qobject_cast<QLineEdit*>(object)) return new EditBoxText(edit);
  return new MarkedWidget(static_cast<QWidget*>(object), static_cast<QAccessible::Role>(role.toInt()));
}

// Marks the widget, and drops the interface Qt has made for it before: each
// change of a text or name notifies accessibility, and the notice makes
// and keeps the widget's interface even while no screen reader listens.
void Mark(QWidget* widget, QAccessible::Role role) {
  widget->setProperty(kRoleProperty, int(role));
  QAccessibleInterface* made = QAccessible::queryAccessibleInterface(widget);
  if (made && !dynamic_cast<MarkedWidget*>(made) && !dynamic_cast<EditBoxText*>(made)) {
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
  }
}

// Runs `change` with Qt's notices to the screen reader held back.
template <typename Change>
void Quietly(Change change) {
  const QAccessible::UpdateHandler previous = QAccessible::installUpdateHandler([](QAccessibleEvent*) {});
  change();
  QAccessible::installUpdateHandler(previous);
}

}  // namespace

void AnnounceAsDialog(QWidget* window) { Mark(window, QAccessible::Dialog); }

void AnnounceAsGroup(QWidget* panel, const QString& name) {
  panel->setAccessibleName(name);
  Mark(panel, QAccessible::Grouping);
}

void AnnounceWithText(QLabel* label, const QString& purpose) {
  // Not the accessible name: with none set, QLabel tells the screen reader
  // of every change of its text as a change of its name.
  label->setProperty(kPurposeProperty, purpose);
  Mark(label, QAccessible::StaticText);
}

void AnnounceAsAlert(QWidget* box, const QString& spoken) {
  box->setProperty(kSpokenValueProperty, spoken);
  Mark(box, QAccessible::AlertMessage);
}

void AnnounceChange(QLabel* label) {
  QWidget* focus = QApplication::focusWidget();
  if (focus == nullptr || focus == label || focus->window() != label->window()) return;
  const QString news = QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name);
  // The focused control takes the news as its description, read with it
  // when the focus comes back, and the change is spoken as it happens.
  // Qt's own notice of it is held back: Qt 6.4 sends it without the text.
  Describe(focus, news);
  TellNewDescription(focus);
}

void Describe(QWidget* widget, const QString& description) {
  Quietly([&] { widget->setAccessibleDescription(description); });
}

void AnnounceAsReadOnly(QLineEdit* edit) { Mark(edit, QAccessible::EditableText); }

void AnnounceAsLimitedText(QLineEdit* edit) { Mark(edit, QAccessible::EditableText); }

void InstallAccessibleRoles() { QAccessible::installFactory(MarkedInterface); }

}  // namespace orvessa
