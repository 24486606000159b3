#!/usr/bin/env python3
"""The WebSocket server that the harness's WebSocket client is tested against.

It takes one connection on the listening socket it is handed as descriptor 3,
answers the opening handshake as its first argument says, and then does what
the client's text messages ask:

  echo:TEXT        sends TEXT back as one frame
  size:N           sends a message of N bytes (byte i is 'a' + i % 26) as one frame
  fragments:N:K    sends the same N bytes as K fragments, with a ping "mid"
                   between the first and the second
  ping:TEXT        sends a ping with TEXT

and answers every pong with the message "pong:TEXT". A close frame from the
client is answered and ends the server; "close" has the server close first.
It exits with 0 when the client kept the protocol (every frame masked, a
close with status 1000 answered or sent), otherwise with a message on stderr.
"""

import base64
import hashlib
import socket
import struct
import sys

GUID = b"258EAFA5-E914-47DA-95CA-C5AB0DC85B11"


def fail(why):
    sys.stderr.write("websocket peer: " + why + "\n")
    sys.exit(3)


def read_exactly(conn, count):
    data = b""
    while len(data) < count:
        chunk = conn.recv(count - len(data))
        if not chunk:
            fail("the client went away")
        data += chunk
    return data


def frame(opcode, payload, fin=True):
    head = bytes([(0x80 if fin else 0) | opcode])
    n = len(payload)
    if n < 126:
        head += bytes([n])
    elif n <= 0xFFFF:
        head += bytes([126]) + struct.pack(">H", n)
    else:
        head += bytes([127]) + struct.pack(">Q", n)
    return head + payload


def read_frame(conn):
    b0, b1 = read_exactly(conn, 2)
    if not b1 & 0x80:
        fail("an unmasked frame from the client")
    n = b1 & 0x7F
    if n == 126:
        (n,) = struct.unpack(">H", read_exactly(conn, 2))
    elif n == 127:
        (n,) = struct.unpack(">Q", read_exactly(conn, 8))
    mask = read_exactly(conn, 4)
    payload = bytes(c ^ mask[i % 4] for i, c in enumerate(read_exactly(conn, n)))
    if not b0 & 0x80:
        fail("a fragmented frame from the client")
    return b0 & 0x0F, payload


def pattern(n):
    return bytes(ord("a") + i % 26 for i in range(n))


def handshake(conn, answer):
    request = b""
    while b"\r\n\r\n" not in request:
        chunk = conn.recv(4096)
        if not chunk:
            fail("the client went away during the handshake")
        request += chunk
    lines = request.split(b"\r\n\r\n")[0].decode().split("\r\n")
    headers = {}
    for line in lines[1:]:
        name, _, value = line.partition(":")
        headers[name.strip().lower()] = value.strip()
    key = headers.get("sec-websocket-key", "")
    if (
        not lines[0].startswith("GET /session ")
        or headers.get("upgrade", "").lower() != "websocket"
        or "upgrade" not in headers.get("connection", "").lower()
        or headers.get("sec-websocket-version") != "13"
        or "host" not in headers
        or len(base64.b64decode(key)) != 16
    ):
        conn.sendall(b"HTTP/1.1 400 Bad Request\r\n\r\n")
        fail("a bad handshake: " + repr(request))
    if answer == "silent":
        conn.recv(1)  # until the client gives up
        sys.exit(0)
    if answer == "refuse":
        conn.sendall(b"HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n")
        sys.exit(0)
    if answer == "bad-accept":
        key += "x"
    accept = base64.b64encode(hashlib.sha1(key.encode() + GUID).digest()).decode()
    upgrade = "" if answer == "no-upgrade" else "Upgrade: websocket\r\n"
    # A first message in the same write as the answer: the client must keep
    # what follows the headers.
    conn.sendall(
        (
            "HTTP/1.1 101 Switching Protocols\r\n" + upgrade + "Connection: Upgrade\r\n"
            "Sec-WebSocket-Accept: " + accept + "\r\n\r\n"
        ).encode()
        + frame(0x1, b"hello")
    )
    if answer != "good":
        conn.recv(1)
        sys.exit(0)


def serve(conn):
    while True:
        opcode, payload = read_frame(conn)
        if opcode == 0x8:
            if payload[:2] != struct.pack(">H", 1000):
                fail("a close with status " + repr(payload[:2]))
            conn.sendall(frame(0x8, payload[:2]))
            return
        if opcode == 0xA:
            conn.sendall(frame(0x1, b"pong:" + payload))
            continue
        if opcode != 0x1:
            fail("an unexpected frame " + str(opcode))
        verb, _, rest = payload.partition(b":")
        if verb == b"echo":
            conn.sendall(frame(0x1, rest))
        elif verb == b"size":
            conn.sendall(frame(0x1, pattern(int(rest))))
        elif verb == b"fragments":
            n, k = (int(x) for x in rest.split(b":"))
            data = pattern(n)
            cuts = [n * i // k for i in range(k + 1)]
            for i in range(k):
                piece = data[cuts[i] : cuts[i + 1]]
                conn.sendall(frame(0x1 if i == 0 else 0x0, piece, fin=i == k - 1))
                if i == 0:
                    conn.sendall(frame(0x9, b"mid"))
        elif verb == b"ping":
            conn.sendall(frame(0x9, rest))
        elif verb == b"close":
            conn.sendall(frame(0x8, struct.pack(">H", 1000) + b"bye"))
            opcode, payload = read_frame(conn)
            if opcode != 0x8 or payload[:2] != struct.pack(">H", 1000):
                fail("the close was not answered with its status")
            return
        else:
            fail("an unknown request " + repr(payload[:40]))


def main():
    listener = socket.socket(fileno=3)
    conn, _ = listener.accept()
    handshake(conn, sys.argv[1])
    serve(conn)
    conn.close()


main()
