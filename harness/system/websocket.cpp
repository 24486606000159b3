#include "harness/system/websocket.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <random>
#include <sys/socket.h>
#include <unistd.h>

#include "harness/system/clock.h"
#include "harness/system/descriptors.h"
#include "harness/system/private_network.h"

namespace harness {

namespace {

// The GUID that RFC 6455 joins to the client's key for the server's answer.
const char *const HANDSHAKE_GUID = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
// The most a message may hold: far beyond what a remote control sends.
const uint64_t LARGEST_MESSAGE = uint64_t(256) << 20;
// What a wait for a message that has not come says: the connection is as it was.
const char *const NOTHING_IN_TIME = "no answer from the WebSocket server in time";

// The order of the values matters: receiveWebSocketMessage treats everything from CLOSE upwards as
// a control frame, including values not named here.
enum Opcode : unsigned {
    CONTINUATION = 0x0,
    TEXT = 0x1,
    BINARY = 0x2,
    CLOSE = 0x8,
    PING = 0x9,
    PONG = 0xA
};

// n must lie between 1 and 31, since with 0 the right shift would be by the full 32 bits, which is
// undefined.
uint32_t rotate(uint32_t x, int n) {
    return (x << n) | (x >> (32 - n));
}

// SHA-1 (FIPS 180-4) of `text`, the 20 bytes of the digest: only for the
// handshake's Sec-WebSocket-Accept.
std::string sha1(const std::string &text) {
    uint32_t h[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
    // The padding is the byte 0x80, zeros up to 8 bytes short of a block, then the length in bits,
    // high byte first. The handshake hashes a 24-character key and the 36-character GUID: 60 bytes
    // grow to 61, then to 120 with zeros, then to 128, which makes two blocks.
    std::string padded = text + '\x80';
    while (padded.size() % 64 != 56)
        padded += '\0';
    // Taken from text, not from padded, because the length must not count the padding.
    const uint64_t bits = uint64_t(text.size()) * 8;
    for (int i = 7; i >= 0; --i)
        padded += char((bits >> (8 * i)) & 0xFF);
    for (size_t block = 0; block < padded.size(); block += 64) {
        uint32_t w[80];
        for (int i = 0; i < 16; ++i) {
            // Read as unsigned bytes: a plain char of 0x80 or more may be negative, and its sign
            // bits would spill over the rest of the word.
            const auto *b = reinterpret_cast<const unsigned char *>(&padded[block + 4 * i]);
            w[i] = uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
        }
        for (int i = 16; i < 80; ++i)
            w[i] = rotate(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
        // The rounds work on copies, which are added to h afterwards, so each block's result
        // builds on that of the blocks before it.
        uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4];
        for (int i = 0; i < 80; ++i) {
            uint32_t f, k;
            if (i < 20) {
                f = (b & c) | (~b & d);
                k = 0x5A827999;
            } else if (i < 40) {
                f = b ^ c ^ d;
                k = 0x6ED9EBA1;
            } else if (i < 60) {
                f = (b & c) | (b & d) | (c & d);
                k = 0x8F1BBCDC;
            } else {
                f = b ^ c ^ d;
                k = 0xCA62C1D6;
            }
            const uint32_t next = rotate(a, 5) + f + e + k + w[i];
            e = d;
            d = c;
            c = rotate(b, 30);
            b = a;
            a = next;
        }
        h[0] += a;
        h[1] += b;
        h[2] += c;
        h[3] += d;
        h[4] += e;
    }
    // Each word is written high byte first, whatever the byte order of the machine.
    std::string digest;
    for (uint32_t word : h)
        for (int i = 3; i >= 0; --i)
            digest += char((word >> (8 * i)) & 0xFF);
    return digest;
}

// Turns each group of 3 bytes into 4 digits of 6 bits, with '=' in place of digits that have no
// byte behind them. The 16 random bytes of a key give 24 characters ending in "=="; the 20 bytes
// of a digest give 28 ending in one '='.
std::string base64(const std::string &bytes) {
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        uint32_t group = uint32_t(uint8_t(bytes[i])) << 16;
        if (i + 1 < bytes.size()) group |= uint32_t(uint8_t(bytes[i + 1])) << 8;
        if (i + 2 < bytes.size()) group |= uint8_t(bytes[i + 2]);
        out += digits[(group >> 18) & 63];
        out += digits[(group >> 12) & 63];
        out += i + 1 < bytes.size() ? digits[(group >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? digits[group & 63] : '=';
    }
    return out;
}

// The device is opened once, at the first call, and kept for later ones; each call to it supplies
// one byte from its low 8 bits.
std::string randomBytes(size_t count) {
    static std::random_device device;
    std::string bytes;
    for (size_t i = 0; i < count; ++i)
        bytes += char(device() & 0xFF);
    return bytes;
}

// Changes ASCII letters only, independent of the locale, which is enough for comparing header
// names and tokens.
std::string lowerCase(std::string text) {
    for (char &c : text)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return text;
}

std::string trimmed(const std::string &text) {
    const size_t first = text.find_first_not_of(" \t");
    // Text that is empty or all blanks has no first character to cut from, and substr would throw
    // for that position.
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Reads what the socket has into ws.received, waiting until `deadline`.
// Returns false with a problem when nothing came in time or the peer has
// gone.
bool readMore(WebSocket &ws, double deadline, std::string &problem) {
    for (;;) {
        pollfd p{ws.socket, POLLIN, 0};
        const int ready = poll(&p, 1, int(std::max(0.0, deadline - now()) * 1000));
        if (ready < 0 && errno == EINTR) continue;
        if (ready == 0) {
            problem = NOTHING_IN_TIME;
            return false;
        }
        char buffer[65536];
        const ssize_t n = read(ws.socket, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            problem = "the WebSocket server closed the connection";
            return false;
        }
        ws.received.append(buffer, size_t(n));
        return true;
    }
}

// One frame, masked as every client's frame must be.
std::string frame(unsigned opcode, const std::string &payload) {
    std::string bytes(1, char(0x80 | opcode)); // FIN: never fragmented
    const uint64_t length = payload.size();
    // The second byte holds the mask bit and either the length itself, up to 125, or a marker: 126
    // for a 2-byte length, 127 for an 8-byte one. A payload of 300 bytes gives the marker 126 and
    // then 0x01 0x2C.
    if (length < 126) {
        bytes += char(0x80 | length);
    } else if (length <= 0xFFFF) {
        bytes += char(0x80 | 126);
        bytes += char(length >> 8);
        bytes += char(length & 0xFF);
    } else {
        bytes += char(0x80 | 127);
        for (int i = 7; i >= 0; --i)
            bytes += char((length >> (8 * i)) & 0xFF);
    }
    // A fresh mask for each frame; it travels ahead of the payload, so that the server can undo
    // the XOR.
    const std::string mask = randomBytes(4);
    bytes += mask;
    for (size_t i = 0; i < payload.size(); ++i)
        bytes += char(payload[i] ^ mask[i % 4]);
    return bytes;
}

// The one way frames leave, for text, pongs and closes alike. A socket already closed is reported
// like a failed write.
bool sendFrame(WebSocket &ws, unsigned opcode, const std::string &payload, std::string &problem) {
    if (ws.socket < 0 || !writeAll(ws.socket, frame(opcode, payload))) {
        problem = "the WebSocket connection is closed";
        return false;
    }
    return true;
}

struct Frame {
    bool fin = false;
    unsigned opcode = 0;
    std::string payload;
};

// Takes the next whole frame from ws.received, reading until `deadline`.
bool nextFrame(WebSocket &ws, double deadline, Frame &f, std::string &problem) {
    for (;;) {
        // Fetched anew on each pass, because readMore appends to the string and may move its
        // storage.
        const auto *b = reinterpret_cast<const unsigned char *>(ws.received.data());
        const size_t have = ws.received.size();
        if (have >= 2) {
            if (b[1] & 0x80) {
                problem = "the WebSocket server sent a masked frame";
                return false;
            }
            if (b[0] & 0x70) {
                problem = "the WebSocket server sent a frame with reserved bits set";
                return false;
            }
            // The size of the header depends on the 7-bit length: 2 bytes, 4 with the marker 126,
            // or 10 with 127. No mask bytes are counted, since masked frames were refused above.
            // With the marker 126 followed by 0x01 0x2C the length is 300, and the frame is whole
            // once 304 bytes are there.
            size_t header = 2;
            uint64_t length = b[1] & 0x7F;
            if (length == 126) header = 4;
            if (length == 127) header = 10;
            if (have >= header) {
                if (header == 4) length = uint64_t(b[2]) << 8 | b[3];
                if (header == 10) {
                    length = 0;
                    for (size_t i = 2; i < 10; ++i)
                        length = length << 8 | b[i];
                }
                // Checked before the length is added to the header size, so that a huge 8-byte
                // length can neither wrap the sum nor make the loop gather data without bound.
                if (length > LARGEST_MESSAGE) {
                    problem =
                        "the WebSocket server sent a frame of " + std::to_string(length) + " bytes";
                    return false;
                }
                if (have >= header + length) {
                    f.fin = b[0] & 0x80;
                    f.opcode = b[0] & 0x0F;
                    f.payload = ws.received.substr(header, size_t(length));
                    // Only this frame is removed; bytes of later frames stay for the next call.
                    ws.received.erase(0, header + size_t(length));
                    return true;
                }
            }
        }
        if (!readMore(ws, deadline, problem)) return false;
    }
}

// Setting the socket to -1 makes a second call harmless, so error paths and the destructor can
// both use it.
void closeSocket(WebSocket &ws) {
    if (ws.socket >= 0) close(ws.socket);
    ws.socket = -1;
}

// The close frame's status code and reason, for a problem.
std::string closeReason(const std::string &payload) {
    // The first two bytes are the status, high byte first, and the rest is the reason: 0x03 0xE8
    // reads as 1000. A close frame may also come without either.
    if (payload.size() < 2) return "no status";
    const int code = uint8_t(payload[0]) << 8 | uint8_t(payload[1]);
    return std::to_string(code) + (payload.size() > 2 ? " " + payload.substr(2) : "");
}

} // namespace

WebSocket::~WebSocket() {
    closeSocket(*this);
}

bool openWebSocket(WebSocket &ws, const std::string &address, pid_t network, double seconds,
                   std::string &problem) {
    const double deadline = now() + seconds;
    const std::string scheme = "ws://";
    const size_t slash = address.find('/', scheme.size());
    const size_t colon = address.find(':', scheme.size());
    if (address.compare(0, scheme.size(), scheme) != 0 || colon == std::string::npos ||
        (slash != std::string::npos && colon > slash)) {
        problem = "not a ws://HOST:PORT/ address: " + address;
        return false;
    }
    const std::string host = address.substr(scheme.size(), colon - scheme.size());
    const std::string port = address.substr(
        colon + 1, slash == std::string::npos ? std::string::npos : slash - colon - 1);
    const std::string path = slash == std::string::npos ? "/" : address.substr(slash);
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    const int portNumber = std::atoi(port.c_str());
    peer.sin_port = htons(uint16_t(portNumber));
    // "localhost", as a server may name its own address, is the loopback
    // of IPv4 here.
    const std::string ip = host == "localhost" ? "127.0.0.1" : host;
    if (inet_pton(AF_INET, ip.c_str(), &peer.sin_addr) != 1 || portNumber <= 0 ||
        portNumber > 65535) {
        problem = "not an IPv4 address and port: " + address;
        return false;
    }
    closeSocket(ws);
    ws.received.clear();
    ws.message.clear();
    ws.fragmented = ws.closeSent = ws.ended = false;
    ws.socket = tcpSocketIn(network);
    if (ws.socket < 0) {
        problem = "no socket in the server's network";
        return false;
    }
    if (connect(ws.socket, reinterpret_cast<const sockaddr *>(&peer), sizeof peer) != 0) {
        problem = "cannot connect to " + address + ": " + std::strerror(errno);
        closeSocket(ws);
        return false;
    }
    const std::string key = base64(randomBytes(16));
    const std::string request = "GET " + path + " HTTP/1.1\r\nHost: " + host + ":" + port +
                                "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                                "Sec-WebSocket-Key: " +
                                key + "\r\nSec-WebSocket-Version: 13\r\n\r\n";
    if (!writeAll(ws.socket, request)) {
        problem = "cannot send the WebSocket handshake to " + address;
        closeSocket(ws);
        return false;
    }
    size_t end;
    while ((end = ws.received.find("\r\n\r\n")) == std::string::npos) {
        if (ws.received.size() > 65536 || !readMore(ws, deadline, problem)) {
            problem = "no answer to the WebSocket handshake from " + address + ": " +
                      (problem.empty() ? "too long" : problem);
            closeSocket(ws);
            return false;
        }
    }
    const std::string answer = ws.received.substr(0, end);
    // Frames that follow the answer at once stay for receiveWebSocketMessage.
    ws.received.erase(0, end + 4);
    bool upgraded = false, connectionUpgrade = false;
    std::string accept;
    size_t at = answer.find("\r\n");
    const std::string status = answer.substr(0, at);
    while (at != std::string::npos) {
        const size_t next = answer.find("\r\n", at + 2);
        const std::string line =
            answer.substr(at + 2, next == std::string::npos ? std::string::npos : next - at - 2);
        at = next;
        const size_t separator = line.find(':');
        if (separator == std::string::npos) continue;
        const std::string name = lowerCase(trimmed(line.substr(0, separator)));
        const std::string value = trimmed(line.substr(separator + 1));
        if (name == "upgrade") upgraded = lowerCase(value) == "websocket";
        if (name == "connection")
            connectionUpgrade = lowerCase(value).find("upgrade") != std::string::npos;
        if (name == "sec-websocket-accept") accept = value;
    }
    const std::string expected = base64(sha1(key + HANDSHAKE_GUID));
    if (status.compare(0, 13, "HTTP/1.1 101 ") != 0 && status != "HTTP/1.1 101")
        problem = "the server refused the WebSocket handshake: " + status;
    else if (!upgraded || !connectionUpgrade)
        problem = "the server's answer to the handshake upgrades to no WebSocket";
    else if (accept != expected)
        problem =
            "the server's Sec-WebSocket-Accept is \"" + accept + "\", not \"" + expected + "\"";
    else
        return true;
    closeSocket(ws);
    return false;
}

// The text goes out as it stands, as a single final frame, without waiting for any reply.
bool sendWebSocketText(WebSocket &ws, const std::string &text, std::string &problem) {
    return sendFrame(ws, TEXT, text, problem);
}

namespace {

bool receiveMessage(WebSocket &ws, double deadline, std::string &message, std::string &problem) {
    for (;;) {
        Frame f;
        if (!nextFrame(ws, deadline, f, problem)) return false;
        if (f.opcode >= CLOSE) {
            // Control frames stand alone and may come between fragments.
            if (!f.fin || f.payload.size() > 125) {
                problem = "the WebSocket server sent a fragmented or long control frame";
                return false;
            }
            if (f.opcode == PING) {
                if (!sendFrame(ws, PONG, f.payload, problem)) return false;
            } else if (f.opcode == CLOSE) {
                // Its status code goes back, as the protocol asks.
                std::string ignored;
                if (!ws.closeSent) sendFrame(ws, CLOSE, f.payload.substr(0, 2), ignored);
                ws.closeSent = true;
                closeSocket(ws);
                problem =
                    "the WebSocket server closed the connection (" + closeReason(f.payload) + ")";
                return false;
            } else if (f.opcode != PONG) {
                problem = "the WebSocket server sent an unknown control frame " +
                          std::to_string(f.opcode);
                return false;
            }
            continue;
        }
        if (f.opcode == CONTINUATION) {
            if (!ws.fragmented) {
                problem = "the WebSocket server continued a message it had not begun";
                return false;
            }
        } else if (f.opcode == TEXT || f.opcode == BINARY) {
            if (ws.fragmented) {
                problem = "the WebSocket server began a message inside another";
                return false;
            }
            ws.message.clear();
        } else {
            problem = "the WebSocket server sent an unknown frame " + std::to_string(f.opcode);
            return false;
        }
        if (ws.message.size() + f.payload.size() > LARGEST_MESSAGE) {
            problem = "the WebSocket server sent a message too long";
            return false;
        }
        ws.message += f.payload;
        ws.fragmented = !f.fin;
        if (f.fin) {
            message.swap(ws.message);
            ws.message.clear();
            return true;
        }
    }
}

} // namespace

bool receiveWebSocketMessage(WebSocket &ws, double deadline, std::string &message,
                             std::string &problem) {
    if (receiveMessage(ws, deadline, message, problem)) return true;
    // Only a message that has not come yet leaves the connection as it was.
    if (problem != NOTHING_IN_TIME) ws.ended = true;
    return false;
}

bool closeWebSocket(WebSocket &ws, double seconds) {
    if (ws.socket < 0) return false;
    std::string problem;
    const std::string normal("\x03\xE8", 2); // 1000, a normal closure
    // A close frame goes out once at most on a connection; if it cannot be sent, no answer is
    // worth waiting for.
    if (!ws.closeSent && !sendFrame(ws, CLOSE, normal, problem)) {
        closeSocket(ws);
        return false;
    }
    ws.closeSent = true;
    const double deadline = now() + seconds;
    bool answered = false;
    // Frames other than a close are discarded, pings among them. The loop also ends when the
    // deadline passes, the connection drops or a malformed frame arrives, and the close then
    // counts as unanswered.
    for (;;) {
        Frame f;
        if (!nextFrame(ws, deadline, f, problem)) break;
        if (f.opcode == CLOSE) {
            answered = true;
            break;
        }
    }
    closeSocket(ws);
    return answered;
}

} // namespace harness
