#include "app/oneinstance.h"

#include "app/appid.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>

namespace app {
namespace {

// The name on the bus is the application id; the object's path is the id with its dots as
// slashes, and it answers as desktops' launchers call an application.
const QString& busName = applicationId;
const QString interfaceName = QStringLiteral("org.freedesktop.Application");
// A drill of an earlier version answers only on an interface named by the application id.
const QString& earlierInterfaceName = applicationId;
const QString tokenKey = QStringLiteral("activation-token");

bool unknownCall(const QDBusMessage& answer) {
    return answer.type() == QDBusMessage::ErrorMessage &&
           (answer.errorName() == QLatin1String("org.freedesktop.DBus.Error.UnknownMethod") ||
            answer.errorName() == QLatin1String("org.freedesktop.DBus.Error.UnknownInterface"));
}

QString objectPath() {
    return QLatin1Char('/') + QString(applicationId).replace(QLatin1Char('.'), QLatin1Char('/'));
}

} // namespace

OneInstance::OneInstance(QDBusConnection bus, ComeToFront comeToFront, int answerWaitMs)
    : bus_(std::move(bus)), comeToFront_(std::move(comeToFront)), answerWaitMs_(answerWaitMs) {}

OneInstance::~OneInstance() {
    if (owner_) {
        bus_.unregisterObject(objectPath());
        bus_.unregisterService(busName);
    }
}

QString OneInstance::launchToken() { return qEnvironmentVariable("XDG_ACTIVATION_TOKEN"); }

OneInstance::Outcome OneInstance::claim(const QString& launchToken) {
    if (!bus_.isConnected() || bus_.interface() == nullptr)
        return Outcome::NoBus;
    // The object answers before the name is taken, so no caller ever finds the name without it.
    bus_.registerObject(objectPath(), interfaceName, this, QDBusConnection::ExportScriptableSlots);
    const auto reply =
        bus_.interface()->registerService(busName, QDBusConnectionInterface::DontQueueService,
                                          QDBusConnectionInterface::DontAllowReplacement);
    if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered) {
        owner_ = true;
        return Outcome::First;
    }
    bus_.unregisterObject(objectPath());
    if (!reply.isValid())
        return Outcome::NoBus;
    QDBusMessage call = QDBusMessage::createMethodCall(busName, objectPath(), interfaceName,
                                                       QStringLiteral("Activate"));
    // The token this launch was given is for the window that comes forward: the first's.
    QVariantMap platformData;
    if (!launchToken.isEmpty())
        platformData.insert(tokenKey, launchToken);
    call << platformData;
    QDBusMessage answer = bus_.call(call, QDBus::Block, answerWaitMs_);
    // The drill running since before an upgrade.
    if (unknownCall(answer))
        answer =
            bus_.call(QDBusMessage::createMethodCall(busName, objectPath(), earlierInterfaceName,
                                                     QStringLiteral("Activate")),
                      QDBus::Block, answerWaitMs_);
    // A drill that holds the name but does not answer (hung, or ending just now): better a
    // second drill than none.
    if (answer.type() != QDBusMessage::ReplyMessage)
        return Outcome::First;
    return Outcome::HandedOver;
}

void OneInstance::Activate(const QVariantMap& platformData) {
    if (comeToFront_)
        comeToFront_(platformData.value(tokenKey).toString());
}

} // namespace app
