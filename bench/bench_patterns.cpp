// The cost of one paint of the main window with each backdrop pattern, against a plain paint
// of the main window without one. Prints figures; never fails on a slow machine.
#include "app/fonts.h"
#include "app/form10.h"
#include "app/windowset.h"
#include "art/form9.h"
#include "drill/drimola.h"
#include "ui/controls.h"
#include "ui/failure.h"
#include "ui/fonts.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int rounds = 150;

// Median of one call of `work`, in milliseconds; `before` runs untimed ahead of each call.
double median(const std::function<void()>& work, const std::function<void()>& before = {}) {
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        if (before)
            before();
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::nth_element(times.begin(), times.begin() + rounds / 2, times.end());
    return times[rounds / 2];
}

// One paint of the main window as the running program does it, and the backdrop showing
// what it drew.
void mainWindowPaint() {
    DRIMOLA->repaint();
    QCoreApplication::processEvents();
}

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ui::Timer::setManualTicks(true);
    ui::Application application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    app::installFontSubstitutions();
    app::createWindowSet();
    app::showMainWindow();
    for (int i = 0; i < 6; ++i)
        Form10->Timer1->tick();
    Form10->setGeometry(0, 0, 1920, 1080);
    QCoreApplication::processEvents();

    const double plain = median(mainWindowPaint);
    std::printf("backdrop 1920 x 1080; median of %d paints of the main window\n", rounds);
    std::printf("no pattern: %.3f ms\n\n", plain);
    std::printf("pattern  repeat ms  ratio   after a full repaint of the backdrop ms  ratio\n");
    double worst = 0;
    int worstPattern = 0;
    for (int n = 1; n <= 10; ++n) {
        Form9->applyPattern(n);
        QCoreApplication::processEvents();
        const double repeat = median(mainWindowPaint);
        // The worst case: the window system has just repainted the whole backdrop green, so
        // every tile is drawn again and the whole backdrop shown anew.
        const double full = median(mainWindowPaint, [] { Form10->repaint(); });
        if (full > worst) {
            worst = full;
            worstPattern = n;
        }
        std::printf("%7d  %9.3f  %5.2f  %39.3f  %5.2f\n", n, repeat, repeat / plain, full,
                    full / plain);
    }
    std::printf("\nworst case: pattern %d, %.3f ms per paint of the main window\n", worstPattern,
                worst);
    app::destroyWindowSet();
    return 0;
}
