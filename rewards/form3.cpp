/*
 * Builds a congratulation window at a fixed place, with a picture, two lines of text and one
 * button. The constructor creates the controls and connects the button, whose handler only hides
 * the window, so the object and its controls remain for the next showing.
 */
#include "rewards/form3.h"

#include "app/fonts.h"
#include "ui/accessible.h"

TForm3* Form3 = nullptr;

namespace {

// One colour for the window and both labels: the labels paint an opaque background, which would
// stand out as a box if the two differed.
const QColor lightMagenta{255, 128, 255};

const desktop::WindowLayout windowLayout{
    .name = QStringLiteral("Form3"),
    .caption = QStringLiteral("　　"),
    .left = 204,
    .top = 39,
    .clientWidth = 264,
    .clientHeight = 354,
    .colour = lightMagenta,
    .font = {app::msPGothic, 27, ui::clBlack},
    .keyPreview = true,
};

} // namespace

TForm3::TForm3() : desktop::Window(windowLayout) {
    const ui::FontSpec font{app::msPGothic, 27, ui::clBlack};
    Image1 = new ui::Image(
        this, {.name = "Image1", .at = {21, 88, 220, 209}, .accessibleName = "こねこ"});
    Label1 = new ui::Label(this, {.name = "Label1",
                                  .at = {32, 16, 190, 27},
                                  .caption = "５０だい れんぞく",
                                  .font = font,
                                  .transparent = false,
                                  .background = lightMagenta,
                                  .sizing = ui::LabelSizing::SizeToText});
    Label2 = new ui::Label(this, {.name = "Label2",
                                  .at = {10, 48, 247, 33},
                                  .caption = "せいかい おめでとう",
                                  .font = font,
                                  .transparent = false,
                                  .background = lightMagenta,
                                  .sizing = ui::LabelSizing::SizeToText});
    BitBtn1 = ui::makeButton(this, {.name = "BitBtn1",
                                    .at = {78, 309, 89, 26},
                                    .caption = "もっとやる",
                                    .font = {app::msPGothic, 19, ui::clBlack}});
    // The lambda holds a plain pointer to the window that also owns the button as its child, so
    // the button does not outlive what it calls.
    ui::onClick(BitBtn1, [this](QObject* s) { BitBtn1Click(s); });
    // Its caption is blank: a screen reader says the run it celebrates as it comes up.
    ui::nameAfterLabels(this, {Label1, Label2});
}

// Hidden, not deleted: Form3 still points to a live window afterwards.
void TForm3::BitBtn1Click(QObject*) { hide(); }
