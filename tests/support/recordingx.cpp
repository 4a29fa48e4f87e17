/*
 * Plays the server side of an X11 connection over a socket pair, on a thread of its own, and keeps
 * the bytes of each request it reads. The thread takes one request at a time, records it and works
 * out its answer under the mutex, then writes the answer with the lock released. The test's thread
 * changes the answers and reads the record under that same mutex. Before it copies the record,
 * requests() makes a round trip, so that what the program sent earlier is in it.
 */
#include "tests/support/recordingx.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace testing {
namespace {

// A stream socket may hand over fewer bytes than asked for, hence the loop. End of stream and
// error both give false, which is how the server thread learns that the client has closed. A size
// of 0 is true without a read, as for a request that is all header.
bool readAll(int fd, char* to, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::read(fd, to, size);
        if (n <= 0)
            return false;
        to += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

void writeAll(int fd, const QByteArray& bytes) {
    const char* from = bytes.constData();
    std::size_t size = static_cast<std::size_t>(bytes.size());
    while (size > 0) {
        const ssize_t n = ::write(fd, from, size);
        if (n <= 0)
            return;
        from += n;
        size -= static_cast<std::size_t>(n);
    }
}

// The type is spelled out in each call because it sets the width on the wire: a bare literal would
// be taken as int and fill four bytes.
template <class T> void put(QByteArray& to, T value) {
    to.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// Copied out, not cast, as the offset need not be aligned for T. The caller sees to it that the
// whole value lies within the bytes.
template <class T> T get(const QByteArray& from, int at) {
    T value;
    std::memcpy(&value, from.constData() + at, sizeof value);
    return value;
}

// The server's answer to the connection setup: one screen, no formats, no depths, in the
// machine's own byte order as the client asks for it.
QByteArray setup() {
    QByteArray more;
    put<std::uint32_t>(more, 1);        // release
    put<std::uint32_t>(more, 0x200000); // resource id base
    put<std::uint32_t>(more, 0x1fffff); // resource id mask
    put<std::uint32_t>(more, 0);        // motion buffer size
    put<std::uint16_t>(more, 0);        // vendor length
    put<std::uint16_t>(more, 0xffff);   // largest request
    put<std::uint8_t>(more, 1);         // screens
    put<std::uint8_t>(more, 0);         // pixmap formats
    more.append(QByteArray(4, '\0'));   // byte orders, scanline unit and pad
    put<std::uint8_t>(more, 8);         // min keycode
    put<std::uint8_t>(more, 255);       // max keycode
    more.append(QByteArray(4, '\0'));   // unused
    put<std::uint32_t>(more, RecordingXServer::root);
    more.append(QByteArray(16, '\0')); // colormap, white, black, input masks
    put<std::uint16_t>(more, 1024);    // width
    put<std::uint16_t>(more, 768);     // height
    more.append(QByteArray(16, '\0')); // size in mm, maps, visual, stores, depths
    QByteArray reply;
    put<std::uint8_t>(reply, 1); // success
    put<std::uint8_t>(reply, 0);
    put<std::uint16_t>(reply, 11);
    put<std::uint16_t>(reply, 0);
    // Counted in four-byte words after this eight-byte head: 32 bytes of setup and 40 of the one
    // screen make 72, so 18.
    put<std::uint16_t>(reply, static_cast<std::uint16_t>(more.size() / 4));
    return reply + more;
}

QByteArray reply(std::uint16_t sequence, std::uint32_t value) {
    QByteArray bytes;
    put<std::uint8_t>(bytes, 1);
    put<std::uint8_t>(bytes, 0);
    put<std::uint16_t>(bytes, sequence);
    put<std::uint32_t>(bytes, 0); // no more than 32 bytes
    put<std::uint32_t>(bytes, value);
    bytes.append(QByteArray(20, '\0'));
    return bytes;
}

// As long as a reply, 32 bytes, with 0 in front instead of 1. The sequence number ties it to the
// waiting call, which then returns null instead of blocking.
QByteArray error(std::uint16_t sequence, std::uint8_t opcode) {
    QByteArray bytes;
    put<std::uint8_t>(bytes, 0);
    put<std::uint8_t>(bytes, XCB_REQUEST);
    put<std::uint16_t>(bytes, sequence);
    put<std::uint32_t>(bytes, 0); // bad value
    put<std::uint16_t>(bytes, 0); // minor opcode
    put<std::uint8_t>(bytes, opcode);
    bytes.append(QByteArray(21, '\0'));
    return bytes;
}

// The other requests with a reply that the window layer sends: each gets an error, for
// which the program's reply is none.
bool hasReply(std::uint8_t opcode) {
    // A request with a reply that is neither here nor in answer() gets no bytes, and a client
    // waiting for it could hang. One without a reply must stay off the list, or the client gets an
    // error for a request that was fine.
    switch (opcode) {
    case XCB_GET_GEOMETRY:
    case XCB_GET_PROPERTY:
    case XCB_GET_WINDOW_ATTRIBUTES:
    case XCB_QUERY_TREE:
    case XCB_GET_ATOM_NAME:
    case XCB_LIST_PROPERTIES:
    case XCB_GET_SELECTION_OWNER:
    case XCB_QUERY_POINTER:
    case XCB_TRANSLATE_COORDINATES:
    case XCB_QUERY_EXTENSION:
        return true;
    default:
        return false;
    }
}

} // namespace

RecordingXServer::RecordingXServer() {
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0)
        std::abort();
    // Started before the connect, which blocks until the setup has been answered. It is started in
    // the body because serve() uses members declared after thread_, which exist only by now. The
    // thread owns and closes its end of the pair; the connection owns the other.
    thread_ = std::thread([this, fd = fds[1]] { serve(fd); });
    c_ = xcb_connect_to_fd(fds[0], nullptr);
}

RecordingXServer::~RecordingXServer() {
    // Closing the connection ends the server.
    xcb_disconnect(c_);
    // Not before the disconnect: the thread sits in a read until the other end closes, so the join
    // would never return.
    thread_.join();
}

void RecordingXServer::serve(int fd) {
    // Twelve bytes are the whole hello, as the connect passes no authorization; its name and data
    // would follow here.
    char hello[12];
    if (readAll(fd, hello, sizeof hello))
        writeAll(fd, setup());
    // The client numbers its requests by counting too, the first after the setup being 1, so each
    // request must be counted, answered or not. Both counts wrap at 16 bits.
    std::uint16_t sequence = 0;
    for (;;) {
        QByteArray request(4, '\0');
        if (!readAll(fd, request.data(), 4))
            break;
        // The length is in words and includes the header: InternAtom for an eight-letter name says
        // 4, so 12 bytes are still to be read. A length of 0 ends the server.
        const int words = get<std::uint16_t>(request, 2);
        request.resize(words * 4);
        if (words < 1 || !readAll(fd, request.data() + 4, request.size() - 4))
            break;
        ++sequence;
        QByteArray out;
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            requests_.push_back({static_cast<std::uint8_t>(request[0]), request});
            out = answer(sequence, request);
        }
        // Outside the lock, so that a full socket cannot hold up a test waiting for the mutex.
        if (!out.isEmpty())
            writeAll(fd, out);
    }
    ::close(fd);
}

xcb_atom_t RecordingXServer::intern(const QByteArray& name) {
    // Numbers run from 0x100, above the protocol's predefined atoms: the first name gets 0x100,
    // the second 0x101. A name already known keeps its number, as try_emplace then inserts
    // nothing.
    return atoms_.try_emplace(name, 0x100 + atoms_.size()).first->second;
}

QByteArray RecordingXServer::answer(std::uint16_t sequence, const QByteArray& request) {
    const auto opcode = static_cast<std::uint8_t>(request[0]);
    switch (opcode) {
    case XCB_INTERN_ATOM:
        return reply(sequence, intern(request.mid(8, get<std::uint16_t>(request, 4))));
    case XCB_GET_INPUT_FOCUS:
        return reply(sequence, root);
    case XCB_GET_SELECTION_OWNER: {
        const auto it = owners_.find(get<std::uint32_t>(request, 4));
        return reply(sequence, it != owners_.end() ? it->second : xcb_window_t{XCB_WINDOW_NONE});
    }
    case XCB_GET_PROPERTY: {
        const auto it =
            properties_.find({get<std::uint32_t>(request, 4), get<std::uint32_t>(request, 8)});
        if (it == properties_.end())
            return error(sequence, opcode);
        // As a server answers: the value only where the type asked for is the property's
        // (or any), from the offset asked for, at most the length asked for (in words).
        const Property& p = it->second;
        const std::uint32_t type = get<std::uint32_t>(request, 12);
        const qsizetype offset = qsizetype(get<std::uint32_t>(request, 16)) * 4;
        const qsizetype length = qsizetype(get<std::uint32_t>(request, 20)) * 4;
        const bool matches = type == p.type || type == XCB_GET_PROPERTY_TYPE_ANY;
        // An offset past the end is brought back to it, giving an empty value with nothing left
        // after it.
        const qsizetype from = std::min(offset, p.value.size());
        const QByteArray value = matches ? p.value.mid(from, length) : QByteArray();
        // Where the type does not match, the client gets no value but the real type and the full
        // size.
        const qsizetype after = matches ? p.value.size() - from - value.size() : p.value.size();
        // Ten bytes read from offset 2 (byte 8) leave two bytes of value, sent as one word with
        // two zeros behind.
        const qsizetype padded = (value.size() + 3) / 4 * 4;
        QByteArray bytes;
        put<std::uint8_t>(bytes, 1);
        put<std::uint8_t>(bytes, p.format);
        put<std::uint16_t>(bytes, sequence);
        put<std::uint32_t>(bytes, static_cast<std::uint32_t>(padded / 4));
        put<std::uint32_t>(bytes, p.type);
        put<std::uint32_t>(bytes, static_cast<std::uint32_t>(after));
        // Counted in units of the format: 8 bytes at format 32 are 2. The max keeps a format of 0
        // from dividing by zero.
        put<std::uint32_t>(bytes,
                           static_cast<std::uint32_t>(value.size() / std::max(p.format / 8, 1)));
        bytes.append(QByteArray(12, '\0'));
        return bytes + value + QByteArray(padded - value.size(), '\0');
    }
    default:
        return hasReply(opcode) ? error(sequence, opcode) : QByteArray();
    }
}

void RecordingXServer::ownSelection(const QByteArray& selection, xcb_window_t owner) {
    const std::lock_guard<std::mutex> lock(mutex_);
    // intern(), not atom(), which would lock the mutex a second time. The client gets this same
    // number when it asks for the name later.
    owners_[intern(selection)] = owner;
}

void RecordingXServer::setProperty(xcb_window_t window, const QByteArray& name,
                                   const QByteArray& type, std::uint8_t format,
                                   const QByteArray& value) {
    const std::lock_guard<std::mutex> lock(mutex_);
    properties_[{window, intern(name)}] = {intern(type), format, value};
}

xcb_atom_t RecordingXServer::atom(const QByteArray& name) {
    const std::lock_guard<std::mutex> lock(mutex_);
    // Looked up without interning, so that asking does not itself make the name known.
    const auto it = atoms_.find(name);
    return it != atoms_.end() ? it->second : xcb_atom_t{XCB_ATOM_NONE};
}

std::vector<RecordingXServer::Request> RecordingXServer::requests() {
    // A round trip: everything sent before it has been read once its answer comes.
    std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
    const std::lock_guard<std::mutex> lock(mutex_);
    std::vector<Request> sent = requests_;
    // It is the last one only while no other thread sends on this connection.
    sent.pop_back(); // the round trip's own
    return sent;
}

std::vector<RecordingXServer::ClientMessage> RecordingXServer::clientMessages() {
    std::vector<ClientMessage> messages;
    for (const Request& r : requests()) {
        // A SendEvent is 12 bytes of its own and the 32 of the event, so the event's fields lie 12
        // further on. The mask drops the top bit, which marks an event as sent by a client: 0xa1
        // becomes 0x21, a client message.
        if (r.opcode != XCB_SEND_EVENT || r.bytes.size() != 44 ||
            (static_cast<std::uint8_t>(r.bytes[12]) & 0x7f) != XCB_CLIENT_MESSAGE)
            continue;
        ClientMessage m{};
        m.destination = get<std::uint32_t>(r.bytes, 4);
        m.eventMask = get<std::uint32_t>(r.bytes, 8);
        m.format = static_cast<std::uint8_t>(r.bytes[13]);
        m.window = get<std::uint32_t>(r.bytes, 16);
        m.type = get<std::uint32_t>(r.bytes, 20);
        for (int i = 0; i < 5; ++i)
            m.data[static_cast<std::size_t>(i)] = get<std::uint32_t>(r.bytes, 24 + 4 * i);
        messages.push_back(m);
    }
    return messages;
}

} // namespace testing
