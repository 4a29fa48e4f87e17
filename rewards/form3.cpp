#include "rewards/form3.h"

TForm3* Form3 = nullptr;

namespace {

const QColor lightMagenta{255, 128, 255};

const ui::WindowLayout windowLayout{
    .name = QStringLiteral("Form3"),
    .caption = QStringLiteral("　　"),
    .left = 204,
    .top = 39,
    .clientWidth = 264,
    .clientHeight = 354,
    .colour = lightMagenta,
    .font = {ui::msPGothic, 27, ui::clBlack},
    .keyPreview = true,
};

} // namespace

TForm3::TForm3() : ui::Window(windowLayout) {
    const ui::FontSpec font{ui::msPGothic, 27, ui::clBlack};
    Label1 = new ui::Label(this, {"Label1",
                                  {32, 16, 190, 27},
                                  "５０だい れんぞく",
                                  font,
                                  true,
                                  false,
                                  lightMagenta,
                                  ui::LabelSizing::SizeToText});
    Label2 = new ui::Label(this, {"Label2",
                                  {10, 48, 247, 33},
                                  "せいかい おめでとう",
                                  font,
                                  true,
                                  false,
                                  lightMagenta,
                                  ui::LabelSizing::SizeToText});
    BitBtn1 = ui::makeButton(
        this, {"BitBtn1", {78, 309, 89, 26}, "もっとやる", {ui::msPGothic, 19, ui::clBlack}});
    ui::onClick(BitBtn1, "Form3.BitBtn1Click", [this](QObject* s) { BitBtn1Click(s); });
}

void TForm3::BitBtn1Click(QObject*) { hide(); }
