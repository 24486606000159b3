/*
 * Sends whole buffers with SIGPIPE blocked in the calling thread alone, and probes a Unix socket
 * by connecting and closing at once.
 */
#include "harness/system/descriptors.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <pthread.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace harness {

bool writeAll(int fd, const char *data, size_t size) {
    sigset_t pipeSignal, before;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &before);
    bool broken = false;
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            broken = n < 0 && errno == EPIPE;
            break;
        }
        // A write may take only part: if 4 of 10 bytes went, the next starts at the fifth with
        // size 6.
        data += n;
        size -= size_t(n);
    }
    if (broken) {
        // The pending signal is consumed before the old mask returns, since unblocking would
        // deliver it; the zero timeout avoids waiting.
        const timespec none{0, 0};
        sigtimedwait(&pipeSignal, nullptr, &none);
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return size == 0;
}

bool writeAll(int fd, const std::string &bytes) {
    return writeAll(fd, bytes.data(), bytes.size());
}

bool unixSocketListening(const std::string &path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The terminating null must fit too: with Linux's 108-byte sun_path, 107 characters is the
    // longest path.
    if (path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const bool connected =
        connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    close(fd);
    return connected;
}

} // namespace harness
