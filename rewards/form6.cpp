#include "rewards/form6.h"

#include "drill/entry.h"

TForm6* Form6 = nullptr;

namespace {

const ui::WindowLayout windowLayout{
    .name = QStringLiteral("Form6"),
    .caption = QStringLiteral("　　"),
    .left = 481,
    .top = -2,
    .clientWidth = 134,
    .clientHeight = 198,
    .keyPreview = true,
};

} // namespace

TForm6::TForm6() : ui::Window(windowLayout) {
    // The photograph stands 8 pixels left of the client area, which cuts it.
    Image1 = new ui::Image(
        this, {.name = "Image1", .at = {-8, 0, 145, 201}, .accessibleName = "こねこ"});
    Label1 = new ui::Label(this, {.name = "Label1",
                                  .at = {16, 144, 105, 24},
                                  .caption = " やあ！ ",
                                  .font = {ui::msGothic, 24, ui::clNavy, true},
                                  .transparent = false,
                                  .background = ui::clSilver,
                                  .sizing = ui::LabelSizing::SizeToText});
    onKeyPress([this](QChar key) { FormKeyPress(this, key); });
}

void TForm6::FormKeyPress(QObject* Sender, QChar Key) { drillKeyPress(Sender, Key); }
