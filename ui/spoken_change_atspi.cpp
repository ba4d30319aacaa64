#include "ui/spoken_change.h"

#include <QAccessible>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QWidget>

namespace orvessa {

// Qt before 6.8 sends AT-SPI's description change with the object in place
// of the text, and a screen reader has nothing to speak (Orca 43 logs "bad
// content"). So the change goes out as Qt 6.8 sends it: on the connection
// that Qt's bridge holds to the accessibility bus (named "a11y"), from the
// object's own path, with the text. Without a screen reader that connection
// is not open, and nothing is sent.
void TellDescriptionChanged(QWidget* widget) {
  QAccessibleInterface* control = QAccessible::queryAccessibleInterface(widget);
  if (control == nullptr) return;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
  QAccessibleEvent change(control, QAccessible::DescriptionChanged);
  QAccessible::updateAccessibility(&change);
#else
  QDBusConnection bus(QStringLiteral("a11y"));
  if (!QAccessible::isActive() || !bus.isConnected()) return;
  const QString path = QStringLiteral("/org/a11y/atspi/accessible/") + QString::number(QAccessible::uniqueId(control));
  QDBusMessage signal = QDBusMessage::createSignal(path, QStringLiteral("org.a11y.atspi.Event.Object"),
                                                   QStringLiteral("PropertyChange"));
  signal << QStringLiteral("accessible-description") << 0 << 0
         << QVariant::fromValue(QDBusVariant(control->text(QAccessible::Description))) << QVariantMap();
  bus.send(signal);
#endif
}

}  // namespace orvessa
