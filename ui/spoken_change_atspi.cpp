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

// Qt 6.8 and later: an AT-SPI announcement from the control, with the
// text. A description change would not do there: Orca 48 passes over one
// whose text it has seen last for that control, and the same result again
// is news too (the user pressed for it); it speaks every announcement.
// Qt before 6.8 has no announcements and sends AT-SPI's description change
// with the object in place of the text, and a screen reader has nothing to
// speak (Orca 43 logs "bad content"). So there the change goes out as Qt
// 6.8 sends it: on the connection that Qt's bridge holds to the
// accessibility bus (named "a11y"), from the object's own path, with the
// text; Orca 43 speaks each one. Without a screen reader that connection
// is not open, and nothing is sent.
void TellNewDescription(QWidget* widget) {
  QAccessibleInterface* control = QAccessible::queryAccessibleInterface(widget);
  if (control == nullptr) return;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
  QAccessibleAnnouncementEvent news(control, control->text(QAccessible::Description));
  QAccessible::updateAccessibility(&news);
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
