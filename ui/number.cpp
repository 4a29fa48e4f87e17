/*
 * Parses decimal text one UTF-16 unit at a time, throwing a Failure at the first thing that does
 * not fit; blanks and digits outside ASCII are rejected too.
 */
#include "ui/number.h"

#include "ui/failure.h"

#include <limits>

namespace ui {

std::int32_t parseWholeNumber(const QString& text) {
    const auto fail = [&] {
        throw Failure(QStringLiteral("「%1」は整数ではありません。").arg(text));
    };
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    // Catches empty text and a lone sign, which would otherwise read as 0.
    if (i == text.size())
        fail();
    // Holds the magnitude, which may reach 2147483648: with a minus that is the lowest valid
    // result, without one the last check rejects it.
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            fail();
        value = value * 10 + (c - u'0');
        // Stop before the sum can outgrow 64 bits; the range check below rejects it anyway.
        if (value > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1)
            fail();
    }
    if (negative)
        value = -value;
    if (value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max())
        fail();
    return static_cast<std::int32_t>(value);
}

} // namespace ui
