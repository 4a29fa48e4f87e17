/*
 * Fills picture controls in six windows from the sprite sheet. The handler has Form1 cut its
 * slices first, since the loop reads them, then walks a table that pairs a window name and a
 * control name with a slice number. TForm9's creation handler starts it, so the other windows and
 * their global pointers must be in place by then.
 */
#include "art/form1.h"
#include "art/form9.h"
#include "drill/drimola.h"
#include "hints/form2.h"
#include "rewards/form3.h"
#include "rewards/form5.h"
#include "rewards/form6.h"
#include "ui/failure.h"

namespace {

// The window and image strings must equal the controls' object names; slice is an index into
// Form1->Image, 1 to 21, as element 0 holds no control. The last row, for example, gives slice 21,
// the star, to Image8 of Form9.
struct Handout {
    const char* window;
    const char* image;
    int slice;
};

// In the order the pictures are handed out.
constexpr Handout handouts[] = {
    {"DRIMOLA", "Image1", 4}, {"DRIMOLA", "Image3", 5},   {"DRIMOLA", "Image4", 4},
    {"DRIMOLA", "Image5", 7}, {"DRIMOLA", "Image6", 8},   {"DRIMOLA", "Image7", 6},
    {"DRIMOLA", "Image8", 9}, {"DRIMOLA", "Image10", 20}, {"Form2", "Image1", 1},
    {"Form2", "Image2", 1},   {"Form2", "Image3", 1},     {"Form2", "Image4", 1},
    {"Form2", "Image5", 1},   {"Form2", "Image6", 1},     {"Form2", "Image7", 1},
    {"Form2", "Image8", 1},   {"Form2", "Image9", 1},     {"Form2", "Image10", 1},
    {"Form2", "Image11", 2},  {"Form2", "Image12", 2},    {"Form2", "Image13", 2},
    {"Form2", "Image14", 2},  {"Form2", "Image15", 2},    {"Form2", "Image16", 2},
    {"Form2", "Image17", 2},  {"Form2", "Image18", 2},    {"Form2", "Image19", 2},
    {"Form2", "Image20", 2},  {"Form2", "Image21", 3},    {"Form2", "Image22", 3},
    {"Form2", "Image23", 3},  {"Form2", "Image24", 3},    {"Form2", "Image25", 3},
    {"Form2", "Image26", 3},  {"Form2", "Image27", 3},    {"Form2", "Image28", 3},
    {"Form2", "Image29", 3},  {"Form2", "Image30", 3},    {"Form3", "Image1", 11},
    {"Form5", "Image1", 6},   {"Form5", "Image2", 9},     {"Form5", "Image5", 7},
    {"Form5", "Image6", 5},   {"Form5", "Image7", 4},     {"Form5", "Image8", 8},
    {"Form6", "Image1", 11},  {"Form9", "Image1", 12},    {"Form9", "Image2", 13},
    {"Form9", "Image3", 14},  {"Form9", "Image4", 15},    {"Form9", "Image5", 16},
    {"Form9", "Image6", 17},  {"Form9", "Image7", 18},    {"Form9", "Image8", 21},
};

desktop::Window* windowNamed(const char* name) {
    // Filled anew on each call: the globals change as windows come and go, and a list kept from an
    // early call would hold stale nulls.
    desktop::Window* const windows[] = {DRIMOLA, Form2, Form3, Form5, Form6, Form9};
    for (desktop::Window* w : windows)
        if (w != nullptr && w->name() == QLatin1String(name))
            return w;
    return nullptr;
}

} // namespace

// The picture distribution: cut the slices, then hand each target its own copy.
void TDRIMOLA::Button21Click(QObject* Sender) {
    Form1->Button1Click(Sender);
    for (const Handout& h : handouts) {
        desktop::Window* window = windowNamed(h.window);
        auto* target = window ? window->findChild<ui::Image*>(QLatin1String(h.image)) : nullptr;
        // A missing window and a missing control both end here; the rows before have already set
        // their pictures.
        if (target == nullptr)
            throw ui::Failure(QStringLiteral("%1.%2 is missing").arg(h.window, h.image));
        target->setPicture(Form1->Image[h.slice]->picture());
    }
}
