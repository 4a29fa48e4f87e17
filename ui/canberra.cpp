#include "ui/canberra.h"

#include <canberra.h>

#include <utility>

namespace ui {

CanberraPlayer::CanberraPlayer(QByteArray applicationName, QByteArray applicationId)
    : name_(std::move(applicationName)), id_(std::move(applicationId)),
      opener_([this] { open(); }) {}

CanberraPlayer::~CanberraPlayer() {
    opener_.join();
    if (context_ != nullptr)
        ca_context_destroy(context_);
}

void CanberraPlayer::open() {
    ca_context* context = nullptr;
    if (ca_context_create(&context) != CA_SUCCESS) {
        state_.store(Failed, std::memory_order_release);
        state_.notify_all();
        return;
    }
    // The sound server alone: libcanberra's ALSA output would hold the caller for the
    // length of the sound, and without a server the bell is the better beep.
    const bool open =
        ca_context_set_driver(context, "pulse") == CA_SUCCESS &&
        ca_context_change_props(context, CA_PROP_APPLICATION_NAME, name_.constData(),
                                CA_PROP_APPLICATION_ID, id_.constData(),
                                CA_PROP_APPLICATION_ICON_NAME, id_.constData(),
                                nullptr) == CA_SUCCESS &&
        ca_context_open(context) == CA_SUCCESS;
    if (!open) {
        ca_context_destroy(context);
        state_.store(Failed, std::memory_order_release);
    } else {
        context_ = context;
        state_.store(Ready, std::memory_order_release);
    }
    state_.notify_all();
}

bool CanberraPlayer::waitReady() {
    state_.wait(Opening, std::memory_order_acquire);
    return state_.load(std::memory_order_acquire) == Ready;
}

bool CanberraPlayer::play(const char* eventId, const QByteArray& theme) {
    if (state_.load(std::memory_order_acquire) != Ready)
        return false;
    ca_proplist* props = nullptr;
    if (ca_proplist_create(&props) != CA_SUCCESS)
        return false;
    // The event role puts the sound under the desktop's event-sound volume and mute; kept
    // in the server's cache, a second beep costs no decoding.
    bool ok = ca_proplist_sets(props, CA_PROP_EVENT_ID, eventId) == CA_SUCCESS &&
              ca_proplist_sets(props, CA_PROP_MEDIA_ROLE, "event") == CA_SUCCESS &&
              ca_proplist_sets(props, CA_PROP_CANBERRA_CACHE_CONTROL, "permanent") == CA_SUCCESS;
    if (ok && !theme.isEmpty())
        ok = ca_proplist_sets(props, CA_PROP_CANBERRA_XDG_THEME_NAME, theme.constData()) ==
             CA_SUCCESS;
    ok = ok && ca_context_play_full(context_, 0, props, nullptr, nullptr) == CA_SUCCESS;
    ca_proplist_destroy(props);
    return ok;
}

} // namespace ui
