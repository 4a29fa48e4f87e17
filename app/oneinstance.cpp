#include "app/oneinstance.h"

#include "app/appid.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>

namespace app {
namespace {

// The name on the bus is the application id, and so is the interface; the object's path is
// the id with its dots as slashes.
const QString& busName = applicationId;
const QString& interfaceName = applicationId;

QString objectPath() {
    return QLatin1Char('/') + QString(applicationId).replace(QLatin1Char('.'), QLatin1Char('/'));
}

} // namespace

OneInstance::OneInstance(QDBusConnection bus, std::function<void()> comeToFront, int answerWaitMs)
    : bus_(std::move(bus)), comeToFront_(std::move(comeToFront)), answerWaitMs_(answerWaitMs) {}

OneInstance::~OneInstance() {
    if (owner_) {
        bus_.unregisterObject(objectPath());
        bus_.unregisterService(busName);
    }
}

OneInstance::Outcome OneInstance::claim() {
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
    const QDBusMessage call = QDBusMessage::createMethodCall(busName, objectPath(), interfaceName,
                                                             QStringLiteral("Activate"));
    const QDBusMessage answer = bus_.call(call, QDBus::Block, answerWaitMs_);
    // A drill that holds the name but does not answer (hung, or ending just now): better a
    // second drill than none.
    if (answer.type() != QDBusMessage::ReplyMessage)
        return Outcome::First;
    return Outcome::HandedOver;
}

void OneInstance::Activate() {
    if (comeToFront_)
        comeToFront_();
}

} // namespace app
