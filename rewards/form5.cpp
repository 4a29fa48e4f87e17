/*
 * Builds a window with two lines of praise, a group of partly overlapping pictures and two
 * buttons. The constructor places every control by fixed coordinates and connects the buttons. One
 * button hides this window so that work can go on, while the other closes the window behind
 * DRIMOLA.
 */
#include "rewards/form5.h"

#include "app/fonts.h"

#include "drill/drimola.h"
#include "ui/accessible.h"

TForm5* Form5 = nullptr;

namespace {

const desktop::WindowLayout windowLayout{
    .name = QStringLiteral("Form5"),
    .caption = QStringLiteral("　　"),
    .left = 194,
    .top = 28,
    .clientWidth = 286,
    .clientHeight = 412,
    .font = app::windowFont,
    .keyPreview = true,
};

} // namespace

// Creation order is stacking order, as siblings made later are drawn above earlier ones. The
// members are therefore not made in the order of their numbers, and sorting them would change
// which picture covers which.
TForm5::TForm5() : desktop::Window(windowLayout) {
    Image1 = new ui::Image(
        this, {.name = "Image1", .at = {0, 104, 105, 113}, .accessibleName = "ライオン"});
    Label1 = new ui::Label(this, {.name = "Label1",
                                  .at = {8, 16, 265, 33},
                                  .caption = "よくがんばったね",
                                  .font = {app::msGothic, 32, ui::clYellow, true},
                                  .transparent = false,
                                  .background = ui::clGreen,
                                  .sizing = ui::LabelSizing::SizeToText});
    Label2 = new ui::Label(this, {.name = "Label2",
                                  .at = {16, 56, 251, 21},
                                  .caption = "100だいもできてりっぱだよ",
                                  .font = {app::msPGothic, 21, ui::clYellow, true},
                                  .transparent = false,
                                  .background = ui::clGreen,
                                  .sizing = ui::LabelSizing::SizeToText});
    // Both rice balls share this one resource path; the other pictures name no resource here.
    const QString riceBall = QStringLiteral(":/assets/riceball.ico");
    Image2 =
        new ui::Image(this, {.name = "Image2", .at = {144, 272, 81, 73}, .accessibleName = "くま"});
    Image3 = new ui::Image(this, {.name = "Image3",
                                  .at = {232, 224, 33, 33},
                                  .resource = riceBall,
                                  .accessibleName = "おにぎり"});
    Image5 = new ui::Image(
        this, {.name = "Image5", .at = {112, 88, 105, 65}, .accessibleName = "コアラ"});
    Image6 =
        new ui::Image(this, {.name = "Image6", .at = {184, 144, 97, 73}, .accessibleName = "さる"});
    // Covers the right edge of Image1 and the left edge of Image6: this picture spans x 104 to 193
    // and Image6 starts at 184, so 9 pixels overlap.
    Image8 = new ui::Image(
        this, {.name = "Image8", .at = {104, 168, 89, 97}, .accessibleName = "きりん"});
    // Made after Image8 so that it lies on top: it starts at x 184, inside the 104 to 193 that
    // Image8 spans.
    Image4 = new ui::Image(this, {.name = "Image4",
                                  .at = {184, 232, 33, 33},
                                  .resource = riceBall,
                                  .accessibleName = "おにぎり"});
    Image7 =
        new ui::Image(this, {.name = "Image7", .at = {16, 232, 97, 89}, .accessibleName = "うし"});
    Button1 = ui::makeButton(this, {.name = "Button1",
                                    .at = {24, 352, 113, 41},
                                    .caption = "もっとやりたい",
                                    .font = {app::msPGothic, 13, ui::clBlack}});
    Button2 = ui::makeButton(
        this, {.name = "Button2", .at = {152, 352, 105, 41}, .caption = "もうおしまい"});
    ui::onClick(Button1, [this](QObject* s) { Button1Click(s); });
    ui::onClick(Button2, [this](QObject* s) { Button2Click(s); });
    // Its caption is blank: a screen reader says the count it celebrates as it comes up.
    ui::nameAfterLabels(this, {Label1, Label2});
}

// Only hides the window, so the same object can be shown again.
void TForm5::Button1Click(QObject*) { hide(); }

// Acts on the other window, not on this one, so DRIMOLA must be set before the button can be
// clicked.
void TForm5::Button2Click(QObject*) { DRIMOLA->close(); }
