#pragma once

#include "ui/eventsound.h"

#include <QDBusConnection>
#include <QObject>

class QDBusPendingCallWatcher;
class QDBusVariant;

namespace desktop {

// The desktop's event-sound settings as its settings portal publishes them
// (org.freedesktop.portal.Settings), for a Wayland session, which has no XSETTINGS: GNOME's
// switch and theme (org.gnome.desktop.sound event-sounds, theme-name) and KDE's theme
// (kdeglobals [Sounds] Theme; KDE publishes no switch). Asked once without waiting and then
// followed as they change; until the portal answers, and where it says nothing, the sounds
// play in the default theme.
class PortalSoundSettings : public QObject {
    Q_OBJECT

public:
    explicit PortalSoundSettings(QDBusConnection bus);
    ui::SoundSettings current() const;

signals:
    // The portal's first answer has been taken, or it gave none.
    void answered();

private slots:
    void settingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    void take(const QString& group, const QString& key, QVariant value);
    void takeAll(QDBusPendingCallWatcher* call);

    bool enabled_ = true;
    // Each desktop's theme; GNOME's counts where both name one.
    QByteArray gnomeTheme_, kdeTheme_;
};

} // namespace desktop
