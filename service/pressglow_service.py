#!/usr/bin/env python3
"""The maker's web service for Pressglow: answers the program's update check and stores its feedback.

Standard library only. Two ways to run it:

  * stand-alone, served by wsgiref (http and/or https, one thread per request):
        python3 service/pressglow_service.py --config service/example.ini --db pressglow.db --http-port 8080
  * under any WSGI server: point it at `application` in this module and set the environment variables
    PRESSGLOW_CONFIG, PRESSGLOW_DB and (optionally) PRESSGLOW_REQUEST_LOG; or build an app with make_app().

Endpoints (POST, form encoded):
  /php/check2.php    cmd=check, appname, version, os, local, guid, howmany  -> six-line update answer
  /php/feedback.php  cmd=feedback, appname, version, feedback, email        -> "OK"
An invalid request is answered with a text starting with "ERROR" (status 200), which the program rejects.
"""

import argparse
import configparser
import contextlib
import datetime
import hashlib
import hmac
import ipaddress
import json
import math
import os
import re
import secrets
import signal
import socket
import socketserver
import sqlite3
import ssl
import sys
import threading
import time
import traceback
from wsgiref.simple_server import ServerHandler, WSGIRequestHandler, WSGIServer

# Largest request body accepted, in bytes. The program's longest feedback is
# 10000 UTF-16 units; a CJK character is 3 UTF-8 bytes and each byte 3
# characters encoded, so such a message alone comes to 90,000 bytes.
MAX_BODY = 128 * 1024
SOCKET_TIMEOUT = 30  # seconds a stand-alone connection may stay silent before it is dropped
SHUTDOWN_GRACE = 5  # seconds requests in flight get to finish after SIGTERM/SIGINT

CHECK_PATH = "/php/check2.php"
FEEDBACK_PATH = "/php/feedback.php"

TEXT = "text/plain; charset=utf-8"
FORM = "application/x-www-form-urlencoded"

# The program reads the update answer by line position and splits lines at CR and LF, so a configured value must
# hold no line break. Other control characters and the Unicode line separators are refused too: they have no
# business in a version, an address or a one-line announcement.
_BAD_CONFIG_CHAR = re.compile("[\x00-\x08\x0a-\x1f\x7f\x85\u2028\u2029]")
_PERCENT = re.compile(rb"%([0-9A-Fa-f]{2})")
_DECIMAL = re.compile(r"[0-9]{1,18}")  # fits SQLite's 64-bit INTEGER


class ConfigError(Exception):
    """The configuration file is missing or holds a value the program could not read."""


class HttpError(Exception):
    """Ends a request early with a status and a short text."""

    def __init__(self, status, text, headers=()):
        super().__init__(text)
        self.status = status
        self.text = text
        self.headers = list(headers)


# ---------------------------------------------------------------------------
# Configuration


def load_update_config(path):
    """Reads the [update] section; returns dict(version, url, result, important) or raises ConfigError."""
    parser = configparser.ConfigParser(interpolation=None)  # a '%' in a URL is literal
    try:
        with open(path, encoding="utf-8-sig") as f:
            parser.read_file(f)
    except (OSError, UnicodeDecodeError, configparser.Error) as e:
        raise ConfigError(f"cannot read {path}: {e}") from None
    if not parser.has_section("update"):
        raise ConfigError(f"{path}: no [update] section")
    section = parser["update"]
    values = {key: section.get(key, "") for key in ("version", "url", "result", "important")}
    for key, value in values.items():
        if _BAD_CONFIG_CHAR.search(value):
            raise ConfigError(f"{path}: [update] {key} holds a line break or a control character")
    if not values["version"]:
        raise ConfigError(f"{path}: [update] version is empty")
    if not values["url"]:
        raise ConfigError(f"{path}: [update] url is empty")
    if values["result"] not in ("0", "1"):
        raise ConfigError(f"{path}: [update] result must be 0 or 1")
    return values


def update_answer(config):
    """The six lines the program reads by position: 1 version, 2 url, 4 result, 6 important."""
    return (f"<version>{config['version']}</version>\n"
            f"<url>{config['url']}</url>\n"
            "\n"
            f"<result>{config['result']}</result>\n"
            "\n"
            f"<important>{config['important']}</important>\n")


# ---------------------------------------------------------------------------
# Request body


def _read_up_to(stream, limit):
    """Reads until EOF or `limit` bytes, whichever comes first; never asks the stream for more than `limit`."""
    chunks = []
    remaining = limit
    while remaining > 0:
        chunk = stream.read(min(remaining, 16384))
        if not chunk:
            break
        chunks.append(chunk)
        remaining -= len(chunk)
    return b"".join(chunks)


def read_body(environ):
    """Returns the request body; raises HttpError for a body over MAX_BODY or one that does not match its length."""
    stream = environ["wsgi.input"]
    declared = environ.get("CONTENT_LENGTH", "").strip()
    try:
        if declared:
            if not declared.isascii() or not declared.isdigit():
                raise HttpError(400, "bad Content-Length")
            length = int(declared)
            if length > MAX_BODY:
                raise HttpError(400, f"request body over {MAX_BODY} bytes")
            body = _read_up_to(stream, length)
            if len(body) < length:
                raise HttpError(400, "request body shorter than its Content-Length")
            return body
        # wsgiref hands chunked framing through undecoded; a server that decodes it says so with
        # wsgi.input_terminated.
        if environ.get("HTTP_TRANSFER_ENCODING") and not environ.get("wsgi.input_terminated"):
            raise HttpError(411, "Content-Length required")
        # No length: the body ends at EOF. Read one byte past the limit to tell "at the limit" from "over it".
        body = _read_up_to(stream, MAX_BODY + 1)
        if len(body) > MAX_BODY:
            raise HttpError(400, f"request body over {MAX_BODY} bytes")
        return body
    except OSError:  # the client went silent (socket timeout) or away
        raise HttpError(408, "request body not received") from None


def _unquote(raw):
    raw = raw.replace(b"+", b" ")
    # Every '%' must start a %XX escape; a '%' that does not is malformed, not a literal.
    if raw.count(b"%") != len(_PERCENT.findall(raw)):
        raise HttpError(400, "malformed form encoding")
    raw = _PERCENT.sub(lambda m: bytes((int(m.group(1), 16),)), raw)
    try:
        return raw.decode("utf-8")
    except UnicodeDecodeError:
        raise HttpError(400, "form field is not UTF-8") from None


def decode_form(body):
    """Decodes application/x-www-form-urlencoded bytes into (name, value) pairs in the order received."""
    fields = []
    for part in body.split(b"&"):
        if not part:  # "a=1&&b=2" or a trailing '&'
            continue
        name, _, value = part.partition(b"=")
        fields.append((_unquote(name), _unquote(value)))
    return fields


# ---------------------------------------------------------------------------
# Database


SCHEMA = """
CREATE TABLE IF NOT EXISTS settings (name TEXT PRIMARY KEY, value BLOB NOT NULL);
CREATE TABLE IF NOT EXISTS feedback (
  id INTEGER PRIMARY KEY,
  time TEXT NOT NULL,
  appname TEXT NOT NULL,
  version TEXT NOT NULL,
  feedback TEXT NOT NULL,
  email TEXT
);
CREATE TABLE IF NOT EXISTS checks (
  id INTEGER PRIMARY KEY,
  time TEXT NOT NULL,
  appname TEXT NOT NULL,
  version TEXT NOT NULL,
  os TEXT,
  locale TEXT,
  guid_hash TEXT,
  howmany INTEGER
);
"""


def _create_private(path):
    """Creates `path` readable by its owner only, if missing: the database and the log hold feedback and e-mail."""
    os.close(os.open(path, os.O_WRONLY | os.O_CREAT | os.O_APPEND, 0o600))


def utc_now():
    return datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%dT%H:%M:%SZ")


class Store:
    """The SQLite database. One connection per call, so it is safe from any thread or process."""

    def __init__(self, path):
        self.path = path
        _create_private(path)
        with self._connect() as db:
            db.executescript(SCHEMA)
            # The guid salt is made once per database and kept in it; INSERT OR IGNORE lets two processes race.
            db.execute("INSERT OR IGNORE INTO settings (name, value) VALUES ('guid_salt', ?)",
                       (secrets.token_bytes(32),))
            db.commit()
            self._salt = bytes(db.execute("SELECT value FROM settings WHERE name = 'guid_salt'").fetchone()[0])

    @contextlib.contextmanager
    def _connect(self):
        db = sqlite3.connect(self.path, timeout=30)
        try:
            yield db
        finally:
            db.close()

    def hash_guid(self, guid):
        """HMAC-SHA256 of the guid under this database's salt; None for an empty or absent guid."""
        if not guid:
            return None
        return hmac.new(self._salt, guid.encode("utf-8"), hashlib.sha256).hexdigest()

    def add_check(self, appname, version, os_name, locale, guid, howmany):
        with self._connect() as db, db:
            db.execute("INSERT INTO checks (time, appname, version, os, locale, guid_hash, howmany)"
                       " VALUES (?, ?, ?, ?, ?, ?, ?)",
                       (utc_now(), appname, version, os_name, locale, self.hash_guid(guid), howmany))

    def add_feedback(self, appname, version, feedback, email):
        with self._connect() as db, db:
            db.execute("INSERT INTO feedback (time, appname, version, feedback, email) VALUES (?, ?, ?, ?, ?)",
                       (utc_now(), appname, version, feedback, email))


class RequestLog:
    """Appends one JSON line per request: method, path, status and the fields in the order received."""

    def __init__(self, path):
        self.path = path
        self._lock = threading.Lock()
        _create_private(path)

    def write(self, entry):
        # ensure_ascii keeps every entry on one line even when a value holds U+2028 and the like.
        line = json.dumps(entry, ensure_ascii=True) + "\n"
        with self._lock, open(self.path, "a", encoding="ascii") as f:
            f.write(line)


# ---------------------------------------------------------------------------
# The application


def _fields_dict(fields):
    result = {}
    for name, value in fields:
        if name in result:
            raise HttpError(200, f"ERROR: duplicate field {name}")
        result[name] = value
    return result


def _require(fields, command, names):
    if fields.get("cmd") != command:
        raise HttpError(200, f"ERROR: cmd must be {command}")
    for name in names:
        if not fields.get(name):
            raise HttpError(200, f"ERROR: missing field {name}")


def make_app(config_path, db_path, request_log_path=None, delay=0.0):
    """Builds the WSGI application. The configuration is re-read on every update check, so a maker can change the
    announced version without a restart; it is checked once here so that a broken file is noticed at start."""
    load_update_config(config_path)
    store = Store(db_path)
    request_log = RequestLog(request_log_path) if request_log_path else None

    def handle_check(fields):
        _require(fields, "check", ("appname", "version"))
        howmany = fields.get("howmany") or None
        if howmany is not None:
            if not _DECIMAL.fullmatch(howmany):
                raise HttpError(200, "ERROR: howmany must be a decimal number")
            howmany = int(howmany)
        try:
            config = load_update_config(config_path)
        except ConfigError as e:
            print(f"pressglow-service: {e}", file=sys.stderr, flush=True)
            raise HttpError(500, "ERROR: service configuration invalid") from None
        store.add_check(fields["appname"], fields["version"], fields.get("os"), fields.get("local"),
                        fields.get("guid"), howmany)
        return update_answer(config)

    def handle_feedback(fields):
        _require(fields, "feedback", ("appname", "version", "feedback"))
        store.add_feedback(fields["appname"], fields["version"], fields["feedback"], fields.get("email"))
        return "OK"

    routes = {CHECK_PATH: handle_check, FEEDBACK_PATH: handle_feedback}

    def handle(environ, record):
        path = environ.get("PATH_INFO", "")
        route = routes.get(path)
        if route is None:
            raise HttpError(404, "not found")
        if environ.get("REQUEST_METHOD") != "POST":
            raise HttpError(405, "method not allowed", [("Allow", "POST")])
        media_type = environ.get("CONTENT_TYPE", "").split(";")[0].strip().lower()
        if media_type and media_type != FORM:
            raise HttpError(415, f"Content-Type must be {FORM}")
        fields = decode_form(read_body(environ))
        # The log never sees a guid in the clear: it gets the same salted hash as the database.
        record["fields"] = [[name, (store.hash_guid(value) or "") if name == "guid" else value]
                            for name, value in fields]
        return route(_fields_dict(fields))

    def application(environ, start_response):
        if delay > 0:
            time.sleep(delay)
        record = {"time": utc_now(), "method": environ.get("REQUEST_METHOD", ""),
                  "path": environ.get("PATH_INFO", ""), "fields": None}
        headers = []
        try:
            status, text = 200, handle(environ, record)
        except HttpError as e:
            status, text, headers = e.status, e.text, e.headers
        except Exception:  # any fault answers 500 and leaves the server running
            traceback.print_exc(file=environ.get("wsgi.errors", sys.stderr))
            status, text = 500, "internal error"
        if request_log:
            record["status"] = status
            try:
                request_log.write(record)
            except OSError as e:
                print(f"pressglow-service: cannot write the request log: {e}", file=sys.stderr, flush=True)
        body = text.encode("utf-8")
        reason = _REASONS.get(status, "Error")
        start_response(f"{status} {reason}",
                       [("Content-Type", TEXT), ("Content-Length", str(len(body))), ("Cache-Control", "no-store")]
                       + headers)
        return [body]

    return application


_REASONS = {200: "OK", 400: "Bad Request", 404: "Not Found", 405: "Method Not Allowed", 408: "Request Timeout",
            411: "Length Required", 415: "Unsupported Media Type", 500: "Internal Server Error"}

_deployed_app = None
_deployed_lock = threading.Lock()


def application(environ, start_response):
    """Entry point for a WSGI server; configured by PRESSGLOW_CONFIG, PRESSGLOW_DB and PRESSGLOW_REQUEST_LOG."""
    global _deployed_app
    with _deployed_lock:
        if _deployed_app is None:
            _deployed_app = make_app(os.environ["PRESSGLOW_CONFIG"], os.environ["PRESSGLOW_DB"],
                                     os.environ.get("PRESSGLOW_REQUEST_LOG") or None)
    return _deployed_app(environ, start_response)


# ---------------------------------------------------------------------------
# Stand-alone server


class _ServerHandler(ServerHandler):
    def log_exception(self, exc_info):
        # A client that gave up before the answer (its time-out ran out) is routine: one line, no traceback.
        if issubclass(exc_info[0], (BrokenPipeError, ConnectionResetError, ssl.SSLEOFError)):
            print(f"pressglow-service: the client left before the answer: {exc_info[1]}", file=sys.stderr, flush=True)
        else:
            super().log_exception(exc_info)


class _RequestHandler(WSGIRequestHandler):
    timeout = SOCKET_TIMEOUT  # a silent client cannot hold a thread for ever

    def handle(self):
        # As WSGIRequestHandler.handle, with the quieter handler above.
        self.raw_requestline = self.rfile.readline(65537)
        if len(self.raw_requestline) > 65536:
            self.requestline = self.request_version = self.command = ""
            self.send_error(414)
            return
        if not self.parse_request():
            return
        handler = _ServerHandler(self.rfile, self.wfile, self.get_stderr(), self.get_environ(), multithread=False)
        handler.request_handler = self
        handler.run(self.server.get_app())

    def setup(self):
        super().setup()
        # The TLS handshake runs here, in the request's own thread, so a slow client never blocks accept().
        if isinstance(self.connection, ssl.SSLSocket):
            self.connection.do_handshake()

    def get_environ(self):
        environ = super().get_environ()
        if isinstance(self.connection, ssl.SSLSocket):
            environ["HTTPS"] = "on"
            environ["wsgi.url_scheme"] = "https"
        return environ


class _Server(socketserver.ThreadingMixIn, WSGIServer):
    daemon_threads = True
    block_on_close = False
    request_queue_size = 64

    def __init__(self, host, port, ssl_context=None):
        self.address_family = socket.AF_INET6 if ":" in host else socket.AF_INET
        self._active = 0
        self._idle = threading.Condition()
        super().__init__((host, port), _RequestHandler)
        if ssl_context:
            self.socket = ssl_context.wrap_socket(self.socket, server_side=True, do_handshake_on_connect=False)

    def server_bind(self):
        # HTTPServer.server_bind looks the host name up in DNS, which can stall start-up for seconds; skip it.
        socketserver.TCPServer.server_bind(self)
        self.server_name = self.server_address[0]
        self.server_port = self.server_address[1]
        self.setup_environ()

    def process_request_thread(self, request, client_address):
        with self._idle:
            self._active += 1
        try:
            super().process_request_thread(request, client_address)
        finally:
            with self._idle:
                self._active -= 1
                self._idle.notify_all()

    def wait_idle(self, seconds):
        with self._idle:
            self._idle.wait_for(lambda: self._active == 0, timeout=seconds)

    def shutdown_request(self, request):
        # Closing a socket that still holds unread input resets the connection, and the client may lose the answer
        # (a 400 for an oversized body, say). So half-close, then discard what still arrives: at most 1 MB or 1 s.
        try:
            request.shutdown(socket.SHUT_WR)
            request.settimeout(0.25)
            deadline = time.monotonic() + 1.0
            drained = 0
            while drained < 1 << 20 and time.monotonic() < deadline:
                chunk = request.recv(65536)
                if not chunk:
                    break
                drained += len(chunk)
        except OSError:
            pass
        self.close_request(request)

    def handle_error(self, request, client_address):
        # A failed TLS handshake or a client that hangs up is routine; one line is enough.
        error = sys.exc_info()[1]
        print(f"pressglow-service: {client_address[0]}: {type(error).__name__}: {error}", file=sys.stderr,
              flush=True)


def _url(scheme, host, port):
    try:
        if ipaddress.ip_address(host).version == 6:
            host = f"[{host}]"
    except ValueError:
        pass
    return f"{scheme}://{host}:{port}"


def _port(text):
    port = int(text)
    if not 0 <= port <= 65535:
        raise argparse.ArgumentTypeError("port must be 0..65535 (0: any free port)")
    return port


def _seconds(text):
    seconds = float(text)
    if not math.isfinite(seconds) or seconds < 0:
        raise argparse.ArgumentTypeError("delay must be a number of seconds >= 0")
    return seconds


def parse_args(argv):
    p = argparse.ArgumentParser(description="Pressglow's web service: update check and feedback.")
    p.add_argument("--host", default="127.0.0.1", help="address to listen on (default 127.0.0.1; 0.0.0.0 for all)")
    p.add_argument("--http-port", type=_port, help="plain http port (0: any free port)")
    p.add_argument("--https-port", type=_port, help="https port; needs --cert and --key")
    p.add_argument("--cert", help="PEM certificate (chain) for https")
    p.add_argument("--key", help="PEM private key for https")
    p.add_argument("--config", required=True, help="INI file with the [update] answer, re-read on each check")
    p.add_argument("--db", required=True, help="SQLite database file (created when missing)")
    p.add_argument("--request-log", help="append one JSON line per request (holds feedback texts: a test aid)")
    p.add_argument("--delay", type=_seconds, default=0.0,
                   help="test aid: wait this many seconds before answering each request")
    p.add_argument("--pidfile", help="written once every listener is ready, removed at exit")
    args = p.parse_args(argv)
    if args.http_port is None and args.https_port is None:
        p.error("give --http-port, --https-port or both")
    if args.https_port is not None and not (args.cert and args.key):
        p.error("--https-port needs --cert and --key")
    if (args.cert or args.key) and args.https_port is None:
        p.error("--cert and --key are for --https-port")
    return args


def main(argv=None):
    args = parse_args(sys.argv[1:] if argv is None else argv)
    try:
        app = make_app(args.config, args.db, args.request_log, args.delay)
    except ConfigError as e:
        print(f"pressglow-service: {e}", file=sys.stderr)
        return 2
    except (OSError, sqlite3.Error) as e:
        print(f"pressglow-service: cannot open the database or the request log: {e}", file=sys.stderr)
        return 2

    stop = threading.Event()
    for signum in (signal.SIGTERM, signal.SIGINT):
        signal.signal(signum, lambda *_: stop.set())

    listeners = []
    try:
        if args.http_port is not None:
            listeners.append(("http", _Server(args.host, args.http_port)))
        if args.https_port is not None:
            context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
            context.minimum_version = ssl.TLSVersion.TLSv1_2
            context.load_cert_chain(args.cert, args.key)
            listeners.append(("https", _Server(args.host, args.https_port, context)))
    except (OSError, ssl.SSLError) as e:
        print(f"pressglow-service: cannot listen: {e}", file=sys.stderr)
        for _, server in listeners:
            server.server_close()
        return 1

    try:
        for scheme, server in listeners:
            server.set_app(app)
            threading.Thread(target=server.serve_forever, name=f"{scheme}-listener", daemon=True).start()
            print(f"listening on {_url(scheme, args.host, server.server_address[1])}", flush=True)
        if args.pidfile:
            temp = f"{args.pidfile}.{os.getpid()}.tmp"
            with open(temp, "w") as f:
                f.write(f"{os.getpid()}\n")
            os.replace(temp, args.pidfile)  # a reader never sees a half-written file
        while not stop.wait(0.5):
            pass
    finally:
        for _, server in listeners:
            server.shutdown()
            server.server_close()
        for _, server in listeners:
            server.wait_idle(SHUTDOWN_GRACE)
        if args.pidfile:
            with contextlib.suppress(OSError):
                os.remove(args.pidfile)
    print("stopped", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
