/*
 * Plays sound-theme events one at a time: callers queue requests, and one worker thread takes them
 * in order, opens the context at the first and hands each to libcanberra. The mutex covers the
 * queue and the busy and stopping flags but is released around the library calls, so a slow server
 * does not hold up a caller. One condition variable serves both directions: it wakes the worker
 * for a request or the stop, and a waiter once the work has run out.
 */
#include "ui/canberra.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <canberra.h>

#include <utility>

namespace ui {

CanberraPlayer::CanberraPlayer(QByteArray applicationName, QByteArray applicationId)
    : name_(std::move(applicationName)), id_(std::move(applicationId)) {}

// Requests still queued are dropped without their fallbacks, while one already being played is
// finished first. The context is destroyed only after the join, because the worker uses it without
// the lock.
CanberraPlayer::~CanberraPlayer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable())
        thread_.join();
    if (context_ != nullptr)
        ca_context_destroy(context_);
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
        const bool played = playNow(request);
        if (!played && request.otherwise) {
            QCoreApplication* app = QCoreApplication::instance();
            if (app != nullptr)
                QMetaObject::invokeMethod(app, std::move(request.otherwise), Qt::QueuedConnection);
        }
        lock.lock();
        busy_ = false;
        changed_.notify_all();
    }
}

bool CanberraPlayer::open() {
    // A failed opening is remembered: later sounds go straight to their fallbacks instead of
    // trying the server again.
    if (context_ != nullptr || failed_)
        return context_ != nullptr;
    ca_context* context = nullptr;
    if (ca_context_create(&context) != CA_SUCCESS) {
        failed_ = true;
        return false;
    }
    // The sound server alone: libcanberra's ALSA output would hold this thread for the
    // length of each sound, and without a server the bell is the better beep.
    failed_ = ca_context_set_driver(context, "pulse") != CA_SUCCESS ||
              ca_context_change_props(context, CA_PROP_APPLICATION_NAME, name_.constData(),
                                      CA_PROP_APPLICATION_ID, id_.constData(),
                                      CA_PROP_APPLICATION_ICON_NAME, id_.constData(),
                                      nullptr) != CA_SUCCESS ||
              ca_context_open(context) != CA_SUCCESS;
    if (failed_)
        ca_context_destroy(context);
    else
        context_ = context;
    return !failed_;
}

bool CanberraPlayer::playNow(const Request& request) {
    if (!open())
        return false;
    ca_proplist* props = nullptr;
    if (ca_proplist_create(&props) != CA_SUCCESS)
        return false;
    // The event role puts the sound under the desktop's event-sound volume and mute; kept
    // in the server's cache, a later beep costs no decoding.
    bool ok =
        ca_proplist_sets(props, CA_PROP_EVENT_ID, request.eventId.constData()) == CA_SUCCESS &&
        ca_proplist_sets(props, CA_PROP_MEDIA_ROLE, "event") == CA_SUCCESS &&
        ca_proplist_sets(props, CA_PROP_CANBERRA_CACHE_CONTROL, "permanent") == CA_SUCCESS;
    if (ok && !request.theme.isEmpty())
        ok = ca_proplist_sets(props, CA_PROP_CANBERRA_XDG_THEME_NAME, request.theme.constData()) ==
             CA_SUCCESS;
    // Success means that the sound was accepted, not that it has ended, so the worker can go on to
    // the next request.
    ok = ok && ca_context_play_full(context_, 0, props, nullptr, nullptr) == CA_SUCCESS;
    ca_proplist_destroy(props);
    return ok;
}

} // namespace ui
