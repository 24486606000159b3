// The WebSocket client of the browsers' remote controls
// (harness/system/websocket.h) against a real server of the test's own,
// websocket_peer.py, which checks the client's side of the protocol as it
// goes (the handshake it sends, every frame masked, the close) and says so
// by its exit status.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstdio>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "harness/system/clock.h"
#include "harness/system/files.h"
#include "harness/system/private_network.h"
#include "harness/system/processes.h"
#include "harness/system/websocket.h"

namespace {

using namespace harness;

// What the peer sends for "size:N": byte i is 'a' + i % 26.
std::string pattern(size_t n) {
    std::string bytes(n, 'a');
    for (size_t i = 0; i < n; ++i)
        bytes[i] = char('a' + i % 26);
    return bytes;
}

// One peer on a listening socket of the network `network` (the machine's
// when -1), answering the handshake as `answer` says (see the peer).
struct Peer {
    pid_t pid = -1;
    int port = 0;
    std::string log;
    ~Peer() { killGroup(pid); }
};

void startPeer(Peer &peer, const std::string &answer, pid_t network = -1) {
    const int listener = tcpSocketIn(network);
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener, 1), 0);
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr *>(&address), &size), 0);
    peer.port = ntohs(address.sin_port);
    peer.log = ::testing::TempDir() + "websocket-peer-" + std::to_string(getpid()) + "-" +
               std::to_string(peer.port) + ".log";
    Command command;
    command.argv = {TAVROLIN_PYTHON3, TAVROLIN_WEBSOCKET_PEER, answer};
    command.log = peer.log;
    command.inherit = {{listener, 3}};
    peer.pid = startTied(command);
    close(listener);
    ASSERT_GT(peer.pid, 0);
}

std::string addressOf(const Peer &peer, const std::string &host = "127.0.0.1") {
    return "ws://" + host + ":" + std::to_string(peer.port) + "/session";
}

// The peer's verdict on the client: it exits with 0 when the client kept the
// protocol to the end.
void expectPeerSatisfied(Peer &peer) {
    const double deadline = now() + 20;
    int status = 0;
    pid_t ended = 0;
    while ((ended = waitpid(peer.pid, &status, WNOHANG)) == 0 && now() < deadline)
        nap(0.01);
    ASSERT_EQ(ended, peer.pid) << "the peer has not ended";
    peer.pid = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "status " << status << ": " << readFile(peer.log);
    std::remove(peer.log.c_str());
}

// A connection to a new peer, its greeting taken.
void connectTo(Peer &peer, WebSocket &ws, pid_t network = -1,
               const std::string &host = "127.0.0.1") {
    ASSERT_NO_FATAL_FAILURE(startPeer(peer, "good", network));
    std::string problem, message;
    ASSERT_TRUE(openWebSocket(ws, addressOf(peer, host), network, 20, problem)) << problem;
    // Sent with the answer to the handshake, in the same write.
    ASSERT_TRUE(receiveWebSocketMessage(ws, now() + 20, message, problem)) << problem;
    EXPECT_EQ(message, "hello");
}

std::string ask(WebSocket &ws, const std::string &request) {
    std::string problem, message;
    EXPECT_TRUE(sendWebSocketText(ws, request, problem)) << problem;
    EXPECT_TRUE(receiveWebSocketMessage(ws, now() + 20, message, problem)) << problem;
    return message;
}

// A frame's length takes three forms: in its second byte up to 125, in two
// more bytes up to 65535, in eight beyond. Each at its edges, both ways.
TEST(WebSocket, FramesOfEveryLengthForm) {
    Peer peer;
    WebSocket ws;
    ASSERT_NO_FATAL_FAILURE(connectTo(peer, ws));
    for (size_t n : {0, 1, 125, 126, 127, 65535, 65536, 70000, 1 << 20}) {
        SCOPED_TRACE("a message of " + std::to_string(n) + " bytes");
        const std::string sent = ask(ws, "size:" + std::to_string(n));
        EXPECT_EQ(sent.size(), n);
        EXPECT_TRUE(sent == pattern(n)) << "the bytes differ";
        // "echo:" and n - 5 bytes: a frame of n bytes from the client.
        if (n < 5) continue;
        const std::string echoed = ask(ws, "echo:" + pattern(n - 5));
        EXPECT_EQ(echoed.size(), n - 5);
        EXPECT_TRUE(echoed == pattern(n - 5)) << "the bytes differ";
    }
    EXPECT_TRUE(closeWebSocket(ws, 20));
    expectPeerSatisfied(peer);
}

// A message in fragments comes whole, also with a ping between two of them,
// which is answered with a pong of the same payload.
TEST(WebSocket, FragmentsAreJoinedAndPingsAnswered) {
    Peer peer;
    WebSocket ws;
    ASSERT_NO_FATAL_FAILURE(connectTo(peer, ws));
    struct Case {
        size_t bytes, fragments;
    };
    for (const Case c : {Case{2, 2}, Case{300, 7}, Case{70000, 3}, Case{200000, 2}}) {
        SCOPED_TRACE(std::to_string(c.bytes) + " bytes in " + std::to_string(c.fragments));
        const std::string joined =
            ask(ws, "fragments:" + std::to_string(c.bytes) + ":" + std::to_string(c.fragments));
        EXPECT_EQ(joined.size(), c.bytes);
        EXPECT_TRUE(joined == pattern(c.bytes)) << "the fragments were not joined in order";
        std::string problem, pong;
        ASSERT_TRUE(receiveWebSocketMessage(ws, now() + 20, pong, problem)) << problem;
        EXPECT_EQ(pong, "pong:mid") << "the ping between the fragments";
    }
    EXPECT_EQ(ask(ws, "ping:while waiting"), "pong:while waiting");
    // Nothing more has come: a wait that is over at once leaves the
    // connection as it was.
    std::string problem, none;
    EXPECT_FALSE(receiveWebSocketMessage(ws, now(), none, problem));
    EXPECT_FALSE(ws.ended) << problem;
    EXPECT_EQ(ask(ws, "echo:after"), "after");
    EXPECT_TRUE(closeWebSocket(ws, 20));
    expectPeerSatisfied(peer);
}

// The server closes: the client says why, answers with the status, and
// sends nothing more.
TEST(WebSocket, ServerCloseIsAnsweredAndReported) {
    Peer peer;
    WebSocket ws;
    ASSERT_NO_FATAL_FAILURE(connectTo(peer, ws));
    std::string problem, message;
    ASSERT_TRUE(sendWebSocketText(ws, "close", problem)) << problem;
    EXPECT_FALSE(receiveWebSocketMessage(ws, now() + 20, message, problem));
    EXPECT_NE(problem.find("closed the connection (1000 bye)"), std::string::npos) << problem;
    EXPECT_TRUE(ws.ended);
    EXPECT_FALSE(sendWebSocketText(ws, "echo:late", problem));
    expectPeerSatisfied(peer);
}

// A handshake that does not open a WebSocket fails, saying why.
TEST(WebSocket, HandshakesThatOpenNothingFail) {
    struct Case {
        const char *answer, *problem;
        double seconds;
    };
    for (const Case c : {Case{"refuse", "refused the WebSocket handshake: HTTP/1.1 403", 20},
                         Case{"bad-accept", "Sec-WebSocket-Accept", 20},
                         Case{"no-upgrade", "upgrades to no WebSocket", 20},
                         Case{"silent", "no answer to the WebSocket handshake", 1}}) {
        SCOPED_TRACE(c.answer);
        Peer peer;
        ASSERT_NO_FATAL_FAILURE(startPeer(peer, c.answer));
        WebSocket ws;
        std::string problem;
        EXPECT_FALSE(openWebSocket(ws, addressOf(peer), -1, c.seconds, problem));
        EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
        EXPECT_EQ(ws.socket, -1);
        expectPeerSatisfied(peer);
    }
    WebSocket ws;
    std::string problem;
    EXPECT_FALSE(openWebSocket(ws, "http://127.0.0.1:1/", -1, 1, problem));
    EXPECT_NE(problem.find("not a ws://"), std::string::npos) << problem;
}

// A server in a private network is reached on its 127.0.0.1, also by the
// name localhost (as Firefox may give its address there).
TEST(WebSocket, ReachesAServerInAPrivateNetwork) {
    PrivateNetwork network;
    if (!startPrivateNetwork(network)) GTEST_SKIP() << network.problem;
    for (const char *host : {"127.0.0.1", "localhost"}) {
        SCOPED_TRACE(host);
        Peer peer;
        WebSocket ws;
        ASSERT_NO_FATAL_FAILURE(connectTo(peer, ws, network.holder, host));
        EXPECT_EQ(ask(ws, "echo:inside"), "inside");
        EXPECT_TRUE(closeWebSocket(ws, 20));
        expectPeerSatisfied(peer);
    }
    stopPrivateNetwork(network);
}

} // namespace
