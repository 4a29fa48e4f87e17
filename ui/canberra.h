#pragma once

#include "ui/eventsound.h"

#include <QByteArray>

#include <atomic>
#include <thread>

struct ca_context;

namespace ui {

// Sound-theme events through libcanberra and the desktop's sound server. The context is
// opened and connected on a thread of its own, so that a slow or absent server never holds
// up the windows; until it is ready, and where it cannot be, play() fails and the bell
// sounds instead.
class CanberraPlayer final : public SoundPlayer {
public:
    // The desktop shows the name beside the sound's stream; the id ties it to the menu entry.
    CanberraPlayer(QByteArray applicationName, QByteArray applicationId);
    ~CanberraPlayer() override;
    CanberraPlayer(const CanberraPlayer&) = delete;
    CanberraPlayer& operator=(const CanberraPlayer&) = delete;

    bool play(const char* eventId, const QByteArray& theme) override;
    // Waits until the context is open or has failed; whether it is ready (benchmarks, tests).
    bool waitReady();

private:
    void open();

    QByteArray name_;
    QByteArray id_;
    ca_context* context_ = nullptr;
    enum State { Opening, Ready, Failed };
    std::atomic<State> state_{Opening};
    std::thread opener_;
};

} // namespace ui
