"""A small client for Chromium's DevTools protocol: one WebSocket, commands and their answers.

Only the standard library, so the browser test needs nothing beyond Debian's chromium.
"""
import base64
import json
import os
import socket
import struct
import time
import urllib.parse


class CdpError(RuntimeError):
    pass


class CdpClient:
    def __init__(self, ws_url, timeout=30.0):
        url = urllib.parse.urlparse(ws_url)
        self._sock = socket.create_connection((url.hostname, url.port), timeout=timeout)
        key = base64.b64encode(os.urandom(16)).decode()
        request = (f"GET {url.path} HTTP/1.1\r\nHost: {url.hostname}:{url.port}\r\n"
                   "Upgrade: websocket\r\nConnection: Upgrade\r\n"
                   f"Sec-WebSocket-Key: {key}\r\nSec-WebSocket-Version: 13\r\n\r\n")
        self._sock.sendall(request.encode())
        answer = b""
        while b"\r\n\r\n" not in answer:
            chunk = self._sock.recv(4096)
            if not chunk:
                raise CdpError("the browser closed the DevTools connection")
            answer += chunk
        head, self._buffer = answer.split(b"\r\n\r\n", 1)
        if b" 101 " not in head.split(b"\r\n", 1)[0]:
            raise CdpError("the browser refused the DevTools connection: " + head.decode(errors="replace"))
        self._next_id = 0
        self.events = []

    def close(self):
        try:
            self._sock.close()
        except OSError:
            pass

    def _send_frame(self, payload):
        mask = os.urandom(4)
        size = len(payload)
        if size < 126:
            header = struct.pack("!BB", 0x81, 0x80 | size)
        elif size < 65536:
            header = struct.pack("!BBH", 0x81, 0x80 | 126, size)
        else:
            header = struct.pack("!BBQ", 0x81, 0x80 | 127, size)
        masked = bytes(b ^ mask[i % 4] for i, b in enumerate(payload))
        self._sock.sendall(header + mask + masked)

    def _read(self, count):
        while len(self._buffer) < count:
            chunk = self._sock.recv(1 << 20)
            if not chunk:
                raise CdpError("the browser closed the DevTools connection")
            self._buffer += chunk
        data, self._buffer = self._buffer[:count], self._buffer[count:]
        return data

    def _read_message(self):
        message = b""
        while True:
            first, second = self._read(2)
            size = second & 0x7F
            if size == 126:
                size = struct.unpack("!H", self._read(2))[0]
            elif size == 127:
                size = struct.unpack("!Q", self._read(8))[0]
            payload = self._read(size)
            opcode = first & 0x0F
            if opcode == 0x8:
                raise CdpError("the browser closed the DevTools connection")
            if opcode in (0x9, 0xA):  # ping, pong: nothing to answer for a short test
                continue
            message += payload
            if first & 0x80:
                return json.loads(message.decode())

    def call(self, method, timeout=60.0, **params):
        self._next_id += 1
        ident = self._next_id
        self._send_frame(json.dumps({"id": ident, "method": method, "params": params}).encode())
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            message = self._read_message()
            if message.get("id") == ident:
                if "error" in message:
                    raise CdpError(f"{method}: {message['error']}")
                return message.get("result", {})
            if "method" in message:
                self.events.append(message)
        raise CdpError(f"{method}: no answer within {timeout} s")

    def evaluate(self, expression, timeout=60.0):
        result = self.call("Runtime.evaluate", timeout=timeout, expression=expression,
                           returnByValue=True, awaitPromise=True)
        if "exceptionDetails" in result:
            raise CdpError(f"page script failed: {result['exceptionDetails'].get('text')} "
                           f"{result['exceptionDetails'].get('exception', {}).get('description', '')}")
        return result.get("result", {}).get("value")
