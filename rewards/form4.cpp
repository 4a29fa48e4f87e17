#include "rewards/form4.h"

#include "app/fonts.h"

#include "drill/entry.h"
#include "ui/accessible.h"

TForm4* Form4 = nullptr;

namespace {

const desktop::WindowLayout windowLayout{
    .name = QStringLiteral("Form4"),
    .caption = QStringLiteral("　　"),
    .left = 6,
    .top = 255,
    .clientWidth = 178,
    .clientHeight = 186,
    .colour = QColor(255, 128, 255),
    .font = app::windowFont,
};

ui::LabelDef onWhite(const char* name, ui::Geometry at, const char* caption, const QString& face) {
    return {.name = name,
            .at = at,
            .caption = caption,
            .font = {face, 19, ui::clBlack},
            .transparent = false,
            .background = ui::clWhite,
            .sizing = ui::LabelSizing::SizeToText};
}

// Ticks of the 500 ms timer that the window shows for: four seconds.
constexpr std::int32_t shownForTicks = 8;

} // namespace

TForm4::TForm4() : desktop::Window(windowLayout) {
    // The labels stand on the rosette's white centre.
    Image1 = new ui::Image(this, {.name = "Image1",
                                  .at = {8, 8, 161, 169},
                                  .stretch = true,
                                  .resource = ":/assets/rosette.svg",
                                  .accessibleName = "ごほうびのリボン"});
    Label1 = new ui::Label(this, onWhite("Label1", {40, 40, 95, 19}, "よかったね", app::msGothic));
    Label2 =
        new ui::Label(this, onWhite("Label2", {24, 64, 126, 19}, "10だいつづけて", app::msPGothic));
    Label3 =
        new ui::Label(this, onWhite("Label3", {40, 88, 102, 19}, "あっていたよ", app::msPGothic));
    // Its caption is blank: a screen reader says the run it celebrates as it comes up.
    ui::nameAfterLabels(this, {Label1, Label2, Label3});
    Timer1 = new ui::Timer(this, "Timer1", 500, [this](QObject* s) { Timer1Timer(s); });
    // No key preview: the window holds no control that takes the focus, so keys come to it.
    onKeyPress([this](QChar key) { FormKeyPress(this, key); });
}

void TForm4::Timer1Timer(QObject*) {
    if (isVisible())
        Form4Ticks += 1;
    if (Form4Ticks == shownForTicks) {
        hide();
        Form4Ticks = 0;
    }
    // A hidden window's ticks count nothing: asleep until it shows again.
    if (!isVisible())
        Timer1->sleep();
}

void TForm4::showEvent(QShowEvent* event) {
    Timer1->wake();
    desktop::Window::showEvent(event);
}

void TForm4::FormKeyPress(QObject* Sender, QChar Key) { drillKeyPress(Sender, Key); }
