// The launcher that starts every helper process of the tests and the
// benchmarks (harness/system/processes.h): where the child's output and environment
// go, the descriptors it is handed, its network, its tie to the thread that
// started it, and what its starter learns when it cannot run.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "harness/system/clock.h"
#include "harness/system/files.h"
#include "harness/system/private_network.h"
#include "harness/system/processes.h"

namespace {

using harness::readFile;

// A file of the test's own, in a new folder of its own, removed with the
// test.
struct TempFile {
    std::string folder = ::testing::TempDir() + "tavrolin-harness-XXXXXX";
    std::string path;
    explicit TempFile(const std::string &name) {
        if (mkdtemp(folder.data())) path = folder + "/" + name;
        EXPECT_FALSE(path.empty()) << "cannot make a folder " << folder;
    }
    ~TempFile() {
        std::remove(path.c_str());
        rmdir(folder.c_str());
    }
};

// Waits for the child to end; its status, or -1 when it has not ended
// within `seconds`.
int waitForEnd(pid_t pid, double seconds) {
    const double deadline = harness::now() + seconds;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (harness::now() > deadline) return -1;
        harness::nap(0.01);
    }
    return status;
}

// Runs a shell command line through the launcher and waits for it; its exit
// code, or -1.
int runShell(harness::Command command, const std::string &script) {
    command.argv = {"sh", "-c", script};
    const pid_t pid = harness::startTied(command);
    if (pid <= 0) return -1;
    const int status = waitForEnd(pid, 20);
    return status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Launcher, OutputGoesToTheLogOrToTheDescriptorGiven) {
    TempFile log("launcher_log.txt"), out("launcher_out.txt");
    harness::Command both;
    both.log = log.path;
    ASSERT_EQ(runShell(both, "echo to-out; echo to-err >&2"), 0);
    EXPECT_EQ(readFile(log.path), "to-out\nto-err\n") << "without `out`, both go to the log";

    harness::Command apart;
    apart.log = log.path;
    apart.out = open(out.path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(apart.out, 0);
    ASSERT_EQ(runShell(apart, "echo to-out; echo to-err >&2"), 0);
    close(apart.out);
    EXPECT_EQ(readFile(out.path), "to-out\n");
    EXPECT_EQ(readFile(log.path), "to-err\n") << "the log is emptied at each start";
}

TEST(Launcher, EnvironmentChangedAsAskedOrGivenWhole) {
    TempFile log("launcher_env.txt");
    setenv("TAVROLIN_LAUNCHER_KEPT", "kept", 1);
    setenv("TAVROLIN_LAUNCHER_REPLACED", "old", 1);
    setenv("TAVROLIN_LAUNCHER_REMOVED", "there", 1);
    const std::string script =
        "echo \"${TAVROLIN_LAUNCHER_KEPT-none} "
        "${TAVROLIN_LAUNCHER_REPLACED-none} "
        "${TAVROLIN_LAUNCHER_REMOVED-none} ${TAVROLIN_LAUNCHER_ADDED-none}\"";
    harness::Command changed;
    changed.log = log.path;
    changed.env = {"TAVROLIN_LAUNCHER_REPLACED=new", "TAVROLIN_LAUNCHER_REMOVED",
                   "TAVROLIN_LAUNCHER_ADDED=added"};
    ASSERT_EQ(runShell(changed, script), 0);
    EXPECT_EQ(readFile(log.path), "kept new none added\n");

    harness::Command whole = changed;
    whole.inheritEnvironment = false;
    whole.env = {"TAVROLIN_LAUNCHER_ADDED=only"};
    ASSERT_EQ(runShell(whole, script), 0);
    EXPECT_EQ(readFile(log.path), "none none none only\n");
    unsetenv("TAVROLIN_LAUNCHER_KEPT");
    unsetenv("TAVROLIN_LAUNCHER_REPLACED");
    unsetenv("TAVROLIN_LAUNCHER_REMOVED");
}

TEST(Launcher, HandsOverDescriptorsUnderTheNumbersAsked) {
    // Each descriptor goes to the number the other one has in the starter:
    // neither may be overwritten before it is handed over.
    TempFile first("launcher_first.txt"), second("launcher_second.txt");
    const int a = open(first.path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int b = open(second.path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    harness::Command command;
    command.inherit = {{a, b}, {b, a}};
    const std::string script =
        "echo into-first >&" + std::to_string(b) + "; echo into-second >&" + std::to_string(a);
    ASSERT_EQ(runShell(command, script), 0);
    close(a);
    close(b);
    EXPECT_EQ(readFile(first.path), "into-first\n");
    EXPECT_EQ(readFile(second.path), "into-second\n");
}

TEST(Launcher, ExitStatusReachesTheStarter) {
    EXPECT_EQ(runShell({}, "exit 3"), 3);
    EXPECT_EQ(runShell({}, "exit 0"), 0);
}

TEST(Launcher, AProgramThatCannotRunIsReportedWithNothingLeft) {
    harness::Command command;
    command.argv = {"tavrolin-no-such-program"};
    errno = 0;
    EXPECT_EQ(harness::startTied(command), -1);
    EXPECT_EQ(errno, ENOENT);
    int status;
    EXPECT_EQ(waitpid(-1, &status, WNOHANG), -1) << "a child is left";
    EXPECT_EQ(errno, ECHILD);
}

TEST(Launcher, ChildLeadsItsGroupAndEndsWithTheThreadThatStartedIt) {
    pid_t pid = -1;
    std::thread starter([&] {
        harness::Command command;
        command.argv = {"sleep", "60"};
        pid = harness::startTied(command);
    });
    starter.join();
    ASSERT_GT(pid, 0);
    const int status = waitForEnd(pid, 10);
    ASSERT_NE(status, -1) << "the child outlived its starter";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;

    harness::Command command;
    command.argv = {"sleep", "60"};
    pid = harness::startTied(command);
    ASSERT_GT(pid, 0);
    EXPECT_EQ(getpgid(pid), pid);
    harness::endGroup(pid);
    EXPECT_EQ(pid, -1);
}

// endGroup gives a group that ignores SIGTERM its 10 s before SIGKILL;
// killGroup, for one with nothing to save, ends the leader and what it
// started at once.
TEST(Launcher, KillGroupEndsTheWholeGroupAtOnce) {
    TempFile log("launcher_kill.txt");
    harness::Command command;
    command.log = log.path;
    command.argv = {"sh", "-c", "trap '' TERM; sleep 60 & echo $!; wait"};
    pid_t pid = harness::startTied(command);
    ASSERT_GT(pid, 0);
    pid_t member = 0;
    const double deadline = harness::now() + 10;
    while (member <= 0 && harness::now() < deadline) {
        member = std::atoi(readFile(log.path).c_str());
        harness::nap(0.01);
    }
    ASSERT_GT(member, 0) << "the group's second process never said its id";
    const double started = harness::now();
    harness::killGroup(pid);
    EXPECT_LT(harness::now() - started, 2) << "the group was not ended at once";
    EXPECT_EQ(pid, -1);
    const double gone = harness::now() + 10;
    while (kill(member, 0) == 0 && harness::now() < gone)
        harness::nap(0.01);
    EXPECT_NE(kill(member, 0), 0) << "the group's other process outlived it";
    harness::killGroup(pid); // nothing left: harmless
}

TEST(Launcher, RunsInANetworkOfItsOwnOrInAnother) {
    harness::PrivateNetwork network;
    if (!harness::startPrivateNetwork(network)) GTEST_SKIP() << network.problem;
    EXPECT_EQ(harness::networkInterfaces(network.holder), std::vector<std::string>{"lo"});
    harness::Command command;
    command.argv = {"sleep", "60"};
    command.network = network.holder;
    pid_t joined = harness::startTied(command);
    ASSERT_GT(joined, 0);
    EXPECT_EQ(harness::networkInterfaces(joined), std::vector<std::string>{"lo"});
    // The loopback is up: something listens and is reached on 127.0.0.1.
    TempFile log("launcher_net.txt");
    command.log = log.path;
    EXPECT_EQ(runShell(command, TAVROLIN_PYTHON3
                       " -c 'import socket; s = socket.socket(); "
                       "s.bind((\"127.0.0.1\", 0)); s.listen(); "
                       "c = socket.create_connection(s.getsockname()); print(\"up\")'"),
              0)
        << readFile(log.path);
    harness::endGroup(joined);
    harness::stopPrivateNetwork(network);
    EXPECT_EQ(network.holder, -1);
}

} // namespace
