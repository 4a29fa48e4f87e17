#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <functional>

namespace app {

// The name under which the running drill answers on the session bus.
inline const QString busName = QStringLiteral("jp.pomurika.Drill");

// One drill per desktop session. The first launch takes a unique name on the session bus
// and answers there; a later one asks it to come to the front instead of starting a second
// set of windows over the first.
class OneInstance : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "jp.pomurika.Drill")

public:
    enum class Outcome {
        First,      // the name is ours: start the drill
        HandedOver, // a running drill was asked to come to the front: end with status 0
        NoBus,      // no session bus: start as without one
    };

    // comeToFront runs in the first drill whenever a later launch asks for it.
    OneInstance(QDBusConnection bus, std::function<void()> comeToFront);
    ~OneInstance() override;

    Outcome claim();

public slots:
    // Called over the bus by a later launch.
    Q_SCRIPTABLE void Activate();

private:
    QDBusConnection bus_;
    std::function<void()> comeToFront_;
    bool owner_ = false;
};

} // namespace app
