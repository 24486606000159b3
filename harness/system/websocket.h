// A WebSocket client (RFC 6455) for the browsers' remote controls that speak
// it, such as Firefox's WebDriver BiDi: the opening handshake over a TCP
// socket of the browser's network (private_network.h's tcpSocketIn, so that
// it reaches 127.0.0.1 inside a private network), text messages sent as
// masked frames, and the server's messages taken whole, whatever the length
// form of their frames and however they are fragmented. Pings are answered
// while a message is awaited.
#pragma once

#include <string>
#include <sys/types.h>

namespace harness {

struct WebSocket {
    int socket = -1;
    std::string received;    // bytes read from the socket, not yet taken as frames
    std::string message;     // the fragments of a message whose last has not come
    bool fragmented = false; // a message has begun and not ended
    bool closeSent = false;
    // The server has closed the connection or broken the protocol: no
    // message will come any more (a message that has not come in time
    // leaves it false).
    bool ended = false;
    ~WebSocket();
};

// Opens `address` ("ws://127.0.0.1:PORT/PATH": an IPv4 address or
// localhost, taken as 127.0.0.1; no TLS) in
// the network namespace of `network` (the caller's own when -1), waiting up
// to `seconds` for the server's answer to the handshake, which must be
// "101" with the Sec-WebSocket-Accept that the key sent asks for. Returns
// false with a problem, the socket closed.
bool openWebSocket(WebSocket &ws, const std::string &address, pid_t network, double seconds,
                   std::string &problem);

// Sends `text` as one text message, in one masked frame.
bool sendWebSocketText(WebSocket &ws, const std::string &text, std::string &problem);

// Waits until `deadline` (harness::now()'s clock) for the next whole
// message, text or binary, its fragments joined, answering pings on the
// way. Returns false with a problem when none has come in time, or when the
// server closes the connection (its close answered) or breaks the protocol,
// which also sets `ended`. A deadline already past takes a message that has
// come whole and waits for nothing.
bool receiveWebSocketMessage(WebSocket &ws, double deadline, std::string &message,
                             std::string &problem);

// Sends a close frame (status 1000), waits up to `seconds` for the server's
// (messages on the way are dropped), and closes the socket. Returns whether
// the server answered the close.
bool closeWebSocket(WebSocket &ws, double seconds);

} // namespace harness
