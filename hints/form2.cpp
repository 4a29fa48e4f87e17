#include "hints/form2.h"

#include "app/fonts.h"

#include "drill/entry.h"
#include "ui/accessible.h"

TForm2* Form2 = nullptr;

namespace {

const desktop::WindowLayout windowLayout{
    .name = QStringLiteral("Form2"),
    .caption = QStringLiteral("　　　　"),
    .left = 63,
    .top = 29,
    .clientWidth = 109,
    .clientHeight = 412,
    .font = app::windowFont,
    .keyPreview = true,
};

// Two fives, split by a wider gap after the fifth row.
constexpr int rowTops[10] = {24, 56, 88, 120, 152, 200, 232, 264, 296, 328};

// The tiles come from the sheet at start-up, before any window shows.
ui::Image* makeTile(QWidget* parent, int number, int left, int row, const char* spoken) {
    return new ui::Image(parent, {.name = QStringLiteral("Image%1").arg(number),
                                  .at = {left, rowTops[row], 33, 33},
                                  .accessibleName = QString::fromUtf8(spoken)});
}

} // namespace

TForm2::TForm2() : desktop::Window(windowLayout) {
    // Creation order is stacking order: each overlay lies under its dango.
    for (int k = 10; k >= 1; --k)
        Image[k + 20] = makeTile(this, k + 20, 16, k - 1, "からっぽ");
    for (int k = 1; k <= 10; ++k)
        Image[k] = makeTile(this, k, 16, k - 1, "あおいだんご");
    for (int k = 11; k <= 20; ++k)
        Image[k] = makeTile(this, k, 64, k - 11, "きいろいだんご");
    Button1 = ui::makeButton(this, {.name = "Button1", .at = {0, 399, 113, 17}});
    // Its caption is blank: a screen reader names the board and the strip under the dango,
    // which holds the keyboard while the board is in front.
    setAccessibleName(QStringLiteral("だんご"));
    Button1->setAccessibleName(QStringLiteral("だんごおき"));

    onCreate([this] { FormCreate(this); });
    onKeyPress([this](QChar key) { FormKeyPress(this, key); });
}

void TForm2::FormCreate(QObject*) {
    for (ui::Image* overlay : overlays())
        overlay->hide();
}

void TForm2::FormKeyPress(QObject* Sender, QChar Key) { drillKeyPress(Sender, Key); }
