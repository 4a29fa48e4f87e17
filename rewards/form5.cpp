#include "rewards/form5.h"

#include "drill/drimola.h"

TForm5* Form5 = nullptr;

namespace {

const ui::WindowLayout windowLayout{
    .name = QStringLiteral("Form5"),
    .caption = QStringLiteral("　　"),
    .left = 194,
    .top = 28,
    .clientWidth = 286,
    .clientHeight = 412,
    .keyPreview = true,
};

} // namespace

TForm5::TForm5() : ui::Window(windowLayout) {
    Label1 = new ui::Label(this, {"Label1",
                                  {8, 16, 265, 33},
                                  "よくがんばったね",
                                  {ui::msGothic, 32, ui::clYellow, true},
                                  true,
                                  false,
                                  ui::clGreen,
                                  ui::LabelSizing::SizeToText});
    Label2 = new ui::Label(this, {"Label2",
                                  {16, 56, 251, 21},
                                  "100だいもできてりっぱだよ",
                                  {ui::msPGothic, 21, ui::clYellow, true},
                                  true,
                                  false,
                                  ui::clGreen,
                                  ui::LabelSizing::SizeToText});
    Button1 = ui::makeButton(
        this, {"Button1", {24, 352, 113, 41}, "もっとやりたい", {ui::msPGothic, 13, ui::clBlack}});
    Button2 = ui::makeButton(this, {"Button2", {152, 352, 105, 41}, "もうおしまい"});
    ui::onClick(Button1, "Form5.Button1Click", [this](QObject* s) { Button1Click(s); });
    ui::onClick(Button2, "Form5.Button2Click", [this](QObject* s) { Button2Click(s); });
}

void TForm5::Button1Click(QObject*) { hide(); }

void TForm5::Button2Click(QObject*) { DRIMOLA->close(); }
