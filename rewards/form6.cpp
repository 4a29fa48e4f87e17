#include "rewards/form6.h"

#include "app/fonts.h"

#include "drill/drimola.h"
#include "drill/entry.h"
#include "ui/accessible.h"

#include <algorithm>
#include <limits>

TForm6* Form6 = nullptr;

namespace {

const desktop::WindowLayout windowLayout{
    .name = QStringLiteral("Form6"),
    .caption = QStringLiteral("　　"),
    .left = 481,
    .top = -2,
    .clientWidth = 134,
    .clientHeight = 198,
    .font = app::windowFont,
    .keyPreview = true,
};

// What the message becomes as time goes by (one tick a second). A size of 0 or no caption
// leaves that property as it was.
struct CheerRow {
    std::int32_t tick;
    int points;
    const char* caption;
};

constexpr CheerRow schedule[] = {
    {300, 18, nullptr},         {600, 0, "それいけ"},         {900, 18, "しっかり"},
    {1200, 18, "がんばれ"},     {1500, 12, "がんばってね"},   {1800, 12, "つかれたかな"},
    {2100, 12, "むりしないで"}, {2400, 12, "すきなんだね"},   {2700, 10, "まだやってるの"},
    {3000, 12, "きみはすごい"}, {3300, 10, "ねばりづよいね"}, {3600, 10, "こんきがいいね"},
    {3900, 12, "もうやめたら"}, {4200, 10, "おわりにしよう"}, {4500, 12, "もうしらない"},
};

constexpr std::int32_t period = 300; // five minutes
constexpr std::int32_t shownFor = 3;

// Sixty-eight years of ticks: the count stops rather than overflow.
std::int32_t addSaturating(std::int32_t ticks, std::int64_t more) {
    constexpr std::int64_t max = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::min(max, std::int64_t{ticks} + more));
}

// Ticks from the count t on that only count, before one that shows or hides the companion
// or changes its message (every row of the schedule falls on a pop-up).
std::int64_t ticksBeforeNextChange(std::int32_t t) {
    std::int64_t next = std::int64_t{t} - t % period;
    while (next <= 1 || next < t)
        next += next % period == 0 ? shownFor : period - shownFor;
    if (next > std::numeric_limits<std::int32_t>::max())
        return ui::Timer::untilWoken; // the count has stopped
    return next - t;
}

} // namespace

TForm6::TForm6() : desktop::Window(windowLayout) {
    // The photograph stands 8 pixels left of the client area, which cuts it.
    Image1 = new ui::Image(this,
                           {.name = "Image1", .at = {-8, 0, 145, 201}, .accessibleName = "こねこ"});
    Label1 = new ui::Label(this, {.name = "Label1",
                                  .at = {16, 144, 105, 24},
                                  .caption = " やあ！ ",
                                  .font = {app::msGothic, 24, ui::clNavy, true},
                                  .transparent = false,
                                  .background = ui::clSilver,
                                  .sizing = ui::LabelSizing::SizeToText});
    // Its caption is blank: a screen reader says the word of cheer as it pops up.
    ui::nameAfterLabels(this, {Label1});
    Timer2 = new ui::Timer(this, "Timer2", 1000, [this](QObject* s) { Timer2Timer(s); });
    Timer2->onMakeUp([this](std::int64_t idle) { CheerTicks = addSaturating(CheerTicks, idle); });
    onKeyPress([this](QChar key) { FormKeyPress(this, key); });
}

void TForm6::Timer2Timer(QObject*) {
    const std::int32_t t = CheerTicks;
    // The message first, so that each pop-up shows the text of its own row.
    for (const CheerRow& row : schedule) {
        if (row.tick != t)
            continue;
        if (row.points != 0)
            Label1->setPointSize(row.points);
        if (row.caption != nullptr)
            Label1->setCaption(QString::fromUtf8(row.caption));
    }
    if (t % period == 0 && t > 1) {
        DRIMOLA->Image1->hide();
        showAndActivate();
    }
    if (t % period == shownFor && t > 1)
        hide();
    CheerTicks = addSaturating(t, 1);
    Timer2->idleFor(ticksBeforeNextChange(CheerTicks));
}

void TForm6::FormKeyPress(QObject* Sender, QChar Key) { drillKeyPress(Sender, Key); }
