// What a wrong answer's beep costs the GUI thread: the desktop's settings read and the sound
// asked of the sound server, first and later beeps, and the memory the sound context takes.
// Run where a sound server answers (bench/sound.py starts one); prints figures, never fails.
#include "desktop/x11.h"
#include "ui/beep.h"
#include "ui/canberra.h"
#include "ui/eventsound.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace {

double statusMiB(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').first().toDouble() / 1024;
    return -1;
}

void memory(const char* when) {
    std::printf("%-34s resident %6.2f MiB, peak %6.2f MiB\n", when, statusMiB("VmRSS:"),
                statusMiB("VmHWM:"));
}

double timedMs(const std::function<void()>& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}

void report(const char* what, std::vector<double> times) {
    std::sort(times.begin(), times.end());
    std::printf("%-34s median %7.3f ms, max %7.3f ms (%zu)\n", what, times[times.size() / 2],
                times.back(), times.size());
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    memory("before the first beep");
    auto player = std::make_shared<ui::CanberraPlayer>("pomurika-bench", "org.pomurika.bench");
    const auto settings = [] { return ui::parseSoundSettings(desktop::x11::desktopSettings()); };
    int bells = 0;
    ui::setBeeper(ui::eventSoundBeeper(player, settings, [&bells] {
        ++bells;
        ui::bell();
    }));

    std::vector<double> reads;
    for (int i = 0; i < 50; ++i)
        reads.push_back(timedMs([&] { settings(); }));
    report("desktop settings read", reads);

    // The first beep opens and connects the context on the sound thread, then plays.
    std::printf("%-34s %7.3f ms\n", "first beep, GUI thread", timedMs(ui::beep));
    QElapsedTimer handed;
    handed.start();
    player->waitIdle();
    std::printf("%-34s %7.3f ms\n", "first beep, sound thread", handed.nsecsElapsed() / 1e6);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    memory("after the first beep");
    std::vector<double> beeps;
    std::vector<double> handedOver;
    for (int i = 0; i < 20; ++i) {
        beeps.push_back(timedMs(ui::beep));
        handedOver.push_back(timedMs([&] { player->waitIdle(); }));
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
    }
    report("later beeps, GUI thread", beeps);
    report("later beeps, then sound thread", handedOver);
    memory("after 21 beeps");
    QCoreApplication::sendPostedEvents();
    std::printf("X bells rung instead: %d\n", bells);
    ui::setBeeper({});
    return 0;
}
