#include "drill/drimola.h"

// The picture distribution. Until the sprite sheet is carried, every window keeps the
// pictures of its own layout.
void TDRIMOLA::Button21Click(QObject*) {}
