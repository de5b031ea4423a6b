#!/usr/bin/env python3
"""A tiny HTTP(S) server for the Win32 tests of Pressglow's HTTP client: it answers the failure modes and odd
answers the real service never gives on purpose. Test use only; standard library only.

    fixture_server.py --http-port N [--https-port N --cert FILE --key FILE] [--host 127.0.0.1] [--pidfile FILE]

Port 0 takes a free port; each listener prints "listening on http://127.0.0.1:PORT" once ready, and the pidfile is
written after that (removed at exit). SIGTERM or SIGINT stops it.

Paths (any method):
  /status/<code>   that status, body "status <code>" (text/plain; charset=utf-8)
  /slow/<ms>       waits <ms> milliseconds, then answers "slow"
  /charset/<name>  "Grüße €" encoded in <name>, Content-Type text/plain; charset=<name>;
                   "none": UTF-8 bytes with a Content-Type that names no charset
  /echo            the raw request body; X-Request-Line holds the request line, X-Content-Type its Content-Type
  /request         the request line, the Content-Type and the raw body, one per line, as the body (for a
                   client that sees only the body)
  /big/<bytes>     that many bytes of 'a'
  /php/...         with --answer FILE: that file's bytes, with --answer-status (200 by default), so the program
                   itself can be given a broken answer in place of the service's
"""

import argparse
import codecs
import contextlib
import http.server
import os
import re
import signal
import socket
import socketserver
import ssl
import sys
import threading
import time

TEXT = "Grüße €"
MAX_SLOW_MS = 120_000
MAX_BIG = 256 << 20
MAX_ECHO = 16 << 20


class Handler(http.server.BaseHTTPRequestHandler):
    server_version = "PressglowFixture/1"
    timeout = 60  # a client that goes silent frees its thread

    def setup(self):
        super().setup()
        if isinstance(self.connection, ssl.SSLSocket):
            self.connection.do_handshake()  # in this request's thread, never in the accepting one

    def __getattr__(self, name):
        # Every method (GET, POST, PUT, OPTIONS, anything) takes the same route.
        if name.startswith("do_"):
            return self.route
        raise AttributeError(name)

    def log_message(self, format, *args):
        sys.stderr.write(f"fixture: {self.address_string()} {format % args}\n")

    def answer(self, status, body, content_type="text/plain; charset=utf-8", headers=()):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        for name, value in headers:
            self.send_header(name, value)
        no_body = self.command == "HEAD" or status in (204, 304)
        self.send_header("Content-Length", "0" if no_body else str(len(body)))
        self.end_headers()
        if not no_body:
            self.wfile.write(body)

    def route(self):
        if self.server.canned is not None and self.path.startswith("/php/"):
            status, path = self.server.canned
            with open(path, "rb") as f:
                self.answer(status, f.read())
            return
        match = re.fullmatch(r"/([a-z]+)(?:/([^/?]*))?(?:\?.*)?", self.path)
        kind, arg = (match.group(1), match.group(2)) if match else ("", None)
        number = int(arg) if arg and arg.isascii() and arg.isdigit() and len(arg) < 12 else None
        if kind not in ("echo", "request"):
            self.skip_body()
        if kind == "status" and number is not None and 200 <= number <= 599:
            self.answer(number, f"status {number}".encode())
        elif kind == "slow" and number is not None and number <= MAX_SLOW_MS:
            time.sleep(number / 1000)
            self.answer(200, b"slow")
        elif kind == "charset" and arg:
            self.charset(arg)
        elif kind in ("echo", "request") and arg is None:
            self.echo(in_body=kind == "request")
        elif kind == "big" and number is not None and number <= MAX_BIG:
            self.big(number)
        else:
            self.answer(404, b"not found")

    def skip_body(self):
        # A request body left unread when the connection closes makes the
        # system reset it, and the client may then lose the answer.
        length = self.headers.get("Content-Length", "0").strip()
        if length.isascii() and length.isdigit() and int(length) <= MAX_ECHO:
            self.rfile.read(int(length))

    def charset(self, name):
        if name == "none":
            self.answer(200, TEXT.encode("utf-8"), "text/plain")
            return
        try:
            codecs.lookup(name)
            body = TEXT.encode(name)
        except LookupError:
            self.answer(400, f"unknown charset {name}".encode())
        except UnicodeEncodeError:
            self.answer(400, f"charset {name} cannot hold the text".encode())
        else:
            self.answer(200, body, f"text/plain; charset={name}")

    def echo(self, in_body=False):
        if "chunked" in self.headers.get("Transfer-Encoding", "").lower():
            body = self.read_chunked()
        else:
            length = self.headers.get("Content-Length", "0").strip()
            if not (length.isascii() and length.isdigit()) or int(length) > MAX_ECHO:
                self.answer(400, b"bad Content-Length")
                return
            body = self.rfile.read(int(length))
        # Header values cannot hold a line break; a folded request header would bring one.
        flat = lambda text: re.sub(r"[\r\n]+", " ", text)  # noqa: E731
        if in_body:
            head = flat(self.requestline) + "\n" + flat(self.headers.get("Content-Type", "")) + "\n"
            self.answer(200, head.encode("latin-1") + body, "application/octet-stream")
            return
        self.answer(200, body, "application/octet-stream",
                    [("X-Request-Line", flat(self.requestline)),
                     ("X-Content-Type", flat(self.headers.get("Content-Type", "")))])

    def read_chunked(self):
        chunks, total = [], 0
        while True:
            size = int(self.rfile.readline(100).split(b";")[0].strip() or b"0", 16)
            if size == 0:
                while self.rfile.readline(8192).strip():  # trailer fields
                    pass
                return b"".join(chunks)
            total += size
            if total > MAX_ECHO:
                raise ValueError("chunked body too large")
            chunks.append(self.rfile.read(size))
            self.rfile.readline(3)

    def big(self, size):
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Length", str(size))
        self.end_headers()
        if self.command != "HEAD":
            block = b"a" * 65536
            while size > 0:
                self.wfile.write(block[:size])
                size -= len(block)


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True
    block_on_close = False

    def __init__(self, host, port, ssl_context=None, canned=None):
        self.canned = canned
        self.address_family = socket.AF_INET6 if ":" in host else socket.AF_INET
        super().__init__((host, port), Handler)
        if ssl_context:
            self.socket = ssl_context.wrap_socket(self.socket, server_side=True, do_handshake_on_connect=False)

    def server_bind(self):
        # Skip HTTPServer's reverse DNS lookup of the host, which can stall start-up.
        socketserver.TCPServer.server_bind(self)
        self.server_name, self.server_port = self.server_address[:2]

    def handle_error(self, request, client_address):
        error = sys.exc_info()[1]
        sys.stderr.write(f"fixture: {client_address[0]}: {type(error).__name__}: {error}\n")


def main(argv=None):
    p = argparse.ArgumentParser(description="Test-only HTTP(S) server for the program's HTTP client tests.")
    p.add_argument("--host", default="127.0.0.1")
    p.add_argument("--http-port", type=int)
    p.add_argument("--https-port", type=int)
    p.add_argument("--cert")
    p.add_argument("--key")
    p.add_argument("--pidfile")
    p.add_argument("--answer", help="file whose bytes answer every request to /php/...")
    p.add_argument("--answer-status", type=int, default=200)
    args = p.parse_args(argv)
    if args.http_port is None and args.https_port is None:
        p.error("give --http-port, --https-port or both")
    if args.https_port is not None and not (args.cert and args.key):
        p.error("--https-port needs --cert and --key")

    canned = (args.answer_status, args.answer) if args.answer else None
    stop = threading.Event()
    for signum in (signal.SIGTERM, signal.SIGINT):
        signal.signal(signum, lambda *_: stop.set())

    servers = []
    try:
        if args.http_port is not None:
            servers.append(("http", Server(args.host, args.http_port, canned=canned)))
        if args.https_port is not None:
            context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
            context.load_cert_chain(args.cert, args.key)
            servers.append(("https", Server(args.host, args.https_port, context, canned=canned)))
    except (OSError, ssl.SSLError) as e:
        print(f"fixture: cannot listen: {e}", file=sys.stderr)
        return 1
    host = f"[{args.host}]" if ":" in args.host else args.host
    try:
        for scheme, server in servers:
            threading.Thread(target=server.serve_forever, daemon=True).start()
            print(f"listening on {scheme}://{host}:{server.server_address[1]}", flush=True)
        if args.pidfile:
            temp = f"{args.pidfile}.{os.getpid()}.tmp"
            with open(temp, "w") as f:
                f.write(f"{os.getpid()}\n")
            os.replace(temp, args.pidfile)
        while not stop.wait(0.5):
            pass
    finally:
        for _, server in servers:
            server.shutdown()
            server.server_close()
        if args.pidfile:
            with contextlib.suppress(OSError):
                os.remove(args.pidfile)
    return 0


if __name__ == "__main__":
    sys.exit(main())
