#pragma once

#include <QChar>
#include <QObject>

#include <cstdint>

// A typed character in any of the windows that pass keys on to the drill: digits enter the
// answer on the main window and "." clears it; the character still reaches its control.
void drillKeyPress(QObject* Sender, QChar Key);

// Appends a digit to the entry. Only the last digit is ever judged, so a burst of digits that
// would outgrow 32 bits keeps just its last digits instead of overflowing.
std::int32_t appendDigit(std::int32_t entered, std::int32_t digit);
