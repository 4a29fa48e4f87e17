#include "art/form9.h"

#include "drill/drimola.h"

TForm9* Form9 = nullptr;

namespace {

// Desktops here have no system desktop colour; this is the classic desktop blue.
const QColor desktopColour{58, 110, 165};

const ui::WindowLayout windowLayout{
    .name = QStringLiteral("Form9"),
    .caption = QStringLiteral("すきなもようでどうぞ"),
    .left = 497,
    .top = 260,
    .clientWidth = 104,
    .clientHeight = 180,
    .colour = desktopColour,
};

} // namespace

TForm9::TForm9() : ui::Window(windowLayout) {
    onCreate([this] { FormCreate(this); });
}

void TForm9::FormCreate(QObject* Sender) { DRIMOLA->Button21Click(Sender); }
