// The page server that the browser tests start: it keeps serving after it
// has told the port it took, and a test learns at once when it has ended.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "harness/system/clock.h"
#include "harness/browser/frame_report.h"
#include "harness/browser/page_server.h"

namespace {

using namespace harness;

// The status line of the server's answer to "GET /path", or "" if it does
// not answer.
std::string statusOf(int port, const std::string &path) {
    const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) return "";
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string answer;
    if (connect(s, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0) {
        const std::string request = "GET /" + path + " HTTP/1.0\r\n\r\n";
        if (write(s, request.data(), request.size()) == ssize_t(request.size())) {
            char buffer[512];
            ssize_t n;
            while (answer.find("\r\n") == std::string::npos &&
                   (n = read(s, buffer, sizeof buffer)) > 0)
                answer.append(buffer, size_t(n));
        }
    }
    close(s);
    return answer.substr(0, answer.find("\r\n"));
}

struct PageServerTest : ::testing::Test {
    std::string folder;
    void SetUp() override {
        char name[] = TAVROLIN_TEST_TEMP "/server-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr) << TAVROLIN_TEST_TEMP;
        folder = name;
        FILE *page = std::fopen((folder + "/page.html").c_str(), "w");
        ASSERT_NE(page, nullptr);
        std::fputs("<p>page</p>\n", page);
        std::fclose(page);
    }
    void TearDown() override {
        if (!HasFailure()) std::filesystem::remove_all(folder);
    }
};

// The server announces its port as it starts listening; whoever learns the
// port must not make the server's next write fail. Many starts in a row, as
// a run of the browser tests makes, each one answering afterwards.
TEST_F(PageServerTest, EveryStartKeepsServing) {
    for (int start = 0; start < 40; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        PageServer server;
        ASSERT_TRUE(startPageServer(server, folder, folder + "/server.log"));
        EXPECT_EQ(statusOf(server.port, "page.html"), "HTTP/1.0 200 OK");
        EXPECT_TRUE(pageServerRunning(server)) << "see " << folder << "/server.log";
        stopPageServer(server);
    }
}

// A server that has ended is seen as ended, by every later question too, and
// stopping it afterwards is harmless.
TEST_F(PageServerTest, AnEndedServerIsSeenAtOnce) {
    PageServer server;
    ASSERT_TRUE(startPageServer(server, folder, folder + "/server.log"));
    ASSERT_TRUE(pageServerRunning(server));
    kill(server.pid, SIGKILL);
    const double deadline = now() + 10;
    while (pageServerRunning(server)) {
        ASSERT_LT(now(), deadline) << "the killed server still counts as running";
        nap(0.01);
    }
    EXPECT_FALSE(pageServerRunning(server));
    EXPECT_EQ(statusOf(server.port, "page.html"), "");
    stopPageServer(server);
    EXPECT_EQ(server.pid, -1);
}

// The log read as it grows: every line once, in order, a line whose end has
// not been written yet only once it has, and a log written anew from its
// start. A wait for it wakes when a line comes, not at its deadline.
TEST_F(PageServerTest, LogIsReadAsItGrows) {
    const std::string path = folder + "/grows.log";
    const auto append = [&](const char *text, const char *mode = "a") {
        FILE *f = std::fopen(path.c_str(), mode);
        ASSERT_NE(f, nullptr);
        std::fputs(text, f);
        std::fclose(f);
    };
    LogFollower log = followLog(path);
    EXPECT_TRUE(newLogLines(log).empty()) << "no log yet";
    append("GET /a\nGET /b\nGET /c");
    EXPECT_EQ(newLogLines(log), (std::vector<std::string>{"GET /a", "GET /b"}));
    EXPECT_TRUE(newLogLines(log).empty()) << "lines handed over twice";
    append("d\n\nGET /e\n");
    EXPECT_EQ(newLogLines(log), (std::vector<std::string>{"GET /cd", "", "GET /e"}));
    append("new\n", "w");
    EXPECT_EQ(newLogLines(log), std::vector<std::string>{"new"}) << "a log written anew";

    EXPECT_FALSE(waitForLogGrowth(log, 0.2)) << "nothing was written";
    std::thread writer([&] {
        nap(0.3);
        append("GET /late\n");
    });
    const double started = now();
    EXPECT_TRUE(waitForLogGrowth(log, 20));
    const double waited = now() - started;
    writer.join();
    EXPECT_GE(waited, 0.25) << "woke before the line came";
    EXPECT_LT(waited, 5) << "not woken by the line";
    EXPECT_EQ(newLogLines(log), std::vector<std::string>{"GET /late"});
}

// A wait for a line or a report: the first one that passes, of those logged
// since the last look, in the order they came; woken by the line it waits
// for, and empty-handed at its deadline.
TEST_F(PageServerTest, LinesAndFrameReportsAreWaitedForAsTheyCome) {
    const std::string path = folder + "/frames.log";
    const auto append = [&](const std::string &text) {
        FILE *f = std::fopen(path.c_str(), "a");
        ASSERT_NE(f, nullptr);
        std::fputs(text.c_str(), f);
        std::fclose(f);
    };
    const auto frames = [](long count, long ms, long steps) {
        return "\"GET /frames?count=" + std::to_string(count) + "&ms=" + std::to_string(ms) +
               "&steps=" + std::to_string(steps) + " HTTP/1.1\" 200 -\n";
    };
    append(frames(1, 500, 1) + "GET /places?x\n");
    const long before = long(std::filesystem::file_size(path));
    append(frames(20, 1000, 19) + "GET /audit?a=1\n" + frames(50, 1500, 49) + "GET /audit?a=2\n");

    LogFollower lines = followLog(path);
    const auto audit = [](const std::string &l) { return l.find("GET /audit?") == 0; };
    EXPECT_EQ(waitForLogLine(lines, audit, 1), "GET /audit?a=1");
    EXPECT_EQ(waitForLogLine(lines, audit, 1), "GET /audit?a=2");
    EXPECT_EQ(waitForLogLine(lines, audit, 0.2), "") << "a line handed over twice";

    // From `before` on: the first report of the log is not among them.
    FrameReports reports = followFrameReports(path, before);
    const std::vector<FrameReport> read = newFrameReports(reports);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].frames, 20);
    EXPECT_EQ(read[0].steps, 19);
    EXPECT_EQ(read[0].ms, 1000);
    EXPECT_EQ(read[0].number, 1);
    EXPECT_EQ(read[1].frames, 50);
    EXPECT_EQ(read[1].number, 2);
    EXPECT_EQ(latestFrameReport(reports).frames, 50);
    EXPECT_TRUE(newFrameReports(reports).empty()) << "reports handed over twice";
    // The latest one read counts; none before it.
    const auto atLeast = [](long n) { return [n](const FrameReport &r) { return r.frames >= n; }; };
    EXPECT_EQ(waitForFrameReport(reports, atLeast(10), 1).frames, 50);
    EXPECT_EQ(waitForFrameReport(reports, atLeast(51), 0.2).frames, -1);

    // Of those that come, the first that passes, not the last.
    std::thread writer([&] {
        nap(0.3);
        append(frames(60, 2000, 59) + frames(70, 2500, 69) + frames(80, 3000, 79));
    });
    const double started = now();
    const FrameReport first = waitForFrameReport(reports, atLeast(65), 20);
    const double waited = now() - started;
    writer.join();
    EXPECT_EQ(first.frames, 70);
    EXPECT_EQ(first.number, 4);
    EXPECT_LT(waited, 5) << "not woken by the reports";
    EXPECT_EQ(latestFrameReport(reports).frames, 80);
}

} // namespace
