// Writing all of a text to a pipe or a socket, and a reader that has gone;
// whether a server listens on a Unix socket.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

#include "harness/system/descriptors.h"

namespace {

// Far more than a pipe's or a socket's buffer holds, so that it takes many
// writes, each as much as the reader has made room for.
const std::string BIG(4 << 20, 'x');

std::string readAll(int fd) {
    std::string got;
    char buffer[65536];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0)
        got.append(buffer, size_t(n));
    return got;
}

struct Ends {
    const char *name;
    bool socket;
};

class Descriptors : public ::testing::TestWithParam<Ends> {
  protected:
    int fds[2] = {-1, -1}; // [0] is read, [1] written
    void SetUp() override {
        if (GetParam().socket)
            ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
        else
            ASSERT_EQ(pipe(fds), 0);
    }
    void TearDown() override {
        for (int fd : fds)
            if (fd >= 0) close(fd);
    }
};

TEST_P(Descriptors, AllOfALongTextArrivesWhole) {
    std::string got;
    std::thread reader([&] { got = readAll(fds[0]); });
    const bool written = harness::writeAll(fds[1], BIG);
    close(fds[1]);
    fds[1] = -1;
    reader.join();
    EXPECT_TRUE(written);
    EXPECT_EQ(got.size(), BIG.size());
    EXPECT_TRUE(got == BIG) << "the bytes differ";
}

// The reader has gone: the write fails, and the test process, which would
// end with SIGPIPE otherwise, goes on with no such signal left pending.
TEST_P(Descriptors, AReaderThatHasGoneFailsTheWriteAndNothingMore) {
    close(fds[0]);
    fds[0] = -1;
    EXPECT_FALSE(harness::writeAll(fds[1], BIG));
    EXPECT_FALSE(harness::writeAll(fds[1], "a line\n"));
    sigset_t pending;
    sigpending(&pending);
    EXPECT_FALSE(sigismember(&pending, SIGPIPE));
}

INSTANTIATE_TEST_SUITE_P(Ends, Descriptors,
                         ::testing::Values(Ends{"pipe", false}, Ends{"socket", true}),
                         [](const ::testing::TestParamInfo<Ends> &info) {
                             return std::string(info.param.name);
                         });

// A server's socket is a file from its bind on, but listens only from its
// listen: a client that comes between is refused, as one that comes after
// the server has closed it. Only a socket that listens counts.
TEST(UnixSocket, ListensFromTheServersListenOnlyNotFromItsFile) {
    char folder[] = TAVROLIN_TEST_TEMP "/listen-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string path = std::string(folder) + "/socket";
    EXPECT_FALSE(harness::unixSocketListening(path)) << "no file yet";
    const int server = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(server, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path.c_str());
    ASSERT_EQ(bind(server, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
    ASSERT_TRUE(std::filesystem::is_socket(path));
    EXPECT_FALSE(harness::unixSocketListening(path)) << "bound, not yet listening";
    ASSERT_EQ(listen(server, 4), 0);
    EXPECT_TRUE(harness::unixSocketListening(path)) << "listening";
    close(server);
    ASSERT_TRUE(std::filesystem::is_socket(path));
    EXPECT_FALSE(harness::unixSocketListening(path)) << "closed, its file left";
    std::filesystem::remove_all(folder);
}

} // namespace
