#include "ui/canberra.h"

#include <QCoreApplication>
#include <QMetaObject>

#include "ui/environment.h"

#include <canberra.h>

#include <vector>

namespace ui {
namespace {

class CanberraConnection final : public SoundConnection {
public:
    ~CanberraConnection() override {
        if (context_ != nullptr)
            ca_context_destroy(context_);
    }

    bool open(const Properties& application) override {
        ca_proplist* props = proplist(application);
        // The sound server alone: libcanberra's ALSA output would hold the sound thread for
        // the length of each sound, and without a server the bell is the better beep.
        const bool ok = props != nullptr && ca_context_create(&context_) == CA_SUCCESS &&
                        ca_context_set_driver(context_, "pulse") == CA_SUCCESS &&
                        ca_context_change_props_full(context_, props) == CA_SUCCESS &&
                        ca_context_open(context_) == CA_SUCCESS;
        if (props != nullptr)
            ca_proplist_destroy(props);
        return ok;
    }

    bool play(const Properties& sound) override {
        ca_proplist* props = proplist(sound);
        const bool ok = props != nullptr &&
                        ca_context_play_full(context_, 0, props, nullptr, nullptr) == CA_SUCCESS;
        if (props != nullptr)
            ca_proplist_destroy(props);
        return ok;
    }

private:
    static ca_proplist* proplist(const Properties& properties) {
        ca_proplist* props = nullptr;
        if (ca_proplist_create(&props) != CA_SUCCESS)
            return nullptr;
        for (const auto& [key, value] : properties)
            if (ca_proplist_sets(props, key.constData(), value.constData()) != CA_SUCCESS) {
                ca_proplist_destroy(props);
                return nullptr;
            }
        return props;
    }

    ca_context* context_ = nullptr;
};

} // namespace

std::unique_ptr<SoundConnection> canberraConnection() {
    return std::make_unique<CanberraConnection>();
}

CanberraPlayer::CanberraPlayer(QByteArray applicationName, QByteArray applicationId,
                               Connect connect)
    : name_(std::move(applicationName)), id_(std::move(applicationId)),
      connect_(std::move(connect)) {}

CanberraPlayer::~CanberraPlayer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

void CanberraPlayer::play(const char* eventId, const QByteArray& theme,
                          std::function<void()> otherwise) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back({QByteArray(eventId), theme, std::move(otherwise)});
        // The thread starts with the first request, under the lock so that two callers cannot both
        // start it.
        if (!thread_.joinable())
            thread_ = std::thread([this] { run(); });
    }
    changed_.notify_all();
}

void CanberraPlayer::waitIdle() {
    std::unique_lock lock(mutex_);
    // The queue is already empty while its last request is being played, so busy_ has to be clear
    // as well.
    changed_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

void CanberraPlayer::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_)
            return;
        Request request = std::move(queue_.front());
        queue_.pop_front();
        busy_ = true;
        lock.unlock();
        const Outcome outcome = playNow(request);
        lock.lock();
        std::vector<std::function<void()>> fallbacks;
        if (outcome != Outcome::Played)
            fallbacks.push_back(std::move(request.otherwise));
        // No server answered, perhaps after a long wait: the sounds asked for meanwhile ring
        // the bell now rather than each wait for a try of its own; the next one tries again.
        if (outcome == Outcome::NoServer) {
            for (Request& waiting : queue_)
                fallbacks.push_back(std::move(waiting.otherwise));
            queue_.clear();
        }
        QCoreApplication* app = QCoreApplication::instance();
        for (std::function<void()>& fallback : fallbacks)
            if (fallback && app != nullptr)
                QMetaObject::invokeMethod(app, std::move(fallback), Qt::QueuedConnection);
        busy_ = false;
        changed_.notify_all();
    }
}

CanberraPlayer::Outcome CanberraPlayer::playNow(const Request& request) {
    // One try to connect for each sound while no server has answered.
    if (connection_ == nullptr) {
        std::unique_ptr<SoundConnection> connection = connect_();
        bool open = false;
        if (connection != nullptr) {
            const std::lock_guard environment(environmentLock());
            open = connection->open({{CA_PROP_APPLICATION_NAME, name_},
                                     {CA_PROP_APPLICATION_ID, id_},
                                     {CA_PROP_APPLICATION_ICON_NAME, id_}});
        }
        if (!open)
            return Outcome::NoServer;
        connection_ = std::move(connection);
    }
    // The event role puts the sound under the desktop's event-sound volume and mute; kept
    // in the server's cache, a later beep costs no decoding.
    SoundConnection::Properties sound{{CA_PROP_EVENT_ID, request.eventId},
                                      {CA_PROP_MEDIA_ROLE, "event"},
                                      {CA_PROP_CANBERRA_CACHE_CONTROL, "permanent"}};
    if (!request.theme.isEmpty())
        sound.append({CA_PROP_CANBERRA_XDG_THEME_NAME, request.theme});
    return connection_->play(sound) ? Outcome::Played : Outcome::NotPlayed;
}

} // namespace ui
