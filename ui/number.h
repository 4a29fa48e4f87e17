#pragma once

#include <QString>

#include <cstdint>

namespace ui {

// Reads a whole number with an optional sign that fits 32 bits; anything else is a failure
// whose message names the text.
std::int32_t parseWholeNumber(const QString& text);

} // namespace ui
