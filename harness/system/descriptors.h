// Writing to a pipe or a socket whose reader may have gone: a browser's
// remote control, a browser slot's connection; and whether a server listens
// on a Unix socket yet.
#pragma once

#include <cstddef>
#include <string>

namespace harness {

// Writes all of `size` bytes from `data` to `fd`, however many writes it
// takes. A reader that has gone makes it return false rather than end the
// process with SIGPIPE: the signal is held back while writing, and one that
// came is taken away again.
bool writeAll(int fd, const char *data, size_t size);
bool writeAll(int fd, const std::string &bytes);

// Whether a server listens on the Unix socket at `path`, as a client finds
// out: the socket's file is there from the server's bind, but connections are
// refused until its listen (and again once it has closed the socket).
bool unixSocketListening(const std::string &path);

} // namespace harness
