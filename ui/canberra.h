#pragma once

#include "ui/eventsound.h"

#include <QByteArray>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

struct ca_context;

namespace ui {

// Sound-theme events through libcanberra and the desktop's sound server, on a thread of the
// player's own: it opens and connects the context at the first sound, which a slow or absent
// server then never makes the windows wait for, and which costs no memory before it is
// needed. Where a sound cannot be played, the caller's fallback runs on the GUI thread.
class CanberraPlayer final : public SoundPlayer {
public:
    // The desktop shows the name beside the sound's stream; the id ties it to the menu entry.
    CanberraPlayer(QByteArray applicationName, QByteArray applicationId);
    ~CanberraPlayer() override;
    CanberraPlayer(const CanberraPlayer&) = delete;
    CanberraPlayer& operator=(const CanberraPlayer&) = delete;

    void play(const char* eventId, const QByteArray& theme,
              std::function<void()> otherwise) override;
    // Waits until every sound asked for has been handed to the server or given up
    // (benchmarks, tests); the fallbacks are then posted to the GUI thread.
    void waitIdle();

private:
    struct Request {
        QByteArray eventId;
        QByteArray theme;
        std::function<void()> otherwise;
    };
    void run();
    bool open();
    bool playNow(const Request& request);

    QByteArray name_;
    QByteArray id_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Request> queue_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread thread_;
    // The sound thread's alone.
    ca_context* context_ = nullptr;
    bool failed_ = false;
};

} // namespace ui
