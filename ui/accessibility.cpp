#include "ui/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QString>
#include <QVariant>
#include <QWidget>

namespace orvessa {

namespace {

// Dynamic properties that mark a widget for the factory below.
constexpr char kRoleProperty[] = "orvessaAccessibleRole";
constexpr char kPurposeProperty[] = "orvessaAccessiblePurpose";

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
    const QString purpose = widget()->property(kPurposeProperty).toString();
    auto* label = qobject_cast<const QLabel*>(widget());
    if (kind != QAccessible::Name || purpose.isEmpty() || !label) return QAccessibleWidget::text(kind);
    return label->text().isEmpty() ? purpose : purpose + QStringLiteral(": ") + label->text();
  }
};

QAccessibleInterface* MarkedInterface(const QString&, QObject* object) {
  if (!object || !object->isWidgetType()) return nullptr;
  const QVariant role = object->property(kRoleProperty);
  if (!role.isValid()) return nullptr;
  return new MarkedWidget(static_cast<QWidget*>(object), static_cast<QAccessible::Role>(role.toInt()));
}

// Marks the widget, and drops the interface Qt has made for it before: each
// change of a text or name notifies accessibility, and the notice makes
// and keeps the widget's interface even while no screen reader listens.
void Mark(QWidget* widget, QAccessible::Role role) {
  widget->setProperty(kRoleProperty, int(role));
  QAccessibleInterface* made = QAccessible::queryAccessibleInterface(widget);
  if (made && !dynamic_cast<MarkedWidget*>(made)) QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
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

void InstallAccessibleRoles() { QAccessible::installFactory(MarkedInterface); }

}  // namespace orvessa
