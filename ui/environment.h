#pragma once

#include <mutex>

namespace ui {

// The process's environment is read by libraries that do not take Qt's lock on it (libpulse,
// as the sound thread connects): a change to it while the program runs holds this lock, and
// so does the sound thread while it connects.
inline std::mutex& environmentLock() {
    static std::mutex lock;
    return lock;
}

} // namespace ui
