#include "ui/spoken_change.h"

#include <QAccessible>
#include <QWidget>

namespace orvessa {

// UI Automation reads the new description from the control itself.
void TellNewDescription(QWidget* widget) {
  QAccessibleEvent change(widget, QAccessible::DescriptionChanged);
  QAccessible::updateAccessibility(&change);
}

}  // namespace orvessa
