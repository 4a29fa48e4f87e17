#pragma once

#include "ui/eventsound.h"

#include <QByteArray>
#include <QList>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace ui {

// One connection to the desktop's sound server, as libcanberra makes it; tests put in one of
// their own to hear what the player asks of the server.
class SoundConnection {
public:
    using Properties = QList<std::pair<QByteArray, QByteArray>>;
    virtual ~SoundConnection() = default;
    // Connects, naming the application; false where no server answers.
    virtual bool open(const Properties& application) = 0;
    virtual bool play(const Properties& sound) = 0;
};
std::unique_ptr<SoundConnection> canberraConnection();

// Sound-theme events through the desktop's sound server, on a thread of the player's own: it
// connects at the first sound, which a slow or absent server then never makes the windows
// wait for, and which costs no memory before it is needed. Where a sound cannot be played,
// the caller's fallback runs on the GUI thread; where no server answered, the next sound
// tries again, so a server that starts late or restarts is heard.
class CanberraPlayer final : public SoundPlayer {
public:
    using Connect = std::function<std::unique_ptr<SoundConnection>()>;
    // The desktop shows the name beside the sound's stream; the id ties it to the menu entry.
    CanberraPlayer(QByteArray applicationName, QByteArray applicationId,
                   Connect connect = canberraConnection);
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
    enum class Outcome { Played, NotPlayed, NoServer };
    void run();
    Outcome playNow(const Request& request);

    QByteArray name_;
    QByteArray id_;
    Connect connect_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Request> queue_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread thread_;
    // The sound thread's alone.
    std::unique_ptr<SoundConnection> connection_;
};

} // namespace ui
