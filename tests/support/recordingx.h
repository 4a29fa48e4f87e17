#pragma once

#include <QByteArray>

#include <xcb/xcb.h>

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace testing {

// An X server at the other end of a socket: it answers the connection setup and every atom the
// program asks for, answers other questions with an error, and records each request the
// program sends it, as its bytes. No display is needed.
class RecordingXServer {
public:
    // The root window of its one screen.
    static constexpr xcb_window_t root = 0x2a0;

    RecordingXServer();
    ~RecordingXServer();
    RecordingXServer(const RecordingXServer&) = delete;
    RecordingXServer& operator=(const RecordingXServer&) = delete;

    xcb_connection_t* connection() const { return c_; }
    // The atom it gave for a name; none where the name was never asked for.
    xcb_atom_t atom(const QByteArray& name);

    // What it answers to GetSelectionOwner and GetProperty, as a settings manager's server
    // would.
    void ownSelection(const QByteArray& selection, xcb_window_t owner);
    void setProperty(xcb_window_t window, const QByteArray& name, const QByteArray& type,
                     std::uint8_t format, const QByteArray& value);

    struct Request {
        std::uint8_t opcode;
        QByteArray bytes; // the whole request, header and all
    };
    // Every request received so far, once everything the program sent has arrived.
    std::vector<Request> requests();

    // A SendEvent request carrying a client message, as read from its bytes.
    struct ClientMessage {
        xcb_window_t destination;
        std::uint32_t eventMask;
        std::uint8_t format;
        xcb_window_t window;
        xcb_atom_t type;
        std::array<std::uint32_t, 5> data;
    };
    std::vector<ClientMessage> clientMessages();

private:
    void serve(int fd);
    xcb_atom_t intern(const QByteArray& name);                            // under the lock
    QByteArray answer(std::uint16_t sequence, const QByteArray& request); // under the lock

    struct Property {
        xcb_atom_t type;
        std::uint8_t format;
        QByteArray value;
    };

    xcb_connection_t* c_ = nullptr;
    std::thread thread_;
    std::mutex mutex_;
    std::vector<Request> requests_;
    std::map<QByteArray, xcb_atom_t> atoms_;
    std::map<xcb_atom_t, xcb_window_t> owners_;
    std::map<std::pair<xcb_window_t, xcb_atom_t>, Property> properties_;
};

} // namespace testing
