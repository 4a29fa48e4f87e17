#include "drill/drimola.h"

#include "drill/drillstate.h"
#include "hints/form2.h"

#include <QIcon>

TDRIMOLA* DRIMOLA = nullptr;
DrillState Drill;

namespace {

using namespace ui;

const WindowLayout windowLayout{
    .name = QStringLiteral("DRIMOLA"),
    .caption = QStringLiteral("ぽむりか"),
    .left = 180,
    .top = 29,
    .clientWidth = 309,
    .clientHeight = 412,
    .border = Border::SingleNoButtons,
    .colour = clGreen,
    .font = {msPGothic, 12, clWindowText},
    .keyPreview = true,
    .inputMethodOff = true,
};

const FontSpec bigDigit{digitFace, 37, clWhite, true};
const FontSpec bigSign{msGothic, 37, clWhite, true};
const FontSpec feedback{msGothic, 19, clWhite, true};
const FontSpec smallWhite{msPGothic, 11, clWhite};
const FontSpec keypad{digitFace, 24, clBlack};
const FontSpec hint{msGothic, 13, clBlack, false, true};

struct LabelRow {
    Label* TDRIMOLA::*member;
    LabelDef def;
};

const LabelRow labelRows[] = {
    {&TDRIMOLA::Label1, {"Label1", {14, 27, 30, 37}, "0", bigDigit, false}},
    {&TDRIMOLA::Label2, {"Label2", {80, 27, 21, 37}, "", bigSign, true}},
    {&TDRIMOLA::Label3, {"Label3", {123, 27, 30, 37}, "0", bigDigit, false}},
    {&TDRIMOLA::Label4, {"Label4", {155, 27, 21, 37}, "", bigSign, true}},
    {&TDRIMOLA::Label5, {"Label5", {198, 27, 30, 37}, "0", {digitFace, 37, clYellow, true}, false}},
    {&TDRIMOLA::Label6, {"Label6", {26, 72, 101, 19}, "あってるよ", feedback, false}},
    {&TDRIMOLA::Label7, {"Label7", {26, 72, 101, 19}, "ちがうなあ", feedback, false}},
    {&TDRIMOLA::Label8, {"Label8", {8, 72, 141, 19}, "まだちがうなあ", feedback, false}},
    {&TDRIMOLA::Label9, {"Label9", {8, 72, 161, 19}, "それもちがうなあ", feedback, false}},
    {&TDRIMOLA::Label10, {"Label10", {16, 344, 52, 11}, "やったかず", smallWhite, true}},
    {&TDRIMOLA::Label11, {"Label11", {16, 368, 71, 11}, "すぐできたかず", smallWhite, true}},
};

struct ImageRow {
    Image* TDRIMOLA::*member;
    ImageDef def;
};

const QString whiteStick = QStringLiteral(":/assets/stick_white.bmp");

// Image6 … Image8 are shown but lie wholly under the keypad.
const ImageRow imageRows[] = {
    {&TDRIMOLA::Image1, {"Image1", {16, 104, 121, 113}, false}},
    {&TDRIMOLA::Image2, {"Image2", {208, 48, 25, 33}, false, false, ":/assets/pencil.ico"}},
    {&TDRIMOLA::Image3, {"Image3", {192, 112, 89, 89}, false}},
    {&TDRIMOLA::Image4, {"Image4", {192, 112, 105, 97}, false}},
    {&TDRIMOLA::Image5, {"Image5", {176, 112, 105, 97}, false}},
    {&TDRIMOLA::Image6, {"Image6", {176, 96, 121, 113}, true}},
    {&TDRIMOLA::Image7, {"Image7", {176, 96, 121, 113}, true}},
    {&TDRIMOLA::Image8, {"Image8", {176, 96, 121, 105}, true}},
    {&TDRIMOLA::Image20, {"Image20", {176, 376, 6, 33}, true, true, whiteStick}},
    {&TDRIMOLA::Image30, {"Image30", {184, 376, 6, 33}, true, true, whiteStick}},
    {&TDRIMOLA::Image40, {"Image40", {200, 376, 6, 33}, true, true, ":/assets/stick_yellow.bmp"}},
    {&TDRIMOLA::Image10, {"Image10", {218, 376, 57, 25}, true, true}},
};

struct ButtonRow {
    QPushButton* TDRIMOLA::*member;
    ButtonDef def;
};

// Buttons are windowed controls and so lie above every label and image.
const ButtonRow buttonRows[] = {
    {&TDRIMOLA::Button13,
     {"Button13",
      {16, 224, 121, 49},
      "もんだい",
      {msGothic, 19, clBlack, false, true},
      "おすと、もんだいがはじまるよ"}},
    {&TDRIMOLA::Button11, {"Button11", {16, 272, 121, 25}, "おしまい"}},
    {&TDRIMOLA::Button7, {"Button7", {176, 88, 41, 41}, "7", keypad}},
    {&TDRIMOLA::Button8, {"Button8", {216, 88, 41, 41}, "8", keypad}},
    {&TDRIMOLA::Button9, {"Button9", {256, 88, 41, 41}, "9", keypad}},
    {&TDRIMOLA::Button4, {"Button4", {176, 128, 41, 41}, "4", keypad}},
    {&TDRIMOLA::Button5, {"Button5", {216, 128, 41, 41}, "5", keypad}},
    {&TDRIMOLA::Button6, {"Button6", {256, 128, 41, 41}, "6", keypad}},
    {&TDRIMOLA::Button1, {"Button1", {176, 168, 41, 41}, "1", keypad}},
    {&TDRIMOLA::Button2, {"Button2", {216, 168, 41, 41}, "2", keypad}},
    {&TDRIMOLA::Button3, {"Button3", {256, 168, 41, 41}, "3", keypad}},
    {&TDRIMOLA::Button10, {"Button10", {176, 208, 81, 41}, "0", keypad}},
    {&TDRIMOLA::Button19, {"Button19", {256, 208, 41, 41}, "けす", {msPGothic, 15, clBlack}}},
    {&TDRIMOLA::Button15, {"Button15", {176, 250, 121, 39}, "わかんない", hint}},
    {&TDRIMOLA::Button17, {"Button17", {176, 288, 121, 41}, "まだわかんない", hint}},
    // The ledge reaches past the client area on three sides; a 309 × 12 strip shows.
    {&TDRIMOLA::Button20, {"Button20", {-8, 400, 329, 17}, ""}},
    // Never shown: they only carry an operation that code calls.
    {&TDRIMOLA::Button12, {"Button12", {112, 96, 41, 32}, "判定", {}, {}, false}},
    {&TDRIMOLA::Button14, {"Button14", {110, 136, 43, 33}, "だんご配列", {}, {}, false}},
    {&TDRIMOLA::Button16, {"Button16", {112, 176, 41, 33}, "だんご減", {}, {}, false}},
    {&TDRIMOLA::Button21, {"Button21", {176, 336, 49, 17}, "Button21", {}, {}, false}},
};

} // namespace

TDRIMOLA::TDRIMOLA() : ui::Window(windowLayout) {
    setWindowIcon(QIcon(QStringLiteral(":/assets/drimola.ico")));
    buildLayout();
    wireHandlers();
}

void TDRIMOLA::buildLayout() {
    for (const auto& row : labelRows)
        this->*row.member = new Label(this, row.def);
    for (const auto& row : imageRows)
        this->*row.member = new Image(this, row.def);
    for (const auto& row : buttonRows)
        this->*row.member = makeButton(this, row.def);

    RadioGroup1 = new RadioGroup(this, {"RadioGroup1",
                                        {16, 304, 121, 33},
                                        "もんだいの出しかた",
                                        {"じどう", "ボタン"},
                                        0,
                                        smallWhite});
    Edit1 = makeEdit(this, {"Edit1", {96, 344, 25, 20}, "0", true});
    Edit2 = makeEdit(this, {"Edit2", {96, 368, 25, 20}, "0", true});

    QWidget* const tabOrder[] = {Button13,
                                 Button7,
                                 Button8,
                                 Button9,
                                 Button4,
                                 Button1,
                                 Button10,
                                 Button5,
                                 Button6,
                                 Button2,
                                 Button3,
                                 Button15,
                                 Button17,
                                 RadioGroup1->item(0),
                                 RadioGroup1->item(1),
                                 Edit1,
                                 Edit2,
                                 Button11,
                                 Button19,
                                 Button20};
    for (std::size_t i = 1; i < std::size(tabOrder); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
    Button13->setFocus();

    Timer1 = new Timer(this, "Timer1", 750, "DRIMOLA.Timer1Timer",
                       [this](QObject* s) { Timer1Timer(s); });
    Timer2 = new Timer(this, "Timer2", 100, "DRIMOLA.Timer2Timer",
                       [this](QObject* s) { Timer2Timer(s); });
    Timer3 = new Timer(this, "Timer3", 40, "DRIMOLA.Timer3Timer",
                       [this](QObject* s) { Timer3Timer(s); });
}

void TDRIMOLA::wireHandlers() {
    const std::pair<QPushButton*, void (TDRIMOLA::*)(QObject*)> clicks[] = {
        {Button1, &TDRIMOLA::Button1Click},   {Button2, &TDRIMOLA::Button2Click},
        {Button3, &TDRIMOLA::Button3Click},   {Button4, &TDRIMOLA::Button4Click},
        {Button5, &TDRIMOLA::Button5Click},   {Button6, &TDRIMOLA::Button6Click},
        {Button7, &TDRIMOLA::Button7Click},   {Button8, &TDRIMOLA::Button8Click},
        {Button9, &TDRIMOLA::Button9Click},   {Button10, &TDRIMOLA::Button10Click},
        {Button11, &TDRIMOLA::Button11Click}, {Button12, &TDRIMOLA::Button12Click},
        {Button13, &TDRIMOLA::Button13Click}, {Button14, &TDRIMOLA::Button14Click},
        {Button15, &TDRIMOLA::Button15Click}, {Button16, &TDRIMOLA::Button16Click},
        {Button17, &TDRIMOLA::Button17Click}, {Button19, &TDRIMOLA::Button19Click},
        {Button21, &TDRIMOLA::Button21Click},
    };
    for (const auto& [button, handler] : clicks)
        ui::onClick(button, "DRIMOLA." + button->objectName() + "Click",
                    [this, handler](QObject* s) { (this->*handler)(s); });
    Image10->onClick("DRIMOLA.Image10Click", [this](QObject* s) { Image10Click(s); });
    onKeyPress("DRIMOLA.FormKeyPress", [this](QChar key) { FormKeyPress(this, key); });
}

void TDRIMOLA::Image10Click(QObject*) {
    Drill.ProblemsDone = 0;
    Drill.FirstTryCount = 0;
    Edit1->setText(QStringLiteral("0"));
    Edit2->setText(QStringLiteral("0"));
    for (Label* label : {Label1, Label2, Label3, Label4, Label5})
        label->hide();
    Image2->hide();
    Image40->show();
    for (Label* label : {Label6, Label7, Label8, Label9})
        label->hide();
    Form2->hide();
}

void TDRIMOLA::Button11Click(QObject*) { close(); }
