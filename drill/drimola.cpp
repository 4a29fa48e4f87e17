/*
 * Builds the drill's main window out of constant tables and connects its controls to their
 * handlers; it also defines the window pointer and the counters that the other parts of the drill
 * share. The constructor first creates the controls, which fills the member pointers, and then
 * wires them, so a handler can rely on every control being there. The judge, the entry and the
 * hints work on these same members and on Drill. The one larger handler here takes the counters
 * and the problem display back to their start.
 */
#include "drill/drimola.h"

#include "app/fonts.h"

#include "drill/drillstate.h"
#include "hints/form2.h"
#include "ui/accessible.h"

#include <QIcon>

TDRIMOLA* DRIMOLA = nullptr;
// The single instance behind the extern in drillstate.h. The judge keeps its tries, streak and
// pending next problem here between events, so a handler that changes a field changes what the
// next event does.
DrillState Drill;

namespace {

using namespace ui;
using namespace desktop;

const WindowLayout windowLayout{
    .name = QStringLiteral("DRIMOLA"),
    .caption = QStringLiteral("ぽむりか"),
    .left = 180,
    .top = 29,
    .clientWidth = 309,
    .clientHeight = 412,
    .border = Border::SingleNoButtons,
    .colour = clGreen,
    .font = app::windowFont,
    .keyPreview = true,
};

const FontSpec bigDigit{app::digitFace, 37, clWhite, true};
const FontSpec bigSign{app::msGothic, 37, clWhite, true};
const FontSpec feedback{app::msGothic, 19, clWhite, true};
const FontSpec smallWhite{app::msPGothic, 11, clWhite};
const FontSpec keypad{app::digitFace, 24, clBlack};
const FontSpec hint{app::msGothic, 13, clBlack, false, true};

// Pairs a control's definition with the member that is to point to it, so that one loop can create
// and store them all. A member without a row would stay null.
struct LabelRow {
    Label* TDRIMOLA::*member;
    LabelDef def;
};

// Label6 to Label9 share the line at top 72 and would overlap, so code that shows one has to hide
// the others. The judge picks among the last three by the wrong tries so far: Label7 at 0, Label8
// at 1, Label9 from 2 on.
const LabelRow labelRows[] = {
    {&TDRIMOLA::Label1,
     {.name = "Label1",
      .at = {14, 27, 30, 37},
      .caption = "0",
      .font = bigDigit,
      .visible = false}},
    {&TDRIMOLA::Label2, {.name = "Label2", .at = {80, 27, 21, 37}, .font = bigSign}},
    {&TDRIMOLA::Label3,
     {.name = "Label3",
      .at = {123, 27, 30, 37},
      .caption = "0",
      .font = bigDigit,
      .visible = false}},
    {&TDRIMOLA::Label4, {.name = "Label4", .at = {155, 27, 21, 37}, .font = bigSign}},
    {&TDRIMOLA::Label5,
     {.name = "Label5",
      .at = {198, 27, 30, 37},
      .caption = "0",
      .font = {app::digitFace, 37, clYellow, true},
      .visible = false}},
    {&TDRIMOLA::Label6,
     {.name = "Label6",
      .at = {26, 72, 101, 19},
      .caption = "あってるよ",
      .font = feedback,
      .visible = false}},
    {&TDRIMOLA::Label7,
     {.name = "Label7",
      .at = {26, 72, 101, 19},
      .caption = "ちがうなあ",
      .font = feedback,
      .visible = false}},
    {&TDRIMOLA::Label8,
     {.name = "Label8",
      .at = {8, 72, 141, 19},
      .caption = "まだちがうなあ",
      .font = feedback,
      .visible = false}},
    {&TDRIMOLA::Label9,
     {.name = "Label9",
      .at = {8, 72, 161, 19},
      .caption = "それもちがうなあ",
      .font = feedback,
      .visible = false}},
    {&TDRIMOLA::Label10,
     {.name = "Label10", .at = {16, 344, 52, 11}, .caption = "やったかず", .font = smallWhite}},
    {&TDRIMOLA::Label11,
     {.name = "Label11", .at = {16, 368, 71, 11}, .caption = "すぐできたかず", .font = smallWhite}},
};

struct ImageRow {
    Image* TDRIMOLA::*member;
    ImageDef def;
};

// Has to stand above imageRows, which copies it while being initialised: objects of one source
// file are initialised from top to bottom.
const QString whiteStick = QStringLiteral(":/assets/stick_white.bmp");

// Image6 … Image8 are shown but lie wholly under the keypad.
const ImageRow imageRows[] = {
    {&TDRIMOLA::Image1,
     {.name = "Image1",
      .at = {16, 104, 121, 113},
      .visible = false,
      .accessibleName = "どうぶつのかお"}},
    {&TDRIMOLA::Image2,
     {.name = "Image2",
      .at = {208, 48, 25, 33},
      .visible = false,
      .resource = ":/assets/pencil.ico",
      .accessibleName = "えんぴつ"}},
    {&TDRIMOLA::Image3, {.name = "Image3", .at = {192, 112, 89, 89}, .visible = false}},
    {&TDRIMOLA::Image4, {.name = "Image4", .at = {192, 112, 105, 97}, .visible = false}},
    {&TDRIMOLA::Image5, {.name = "Image5", .at = {176, 112, 105, 97}, .visible = false}},
    {&TDRIMOLA::Image6, {.name = "Image6", .at = {176, 96, 121, 113}}},
    {&TDRIMOLA::Image7, {.name = "Image7", .at = {176, 96, 121, 113}}},
    {&TDRIMOLA::Image8, {.name = "Image8", .at = {176, 96, 121, 105}}},
    {&TDRIMOLA::Image20,
     {.name = "Image20", .at = {176, 376, 6, 33}, .stretch = true, .resource = whiteStick}},
    {&TDRIMOLA::Image30,
     {.name = "Image30", .at = {184, 376, 6, 33}, .stretch = true, .resource = whiteStick}},
    {&TDRIMOLA::Image40,
     {.name = "Image40",
      .at = {200, 376, 6, 33},
      .stretch = true,
      .resource = ":/assets/stick_yellow.bmp",
      .accessibleName = "おいてあるえんぴつ"}},
    {&TDRIMOLA::Image10,
     {.name = "Image10",
      .at = {218, 376, 57, 25},
      .stretch = true,
      .accessibleName = "かずをけす"}},
};

// The digit keys are 41 pixels wide at steps of 40, so neighbours share a pixel and leave no gap.
// Their block runs from 176 to 297 across and, down to the row of 1, 2 and 3, from 88 to 209.
// Image6 ends at 176 + 121 = 297 and 96 + 113 = 209, so it stays covered; moving or shrinking a
// key would let it show through.
struct ButtonRow {
    QPushButton* TDRIMOLA::*member;
    ButtonDef def;
};

// Buttons are windowed controls and so lie above every label and image.
const ButtonRow buttonRows[] = {
    {&TDRIMOLA::Button13,
     {.name = "Button13",
      .at = {16, 224, 121, 49},
      .caption = "もんだい",
      .font = {app::msGothic, 19, clBlack, false, true},
      .tooltip = "おすと、もんだいがはじまるよ"}},
    {&TDRIMOLA::Button11, {.name = "Button11", .at = {16, 272, 121, 25}, .caption = "おしまい"}},
    {&TDRIMOLA::Button7,
     {.name = "Button7", .at = {176, 88, 41, 41}, .caption = "7", .font = keypad}},
    {&TDRIMOLA::Button8,
     {.name = "Button8", .at = {216, 88, 41, 41}, .caption = "8", .font = keypad}},
    {&TDRIMOLA::Button9,
     {.name = "Button9", .at = {256, 88, 41, 41}, .caption = "9", .font = keypad}},
    {&TDRIMOLA::Button4,
     {.name = "Button4", .at = {176, 128, 41, 41}, .caption = "4", .font = keypad}},
    {&TDRIMOLA::Button5,
     {.name = "Button5", .at = {216, 128, 41, 41}, .caption = "5", .font = keypad}},
    {&TDRIMOLA::Button6,
     {.name = "Button6", .at = {256, 128, 41, 41}, .caption = "6", .font = keypad}},
    {&TDRIMOLA::Button1,
     {.name = "Button1", .at = {176, 168, 41, 41}, .caption = "1", .font = keypad}},
    {&TDRIMOLA::Button2,
     {.name = "Button2", .at = {216, 168, 41, 41}, .caption = "2", .font = keypad}},
    {&TDRIMOLA::Button3,
     {.name = "Button3", .at = {256, 168, 41, 41}, .caption = "3", .font = keypad}},
    {&TDRIMOLA::Button10,
     {.name = "Button10", .at = {176, 208, 81, 41}, .caption = "0", .font = keypad}},
    {&TDRIMOLA::Button19,
     {.name = "Button19",
      .at = {256, 208, 41, 41},
      .caption = "けす",
      .font = {app::msPGothic, 15, clBlack}}},
    {&TDRIMOLA::Button15,
     {.name = "Button15", .at = {176, 250, 121, 39}, .caption = "わかんない", .font = hint}},
    {&TDRIMOLA::Button17,
     {.name = "Button17", .at = {176, 288, 121, 41}, .caption = "まだわかんない", .font = hint}},
    // The ledge reaches past the client area on three sides; a 309 × 12 strip shows.
    {&TDRIMOLA::Button20, {.name = "Button20", .at = {-8, 400, 329, 17}}},
    // Never shown: they only carry an operation that code calls.
    {&TDRIMOLA::Button12,
     {.name = "Button12", .at = {112, 96, 41, 32}, .caption = "判定", .visible = false}},
    {&TDRIMOLA::Button14,
     {.name = "Button14", .at = {110, 136, 43, 33}, .caption = "だんご配列", .visible = false}},
    {&TDRIMOLA::Button16,
     {.name = "Button16", .at = {112, 176, 41, 33}, .caption = "だんご減", .visible = false}},
    {&TDRIMOLA::Button21,
     {.name = "Button21", .at = {176, 336, 49, 17}, .caption = "Button21", .visible = false}},
};

} // namespace

TDRIMOLA::TDRIMOLA() : desktop::Window(windowLayout) {
    setWindowIcon(QIcon(QStringLiteral(":/assets/drimola.ico")));
    buildLayout();
    wireHandlers();
}

// Runs once, from the constructor. The order of the three loops is also the stacking order, since
// Qt puts a new child above its older siblings: labels lowest, then images, then buttons.
void TDRIMOLA::buildLayout() {
    for (const auto& row : labelRows)
        this->*row.member = new Label(this, row.def);
    for (const auto& row : imageRows)
        this->*row.member = new Image(this, row.def);
    for (const auto& row : buttonRows)
        this->*row.member = makeButton(this, row.def);

    // The order of the items carries meaning: the judge arms the automatic next problem when the
    // index is 0, the first item, which is also the choice at the start.
    RadioGroup1 = new RadioGroup(this, {.name = "RadioGroup1",
                                        .at = {16, 304, 121, 33},
                                        .caption = "もんだいの出しかた",
                                        .items = {"じどう", "ボタン"},
                                        .itemIndex = 0,
                                        .font = smallWhite});
    Edit1 = makeEdit(this, {.name = "Edit1",
                            .at = {96, 344, 25, 20},
                            .text = "0",
                            .inputMethodOff = true,
                            .accessibleName = "やったかず"});
    // The judge parses this box's text to find the next first-try count, so it has to start as a
    // whole number and not empty: "0" gives 1 as the next count.
    Edit2 = makeEdit(this, {.name = "Edit2",
                            .at = {96, 368, 25, 20},
                            .text = "0",
                            .inputMethodOff = true,
                            .accessibleName = "すぐできたかず"});

    // The order that Tab follows, which is not the order on screen: from 4 it goes down to 1 and 0
    // before it comes to 5. A control added to the window needs a place here too.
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
    // Each call puts the second widget right after the first, so the pairs have to be linked from
    // front to back: 20 widgets take 19 calls, starting with Button13 and Button7.
    for (std::size_t i = 1; i < std::size(tabOrder); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
    Button13->setFocus();

    // What a screen reader meets: the ledge, which takes the focus last, by what lies on it;
    // not the buttons that are never shown, the praise picture's hidden store, the pictures
    // under the keypad or the sticks, which only decorate.
    Button20->setAccessibleName(QStringLiteral("えんぴつおき"));
    // The element type is spelled out because buttons and images are different pointer types, from
    // which the loop could not deduce a common one.
    for (QWidget* hidden :
         std::initializer_list<QWidget*>{Button12, Button14, Button16, Button21, Image3, Image4,
                                         Image5, Image6, Image7, Image8, Image20, Image30})
        ui::leaveOut(hidden);

    // The judge counts Timer2's ticks and moves on at the 12th, so 12 × 100 ms puts the next
    // problem about 1.2 s after a right answer. Another interval here changes that wait unless the
    // tick count there changes with it.
    Timer1 = new Timer(this, "Timer1", 750, [this](QObject* s) { Timer1Timer(s); });
    Timer2 = new Timer(this, "Timer2", 100, [this](QObject* s) { Timer2Timer(s); });
    Timer3 = new Timer(this, "Timer3", 40, [this](QObject* s) { Timer3Timer(s); });
}

// Needs the pointers that buildLayout fills, because the table copies them as they are now.
// Button20, the ledge, has no entry, so a click on it calls nothing here. The buttons that stay
// hidden are wired like the rest.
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
    // The handler is captured by value: the table is local and gone once this function returns,
    // while the lambda is called at every later click.
    for (const auto& [button, handler] : clicks)
        ui::onClick(button, [this, handler](QObject* s) { (this->*handler)(s); });
    Image10->onClick([this](QObject* s) { Image10Click(s); });
    // These two hooks hand over no sender, so the window passes itself as the one its handlers
    // expect.
    onKeyPress([this](QChar key) { FormKeyPress(this, key); });
    onPaint([this] { FormPaint(this); });
}

// Starts the counting afresh and clears the problem from view. Streak and History are left alone:
// after 9 right answers in a row, a reset and one more right answer still make a run of 10, and
// problems lately asked still count as asked.
void TDRIMOLA::Image10Click(QObject*) {
    Drill.ProblemsDone = 0;
    Drill.FirstTryCount = 0;
    // Boxes and counters have to be cleared together. The judge reads the next count from Edit2's
    // text but writes the box back from FirstTryCount: with only the box cleared, a count of 37
    // would return as 38 at the next first-try success.
    ui::rewrite(Edit1, QStringLiteral("0"));
    ui::rewrite(Edit2, QStringLiteral("0"));
    for (Label* label : {Label1, Label2, Label3, Label4, Label5})
        label->hide();
    // Image2 and Image40 are the same pencil, in hand and at rest, so one is hidden as the other
    // is shown.
    Image2->hide();
    Image40->show();
    for (Label* label : {Label6, Label7, Label8, Label9})
        label->hide();
    // Form2 is used without a null check, so that window has to exist before this one can be
    // clicked.
    Form2->hide();
}

void TDRIMOLA::Button11Click(QObject*) { close(); }
