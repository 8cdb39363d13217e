/*
 * Relays native-messaging traffic between the browser's pipes and the window's Unix socket without
 * reading it. Frames buffers bytes from the browser and cuts out whole length-prefixed frames,
 * which RunRelay forwards unchanged. Bytes from the window go back as they arrive. ConnectToWindow
 * checks who owns the socket and who serves it before the relay uses it. RunRelay reconnects only
 * when a frame needs sending, and answers with an error frame when it cannot.
 */
#include "proxy/Relay.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

// The largest message the window reads; a longer one is still passed on whole, the window refuses it.
constexpr uint32_t kMaxFrame = 64u * 1024u * 1024u;

// Keeps writing until every byte is out, retrying after EINTR; a zero or failed write returns
// false, possibly after part of the data was already sent.
bool WriteAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

// The 4-byte prefix is the length in host byte order, as the browser expects; failed writes are
// not reported to the caller.
void Answer(int output, const std::string& json)
{
    const uint32_t length = uint32_t(json.size());
    char prefix[4];
    std::memcpy(prefix, &length, 4);
    WriteAll(output, prefix, 4);
    WriteAll(output, json.data(), json.size());
}

// Whole frames out of a byte stream.
class Frames
{
public:
    void append(const char* data, size_t size) { m_bytes.insert(m_bytes.end(), data, data + size); }
    // Takes the next whole frame (prefix included); false when none is complete. bad is set for a
    // frame that no one could read.
    bool next(std::vector<char>* frame, bool* bad)
    {
        *bad = false;
        if (m_bytes.size() < 4)
            return false;
        uint32_t length = 0;
        std::memcpy(&length, m_bytes.data(), 4);
        // A too-long prefix leaves the bytes buffered and marks the stream bad; RunRelay then ends
        // with 1, since no later frame boundary can be found.
        if (length > kMaxFrame) {
            *bad = true;
            return false;
        }
        if (m_bytes.size() < 4 + size_t(length))
            return false;
        // The prefix is kept in the frame, so the window receives the exact bytes the browser
        // sent.
        frame->assign(m_bytes.begin(), m_bytes.begin() + 4 + length);
        m_bytes.erase(m_bytes.begin(), m_bytes.begin() + 4 + length);
        return true;
    }

private:
    std::vector<char> m_bytes;
};

} // namespace

std::string ProxySocketPath()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string folder;
    if (runtime != nullptr && *runtime != '\0') {
        folder = runtime;
    } else {
        const passwd* user = getpwuid(getuid());
        // With no user entry the folder is just "/tmp/runtime-".
        folder = std::string("/tmp/runtime-") + (user != nullptr ? user->pw_name : "");
    }
    return folder + "/trelvani-browser.sock";
}

int ConnectToWindow(const std::string& path)
{
    struct stat info = {};
    // lstat rather than stat, so a symlink at the path is refused instead of followed.
    if (lstat(path.c_str(), &info) != 0 || !S_ISSOCK(info.st_mode) || info.st_uid != getuid())
        return -1;
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    // sun_path needs room for the terminating NUL copied below.
    if (path.size() >= sizeof(address.sun_path))
        return -1;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        close(fd);
        return -1;
    }
    struct ucred peer = {};
    socklen_t size = sizeof(peer);
    // SO_PEERCRED gives the credentials of the process serving the socket; a process of another
    // user is refused even when the socket file is ours.
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != getuid()) {
        close(fd);
        return -1;
    }
    return fd;
}

int RunRelay(int input, int output, const std::string& socketPath)
{
    // The window may be unreachable at start; then only the browser's pipe is polled until a frame
    // arrives.
    int window = ConnectToWindow(socketPath);
    Frames fromBrowser;
    std::vector<char> buffer(65536);
    for (;;) {
        pollfd fds[2] = {{input, POLLIN, 0}, {window, POLLIN, 0}};
        const int count = window >= 0 ? 2 : 1;
        if (poll(fds, nfds_t(count), -1) < 0) {
            if (errno == EINTR)
                continue;
            return 1;
        }
        if (count == 2 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
            const ssize_t n = read(window, buffer.data(), buffer.size());
            // Window bytes are passed on without adding a prefix, so they must already be framed.
            if (n > 0) {
                if (!WriteAll(output, buffer.data(), size_t(n)))
                    return 0;
            } else if (n == 0 || errno != EINTR) {
                // The window went away (locked, closed, integration switched off): reconnect later.
                close(window);
                window = -1;
            }
        }
        if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
            const ssize_t n = read(input, buffer.data(), buffer.size());
            // End of the browser's input ends the relay, even with a partial frame still buffered.
            if (n == 0)
                return 0;
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                return 1;
            }
            fromBrowser.append(buffer.data(), size_t(n));
            std::vector<char> frame;
            bool bad = false;
            while (fromBrowser.next(&frame, &bad)) {
                // Each frame retries the connection, so a window that comes back is found at the
                // next message.
                if (window < 0)
                    window = ConnectToWindow(socketPath);
                if (window < 0 || !WriteAll(window, frame.data(), frame.size())) {
                    if (window >= 0)
                        close(window);
                    window = -1;
                    // The frame that could not be delivered is dropped; the browser gets this
                    // error in its place.
                    Answer(output, "{\"errorCode\":5,\"error\":\"Trelvani is not running or its browser "
                                   "integration is off\"}");
                }
            }
            // Checked after the loop, so every complete frame ahead of the broken one was still
            // forwarded.
            if (bad)
                return 1;
        }
    }
}
