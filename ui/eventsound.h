#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <functional>
#include <memory>

namespace ui {

// What the desktop says of its event sounds (XSETTINGS); where it says nothing, they play in
// the default theme.
struct SoundSettings {
    bool enabled = true; // Net/EnableEventSounds
    QByteArray theme;    // Net/SoundThemeName; empty: libcanberra's default
};

// Reads the settings out of an _XSETTINGS_SETTINGS property; what is malformed or missing
// keeps its default.
SoundSettings parseSoundSettings(QByteArrayView property);

// Plays an event of a sound theme, without making the caller wait for it; where it cannot,
// it runs `otherwise` on the GUI thread instead.
class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    virtual void play(const char* eventId, const QByteArray& theme,
                      std::function<void()> otherwise) = 0;
};

// The event that a wrong answer plays, the one desktops play for a bell.
inline constexpr const char* bellEvent = "bell-window-system";

// A beeper for setBeeper(): the bell event through the player, in the desktop's theme and
// only where the desktop has event sounds on; the bell where the player fails.
std::function<void()> eventSoundBeeper(std::shared_ptr<SoundPlayer> player,
                                       std::function<SoundSettings()> settings,
                                       std::function<void()> bell);

} // namespace ui
