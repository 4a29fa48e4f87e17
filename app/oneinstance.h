#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <functional>

namespace app {

// One drill per desktop session. The first launch takes a unique name on the session bus
// and answers there (org.freedesktop.Application); a later one asks it to come to the front
// instead of starting a second set of windows over the first, and hands it the activation
// token its launcher gave it, without which a Wayland compositor lets no window come forward.
class OneInstance : public QObject {
    Q_OBJECT

public:
    enum class Outcome {
        First,      // the name is ours: start the drill
        HandedOver, // a running drill was asked to come to the front: end with status 0
        NoBus,      // no session bus: start as without one
    };

    // comeToFront runs in the first drill whenever a later launch asks for it, with the
    // later launch's activation token (empty: none); a later launch waits answerWaitMs for
    // the first drill to answer.
    using ComeToFront = std::function<void(const QString& token)>;
    OneInstance(QDBusConnection bus, ComeToFront comeToFront, int answerWaitMs = 5000);
    ~OneInstance() override;

    // launchToken: this launch's activation token, read before the application exists, whose
    // platform plugin may take it out of the environment (launchToken()).
    Outcome claim(const QString& launchToken = {});
    static QString launchToken();
    // Whether this launch runs a drill: all but one that handed over to a running drill.
    static bool startsDrill(Outcome outcome) { return outcome != Outcome::HandedOver; }

public slots:
    // Called over the bus by a later launch.
    Q_SCRIPTABLE void Activate(const QVariantMap& platformData);

private:
    QDBusConnection bus_;
    ComeToFront comeToFront_;
    int answerWaitMs_;
    bool owner_ = false;
};

} // namespace app
