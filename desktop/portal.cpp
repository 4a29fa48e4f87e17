#include "desktop/portal.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>

namespace desktop {
namespace {

const QString service = QStringLiteral("org.freedesktop.portal.Desktop");
const QString path = QStringLiteral("/org/freedesktop/portal/desktop");
const QString interface = QStringLiteral("org.freedesktop.portal.Settings");
const QString gnomeSound = QStringLiteral("org.gnome.desktop.sound");
const QString kdeSounds = QStringLiteral("org.kde.kdeglobals.Sounds");

} // namespace

PortalSoundSettings::PortalSoundSettings(QDBusConnection bus) {
    if (!bus.isConnected()) {
        QMetaObject::invokeMethod(this, &PortalSoundSettings::answered, Qt::QueuedConnection);
        return;
    }
    // Changes are heard from before the first answer: none falls between the two. The slot's
    // variant type must be known by name to Qt's D-Bus, which knows it only once a variant
    // has come over the bus: without this, the connection fails without a word.
    qRegisterMetaType<QDBusVariant>();
    bus.connect(service, path, interface, QStringLiteral("SettingChanged"), this,
                SLOT(settingChanged(QString, QString, QDBusVariant)));
    QDBusMessage call =
        QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("ReadAll"));
    call << QStringList{gnomeSound, kdeSounds};
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, &PortalSoundSettings::takeAll);
}

ui::SoundSettings PortalSoundSettings::current() const {
    return {.enabled = enabled_, .theme = !gnomeTheme_.isEmpty() ? gnomeTheme_ : kdeTheme_};
}

void PortalSoundSettings::takeAll(QDBusPendingCallWatcher* call) {
    call->deleteLater();
    const QDBusMessage reply = call->reply();
    // a{sa{sv}}: each group asked for that the portal has, with its keys.
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
        reply.arguments().constFirst().canConvert<QDBusArgument>()) {
        const auto groups = reply.arguments().constFirst().value<QDBusArgument>();
        if (groups.currentType() == QDBusArgument::MapType) {
            groups.beginMap();
            while (!groups.atEnd()) {
                QString group;
                QVariantMap values;
                groups.beginMapEntry();
                groups >> group >> values;
                groups.endMapEntry();
                for (auto it = values.constBegin(); it != values.constEnd(); ++it)
                    take(group, it.key(), it.value());
            }
            groups.endMap();
        }
    }
    emit answered();
}

void PortalSoundSettings::settingChanged(const QString& group, const QString& key,
                                         const QDBusVariant& value) {
    take(group, key, value.variant());
}

void PortalSoundSettings::take(const QString& group, const QString& key, QVariant value) {
    // Older portals wrap a value in a second variant.
    if (value.canConvert<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    // A value of another type than the setting's is no desktop's: it changes nothing.
    if (group == gnomeSound && key == QLatin1String("event-sounds") &&
        value.typeId() == QMetaType::Bool)
        enabled_ = value.toBool();
    else if (group == gnomeSound && key == QLatin1String("theme-name") &&
             value.typeId() == QMetaType::QString)
        gnomeTheme_ = value.toString().toUtf8();
    else if (group == kdeSounds && key == QLatin1String("Theme") &&
             value.typeId() == QMetaType::QString)
        kdeTheme_ = value.toString().toUtf8();
}

} // namespace desktop
