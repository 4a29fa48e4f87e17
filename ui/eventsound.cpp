/*
 * Reads the desktop's sound settings out of the raw bytes of an XSETTINGS property and builds the
 * beep that obeys them. The parser walks the property once from front to back through a
 * bounds-checked cursor, so each entry must be consumed in full before the next can be found. At
 * the first malformed or cut-off entry it stops and returns what it has gathered so far, with
 * defaults for the rest. The beeper asks for the settings at each beep, then stays silent, hands
 * the event to the player or rings the bell.
 */
#include "ui/eventsound.h"

#include <QtEndian>

#include <cstdint>
#include <optional>
#include <utility>

namespace ui {
namespace {

// A reader over the property that never reads past its end.
class Reader {
public:
    // Holds only a view: the property's bytes must outlive the reader and the strings it returns.
    Reader(QByteArrayView data, bool bigEndian) : data_(data), bigEndian_(bigEndian) {}

    std::optional<std::uint32_t> card32() {
        if (!has(4))
            return std::nullopt;
        const auto* p = reinterpret_cast<const uchar*>(data_.data() + at_);
        at_ += 4;
        return bigEndian_ ? qFromBigEndian<std::uint32_t>(p) : qFromLittleEndian<std::uint32_t>(p);
    }
    std::optional<std::uint16_t> card16() {
        if (!has(2))
            return std::nullopt;
        const auto* p = reinterpret_cast<const uchar*>(data_.data() + at_);
        at_ += 2;
        return bigEndian_ ? qFromBigEndian<std::uint16_t>(p) : qFromLittleEndian<std::uint16_t>(p);
    }
    std::optional<std::uint8_t> card8() {
        if (!has(1))
            return std::nullopt;
        return static_cast<std::uint8_t>(data_[at_++]);
    }
    // A string of n bytes and its padding to four.
    std::optional<QByteArrayView> string(std::uint32_t n) {
        // A length of 5 takes up 8 bytes, and 0 takes none. Widening before the addition keeps a
        // 32-bit length near its maximum from wrapping round to a small one.
        const qsizetype padded = (qsizetype(n) + 3) / 4 * 4;
        if (!has(padded))
            return std::nullopt;
        const QByteArrayView s = data_.sliced(at_, n);
        at_ += padded;
        return s;
    }
    bool skip(qsizetype n) {
        if (!has(n))
            return false;
        at_ += n;
        return true;
    }

private:
    // Compares with what is left rather than adding n to the position, which could overflow.
    bool has(qsizetype n) const { return n >= 0 && data_.size() - at_ >= n; }

    QByteArrayView data_;
    qsizetype at_ = 0;
    bool bigEndian_;
};

enum SettingType : std::uint8_t { Integer = 0, String = 1, Color = 2 };

} // namespace

SoundSettings parseSoundSettings(QByteArrayView property) {
    SoundSettings settings;
    // The byte order is LSBFirst (0) or MSBFirst (1); any other byte is no settings
    // manager's, and the property says nothing, as Qt's and GTK's readers take it.
    if (property.isEmpty() || (property[0] != 0 && property[0] != 1))
        return settings;
    Reader in(property, property[0] == 1);
    // The header is 12 bytes: the byte order with its padding, a serial, then the count. A shorter
    // property gives no count and the loop never runs.
    const std::optional<std::uint32_t> count =
        in.skip(4) && in.skip(4) ? in.card32() : std::nullopt;
    for (std::uint32_t i = 0; count && i < *count; ++i) {
        const std::optional<std::uint8_t> type = in.card8();
        const std::optional<std::uint16_t> length = in.skip(1) ? in.card16() : std::nullopt;
        const std::optional<QByteArrayView> name = length ? in.string(*length) : std::nullopt;
        if (!type || !name || !in.skip(4)) // the last change's serial
            break;
        // An integer entry named Net/EnableEventSounds takes 36 bytes: 4 up to the name, 24 for
        // its 21 padded characters, 4 of serial and 4 of value.
        if (*type == Integer) {
            const std::optional<std::uint32_t> value = in.card32();
            if (!value)
                break;
            if (*name == "Net/EnableEventSounds")
                settings.enabled = *value != 0;
        } else if (*type == String) {
            const std::optional<std::uint32_t> size = in.card32();
            const std::optional<QByteArrayView> value = size ? in.string(*size) : std::nullopt;
            if (!value)
                break;
            // The theme is copied out, as the view ends with the property; of duplicate entries
            // the last wins.
            if (*name == "Net/SoundThemeName")
                settings.theme = value->toByteArray();
        } else if (*type != Color || !in.skip(8)) {
            // A colour's 8 bytes are skipped; an unknown type has no known length, so nothing
            // after it can be located.
            break;
        }
    }
    return settings;
}

std::function<void()> eventSoundBeeper(std::shared_ptr<SoundPlayer> player,
                                       std::function<SoundSettings()> settings,
                                       std::function<void()> bell) {
    return [player = std::move(player), settings = std::move(settings), bell = std::move(bell)] {
        const SoundSettings now = settings();
        if (!now.enabled)
            return;
        if (player)
            player->play(bellEvent, now.theme, bell);
        else
            bell();
    };
}

} // namespace ui
