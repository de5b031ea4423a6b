"""Tests of Pressglow's web service: the WSGI application driven directly, and a few real socket round trips.

Run from the repository root:  python3 -m unittest discover -s service/tests -v
"""

import hashlib
import hmac
import http.client
import io
import json
import os
import re
import selectors
import shutil
import signal
import socket
import sqlite3
import ssl
import subprocess
import sys
import tempfile
import time
import unittest
from unittest import mock
from wsgiref.util import setup_testing_defaults

SERVICE_DIR = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, SERVICE_DIR)
import pressglow_service as svc  # noqa: E402

SCRIPT = os.path.join(SERVICE_DIR, "pressglow_service.py")
GUID = "{6F9619FF-8B86-D011-B42D-00C04FC964FF}"
CHECK = [("cmd", "check"), ("appname", "ZORVATE - Pressglow"), ("version", "3.1"),
         ("os", "Windows 10 (Version 10.0, Build 19045, 64-bit Edition)"), ("local", "en-US"), ("guid", GUID),
         ("howmany", "7")]
FEEDBACK = [("cmd", "feedback"), ("appname", "ZORVATE - Pressglow"), ("version", "3.1"),
            ("feedback", "Works well.\r\nThanks!"), ("email", "ann@example.com")]
CONFIG = """[update]
version = 3.2
url = https://www.zorvate.example/download/
result = 1
important = {important}
"""


def encode_form(pairs):
    """Form encoding as the program writes it: space '+', [A-Za-z0-9*-._] literal, other bytes %XX upper-case."""
    def encode(text):
        out = []
        for byte in text.encode("utf-8"):
            char = chr(byte)
            if char == " ":
                out.append("+")
            elif char.isascii() and (char.isalnum() or char in "*-._"):
                out.append(char)
            else:
                out.append(f"%{byte:02X}")
        return "".join(out)
    return "&".join(f"{encode(name)}={encode(value)}" for name, value in pairs).encode("ascii")


def without(pairs, name):
    return [(n, v) for n, v in pairs if n != name]


def replaced(pairs, name, value):
    return [(n, value if n == name else v) for n, v in pairs]


class CountingStream:
    """A wsgi.input that counts the bytes handed out, to prove how much of a body the service reads."""

    def __init__(self, data):
        self._data = io.BytesIO(data)
        self.consumed = 0

    def read(self, size=-1):
        chunk = self._data.read(size)
        self.consumed += len(chunk)
        return chunk


class Response:
    def __init__(self, status, headers, body):
        self.status, self.headers, self.body = status, headers, body
        self.text = body.decode("utf-8")


class ServiceTestCase(unittest.TestCase):
    """One temporary folder with a configuration, a database and a request log per test."""

    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="pressglow-service-")
        self.addCleanup(shutil.rmtree, self.dir, True)
        self.config = os.path.join(self.dir, "update.ini")
        self.db = os.path.join(self.dir, "pressglow.db")
        self.log = os.path.join(self.dir, "requests.jsonl")
        self.write_config()
        self.app = svc.make_app(self.config, self.db, self.log)

    def write_config(self, important="", text=None):
        with open(self.config, "w", encoding="utf-8") as f:
            f.write(CONFIG.format(important=important) if text is None else text)

    def call(self, path, body=b"", method="POST", content_type=svc.FORM, length="auto", stream=None, app=None,
             **environ_extra):
        environ = {}
        setup_testing_defaults(environ)
        environ.update(REQUEST_METHOD=method, PATH_INFO=path, **environ_extra)
        if content_type is not None:
            environ["CONTENT_TYPE"] = content_type
        environ["wsgi.input"] = stream if stream is not None else CountingStream(body)
        if length == "auto":
            length = str(len(body))
        if length is not None:
            environ["CONTENT_LENGTH"] = length
        answer = {}

        def start_response(status, headers, exc_info=None):
            answer["status"] = int(status.split()[0])
            answer["headers"] = dict(headers)
        body = b"".join((app or self.app)(environ, start_response))
        self.assertEqual(answer["headers"]["Content-Length"], str(len(body)))
        return Response(answer["status"], answer["headers"], body)

    def check(self, pairs=CHECK, **kw):
        return self.call(svc.CHECK_PATH, encode_form(pairs), **kw)

    def feedback(self, pairs=FEEDBACK, **kw):
        return self.call(svc.FEEDBACK_PATH, encode_form(pairs), **kw)

    def rows(self, sql):
        with sqlite3.connect(self.db) as db:
            db.row_factory = sqlite3.Row
            return [dict(row) for row in db.execute(sql)]

    def log_entries(self):
        with open(self.log, encoding="ascii") as f:
            return [json.loads(line) for line in f.read().split("\n") if line]

    def salt(self):
        return self.rows("SELECT value FROM settings WHERE name = 'guid_salt'")[0]["value"]


class UpdateCheckTest(ServiceTestCase):
    def test_answer_is_six_lines_read_by_position(self):
        cases = [
            ("", "1", "<important></important>"),
            ("Grüße — 3.2 is out <b>now</b>", "1", "<important>Grüße — 3.2 is out <b>now</b></important>"),
            ("", "0", "<important></important>"),
        ]
        for important, result, line6 in cases:
            with self.subTest(important=important, result=result):
                text = CONFIG.format(important=important).replace("result = 1", f"result = {result}")
                self.write_config(text=text)
                answer = self.check()
                self.assertEqual(answer.status, 200)
                self.assertEqual(answer.headers["Content-Type"], "text/plain; charset=utf-8")
                self.assertEqual(answer.text, "<version>3.2</version>\n"
                                              "<url>https://www.zorvate.example/download/</url>\n"
                                              "\n"
                                              f"<result>{result}</result>\n"
                                              "\n"
                                              f"{line6}\n")

    def test_configuration_is_reread_on_each_check(self):
        self.assertIn("<version>3.2</version>", self.check().text)
        self.write_config(text=CONFIG.format(important="x").replace("3.2", "4.0"))
        self.assertTrue(self.check().text.startswith("<version>4.0</version>\n"))

    def test_row_holds_the_check_with_a_salted_guid_hash(self):
        self.check()
        [row] = self.rows("SELECT * FROM checks")
        expected_hash = hmac.new(self.salt(), GUID.encode(), hashlib.sha256).hexdigest()
        self.assertEqual({k: row[k] for k in ("appname", "version", "os", "locale", "guid_hash", "howmany")},
                         {"appname": "ZORVATE - Pressglow", "version": "3.1",
                          "os": "Windows 10 (Version 10.0, Build 19045, 64-bit Edition)", "locale": "en-US",
                          "guid_hash": expected_hash, "howmany": 7})
        self.assertRegex(row["time"], r"^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ$")
        stamp = time.mktime(time.strptime(row["time"], "%Y-%m-%dT%H:%M:%SZ")) - time.timezone
        self.assertLess(abs(stamp - time.time()), 120, "time is UTC and current")

    def test_optional_fields_may_be_absent_or_empty(self):
        cases = [
            ("only the required fields", [("cmd", "check"), ("appname", "A"), ("version", "1")]),
            ("empty guid and howmany", [("cmd", "check"), ("appname", "A"), ("version", "1"), ("guid", ""),
                                        ("howmany", "")]),
        ]
        for label, pairs in cases:
            with self.subTest(label):
                self.assertTrue(self.check(pairs).text.startswith("<version>3.2</version>\n"))
                row = self.rows("SELECT * FROM checks ORDER BY id DESC LIMIT 1")[0]
                self.assertIsNone(row["guid_hash"])
                self.assertIsNone(row["howmany"])

    def test_guid_hash_is_stable_per_database_and_differs_between_databases(self):
        self.check()
        self.check()
        self.check(replaced(CHECK, "guid", "{other}"))
        first, again, other = [r["guid_hash"] for r in self.rows("SELECT guid_hash FROM checks ORDER BY id")]
        self.assertEqual(first, again)
        self.assertNotEqual(first, other)
        second_db = os.path.join(self.dir, "second.db")
        self.check(app=svc.make_app(self.config, second_db))
        with sqlite3.connect(second_db) as db:
            [(hash_in_second,)] = db.execute("SELECT guid_hash FROM checks").fetchall()
        self.assertNotEqual(first, hash_in_second, "each database has its own salt")

    def test_invalid_requests_answer_error_and_store_nothing(self):
        cases = [
            ("wrong cmd", encode_form(replaced(CHECK, "cmd", "feedback"))),
            ("no cmd", encode_form(without(CHECK, "cmd"))),
            ("no appname", encode_form(without(CHECK, "appname"))),
            ("no version", encode_form(without(CHECK, "version"))),
            ("empty version", encode_form(replaced(CHECK, "version", ""))),
            ("version twice", encode_form(CHECK + [("version", "9.9")])),
            ("howmany with a letter", encode_form(replaced(CHECK, "howmany", "3a"))),
            ("howmany negative", encode_form(replaced(CHECK, "howmany", "-1"))),
            ("howmany in non-ASCII digits", encode_form(replaced(CHECK, "howmany", "\uff13"))),
            ("howmany past 64 bits", encode_form(replaced(CHECK, "howmany", "9" * 20))),
            ("empty body", b""),
        ]
        for label, body in cases:
            with self.subTest(label):
                answer = self.call(svc.CHECK_PATH, body)
                self.assertEqual(answer.status, 200)
                self.assertTrue(answer.text.startswith("ERROR"), answer.text)
        self.assertEqual(self.rows("SELECT * FROM checks"), [])

    def test_invalid_configuration_is_refused(self):
        cases = [
            ("line break in a value", CONFIG.format(important="first line\n  second line")),
            ("carriage return in a value", CONFIG.format(important="a\rb")),
            ("control character", CONFIG.format(important="a\x07b")),
            ("line separator", CONFIG.format(important="a\u2028b")),
            ("result not 0 or 1", CONFIG.format(important="").replace("result = 1", "result = 2")),
            ("empty version", CONFIG.format(important="").replace("version = 3.2", "version =")),
            ("no url", CONFIG.format(important="").replace("url = https://www.zorvate.example/download/\n", "")),
            ("no [update] section", "[other]\nversion = 3.2\n"),
            ("not an INI file", "version = 3.2\n"),
            ("same key twice", CONFIG.format(important="") + "version = 3.3\n"),
        ]
        for label, text in cases:
            with self.subTest(label):
                self.write_config(text=text)
                with self.assertRaises(svc.ConfigError):
                    svc.load_update_config(self.config)
                # A running service whose file went bad answers with an error and counts nothing.
                with mock.patch("sys.stderr", io.StringIO()):
                    answer = self.check()
                self.assertEqual(answer.status, 500)
                self.assertTrue(answer.text.startswith("ERROR"))
                # And the service does not start with it.
                with mock.patch("sys.stderr", io.StringIO()) as err:
                    self.assertEqual(svc.main(["--config", self.config, "--db", self.db, "--http-port", "0"]), 2)
                self.assertIn("update", err.getvalue())
        self.assertEqual(self.rows("SELECT * FROM checks"), [])
        with self.assertRaises(svc.ConfigError):
            svc.load_update_config(os.path.join(self.dir, "missing.ini"))

    def test_percent_and_quotes_in_the_configuration_are_literal(self):
        self.write_config(text=CONFIG.format(important='50% off "today"').replace(
            "download/", "download/Press%20glow"))
        lines = self.check().text.split("\n")
        self.assertEqual(lines[1], "<url>https://www.zorvate.example/download/Press%20glow</url>")
        self.assertEqual(lines[5], '<important>50% off "today"</important>')


class FeedbackTest(ServiceTestCase):
    def test_feedback_is_stored_as_sent(self):
        cases = [
            ("with e-mail", "Line 1\r\nLine 2\nGrüße € 😀 a+b %41 & = ;\r\n", "ann@example.com"),
            ("without e-mail", "short", None),
        ]
        for label, text, email in cases:
            with self.subTest(label):
                pairs = replaced(FEEDBACK, "feedback", text)
                pairs = without(pairs, "email") if email is None else replaced(pairs, "email", email)
                answer = self.feedback(pairs)
                self.assertEqual((answer.status, answer.text), (200, "OK"))
                row = self.rows("SELECT * FROM feedback ORDER BY id DESC LIMIT 1")[0]
                self.assertEqual((row["appname"], row["version"], row["feedback"], row["email"]),
                                 ("ZORVATE - Pressglow", "3.1", text, email))
                self.assertRegex(row["time"], r"^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ$")

    def test_invalid_feedback_answers_error_and_stores_nothing(self):
        cases = [
            ("wrong cmd", replaced(FEEDBACK, "cmd", "check")),
            ("no cmd", without(FEEDBACK, "cmd")),
            ("no feedback", without(FEEDBACK, "feedback")),
            ("empty feedback", replaced(FEEDBACK, "feedback", "")),
            ("no appname", without(FEEDBACK, "appname")),
            ("no version", without(FEEDBACK, "version")),
            ("feedback twice", FEEDBACK + [("feedback", "second")]),
        ]
        for label, pairs in cases:
            with self.subTest(label):
                answer = self.feedback(pairs)
                self.assertEqual(answer.status, 200)
                self.assertTrue(answer.text.startswith("ERROR"), answer.text)
        self.assertEqual(self.rows("SELECT * FROM feedback"), [])


class RequestHandlingTest(ServiceTestCase):
    def padded_feedback(self, size):
        """A valid feedback body of exactly `size` bytes."""
        head = encode_form(replaced(FEEDBACK, "feedback", ""))
        return head + b"x" * (size - len(head))

    def test_longest_feedback_the_program_allows_is_accepted(self):
        # 10000 characters of a script whose characters take 3 UTF-8 bytes each.
        message = "\u6f22" * 10000
        body = encode_form(replaced(FEEDBACK, "feedback", message))
        self.assertGreater(len(body), 64 * 1024)
        answer = self.call(svc.FEEDBACK_PATH, body)
        self.assertEqual((answer.status, answer.text), (200, "OK"))
        self.assertEqual(self.rows("SELECT feedback FROM feedback"), [{"feedback": message}])

    def test_body_limit(self):
        limit = svc.MAX_BODY
        # (label, body, Content-Length or None, status, bytes the service may take from the stream)
        cases = [
            ("at the limit", self.padded_feedback(limit), "auto", 200, limit),
            ("at the limit, no length", self.padded_feedback(limit), None, 200, limit),
            ("one past, refused by its length unread", self.padded_feedback(limit + 1), "auto", 400, 0),
            ("one past, no length", self.padded_feedback(limit + 1), None, 400, limit + 1),
            ("1 MB, no length", self.padded_feedback(1 << 20), None, 400, limit + 1),
            ("1 MB behind a length of 100", self.padded_feedback(1 << 20), "100", 200, 100),
        ]
        for label, body, length, status, most in cases:
            with self.subTest(label):
                stream = CountingStream(body)
                length = str(len(body)) if length == "auto" else length
                answer = self.call(svc.FEEDBACK_PATH, stream=stream, length=length)
                self.assertEqual(answer.status, status, answer.text)
                self.assertLessEqual(stream.consumed, most)
                if status == 200:
                    self.assertEqual(stream.consumed, most)

    def test_bad_content_length(self):
        cases = [("not a number", "abc", b"cmd=x"), ("negative", "-1", b"cmd=x"), ("exponent", "1e3", b"cmd=x"),
                 ("longer than the body", "50", b"cmd=feedback")]
        for label, length, body in cases:
            with self.subTest(label):
                self.assertEqual(self.call(svc.FEEDBACK_PATH, body, length=length).status, 400)

    def test_malformed_encoding_and_bad_utf8_are_refused(self):
        valid = encode_form(FEEDBACK)
        cases = [
            ("lone percent", valid + b"%"),
            ("percent and one digit", valid + b"%4"),
            ("percent and a non-hex digit", valid + b"%G1"),
            ("percent before an escape", valid + b"%%41"),
            ("malformed name", b"na%me=1&" + valid),
            ("invalid byte", valid + b"%FF"),
            ("truncated sequence", valid + b"%C3"),
            ("overlong slash", valid + b"%C0%AF"),
            ("UTF-16 surrogate", valid + b"%ED%A0%80"),
            ("raw invalid byte", valid + b"\xff"),
            ("bad name", b"%FE=1&" + valid),
        ]
        for label, body in cases:
            with self.subTest(label):
                self.assertEqual(self.call(svc.FEEDBACK_PATH, body).status, 400)
        self.assertEqual(self.rows("SELECT * FROM feedback"), [])

    def test_lenient_decoding(self):
        # Lower-case hex, raw UTF-8, '%2B' for '+', '+' for space, empty segments and a trailing '&'.
        body = "cmd=feedback&&appname=A&version=1&feedback=a+b%2bc+%c3%bc+ü&".encode("utf-8")
        self.assertEqual(self.call(svc.FEEDBACK_PATH, body).text, "OK")
        self.assertEqual(self.rows("SELECT feedback FROM feedback")[0]["feedback"], "a b+c ü ü")

    def test_paths_methods_and_content_types(self):
        cases = [
            ("unknown path", "POST", "/php/check.php", svc.FORM, 404),
            ("root", "GET", "/", None, 404),
            ("path with a suffix", "POST", "/php/check2.php/x", svc.FORM, 404),
            ("path in upper case", "POST", "/PHP/FEEDBACK.PHP", svc.FORM, 404),
            ("GET on check", "GET", svc.CHECK_PATH, None, 405),
            ("HEAD on check", "HEAD", svc.CHECK_PATH, None, 405),
            ("PUT on feedback", "PUT", svc.FEEDBACK_PATH, svc.FORM, 405),
            ("JSON body", "POST", svc.FEEDBACK_PATH, "application/json", 415),
            ("form with charset", "POST", svc.FEEDBACK_PATH, svc.FORM + "; charset=utf-8", 200),
            ("no Content-Type", "POST", svc.FEEDBACK_PATH, None, 200),
        ]
        for label, method, path, content_type, status in cases:
            with self.subTest(label):
                answer = self.call(path, encode_form(FEEDBACK), method=method, content_type=content_type)
                self.assertEqual(answer.status, status, answer.text)
                self.assertEqual(answer.headers["Content-Type"], "text/plain; charset=utf-8")
                if status == 405:
                    self.assertEqual(answer.headers["Allow"], "POST")

    def test_chunked_body_needs_a_decoding_server(self):
        body = encode_form(FEEDBACK)
        self.assertEqual(self.call(svc.FEEDBACK_PATH, body, length=None, HTTP_TRANSFER_ENCODING="chunked").status,
                         411)
        answer = self.call(svc.FEEDBACK_PATH, body, length=None, HTTP_TRANSFER_ENCODING="chunked",
                           **{"wsgi.input_terminated": True})
        self.assertEqual(answer.text, "OK")

    def test_unexpected_fault_answers_500_and_the_next_request_works(self):
        errors = io.StringIO()
        with mock.patch.object(svc.Store, "add_feedback", side_effect=sqlite3.OperationalError("disk I/O error")):
            answer = self.feedback(**{"wsgi.errors": errors})
        self.assertEqual((answer.status, answer.text), (500, "internal error"))
        self.assertIn("disk I/O error", errors.getvalue(), "the traceback goes to the error log, not the client")
        self.assertEqual(self.feedback().text, "OK")

    def test_delay_holds_each_answer(self):
        slow = svc.make_app(self.config, self.db, delay=0.3)
        start = time.monotonic()
        self.assertEqual(self.feedback(app=slow).text, "OK")
        self.assertGreaterEqual(time.monotonic() - start, 0.3)

    def test_wsgi_entry_point_reads_its_files_from_the_environment(self):
        variables = {"PRESSGLOW_CONFIG": self.config, "PRESSGLOW_DB": self.db, "PRESSGLOW_REQUEST_LOG": self.log}
        with mock.patch.dict(os.environ, variables), mock.patch.object(svc, "_deployed_app", None):
            self.assertEqual(self.feedback(app=svc.application).text, "OK")
            self.assertTrue(self.check(app=svc.application).text.startswith("<version>3.2</version>\n"))
        self.assertEqual(len(self.rows("SELECT * FROM feedback")), 1)
        self.assertEqual(len(self.log_entries()), 2)


class PrivacyAndLogTest(ServiceTestCase):
    def test_log_keeps_the_field_order_and_hashes_the_guid(self):
        reordered = [CHECK[i] for i in (6, 0, 5, 2, 1, 3)]
        self.check()
        self.check(reordered)
        self.feedback()
        self.call("/nowhere", b"guid=x")
        self.call(svc.FEEDBACK_PATH, b"%")
        entries = self.log_entries()
        guid_hash = self.rows("SELECT guid_hash FROM checks LIMIT 1")[0]["guid_hash"]
        hashed = lambda pairs: [[n, guid_hash if n == "guid" else v] for n, v in pairs]  # noqa: E731
        self.assertEqual([(e["path"], e["status"], e["fields"]) for e in entries], [
            (svc.CHECK_PATH, 200, hashed(CHECK)),
            (svc.CHECK_PATH, 200, hashed(reordered)),
            (svc.FEEDBACK_PATH, 200, [list(p) for p in FEEDBACK]),
            ("/nowhere", 404, None),
            (svc.FEEDBACK_PATH, 400, None),
        ])

    def test_guid_is_never_stored_in_the_clear(self):
        self.check()
        self.check(replaced(CHECK, "version", "3.0"))
        self.check(replaced(CHECK, "cmd", "bad"))  # logged, refused
        self.check(CHECK + [("guid", GUID)])  # duplicate: logged, refused
        core = GUID.strip("{}").encode()  # found in the clear, upper or lower case, braces encoded or not
        files = [p for p in os.listdir(self.dir) if p != "update.ini"]
        self.assertIn("pressglow.db", files)
        self.assertIn("requests.jsonl", files)
        for name in files:
            with open(os.path.join(self.dir, name), "rb") as f:
                data = f.read().lower()
            self.assertNotIn(core.lower(), data, name)

    def test_database_and_log_are_private_to_their_owner(self):
        self.feedback()
        for path in (self.db, self.log):
            self.assertEqual(os.stat(path).st_mode & 0o077, 0, path)


# ---------------------------------------------------------------------------
# Real sockets


def make_certificate(folder):
    """A throw-away self-signed certificate for localhost and 127.0.0.1; None when openssl is missing."""
    if not shutil.which("openssl"):
        return None
    cert, key = os.path.join(folder, "cert.pem"), os.path.join(folder, "key.pem")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                    "-nodes", "-days", "2", "-subj", "/CN=localhost",
                    "-addext", "subjectAltName=DNS:localhost,IP:127.0.0.1", "-keyout", key, "-out", cert],
                   check=True, capture_output=True)
    return cert, key


class RunningService:
    """The service (or another script with the same start-up lines) as a program; ports maps scheme to port."""

    def __init__(self, folder, args, listeners, script=SCRIPT):
        self.pidfile = os.path.join(folder, "service.pid")
        self.proc = subprocess.Popen([sys.executable, script, "--host", "127.0.0.1", "--pidfile", self.pidfile]
                                     + args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        self.ports = {}
        self.output = []
        deadline = time.monotonic() + 20
        with selectors.DefaultSelector() as selector:
            selector.register(self.proc.stdout, selectors.EVENT_READ)
            while len(self.ports) < listeners and time.monotonic() < deadline:
                if not selector.select(timeout=deadline - time.monotonic()):
                    continue
                line = self.proc.stdout.readline()
                if not line:
                    break
                self.output.append(line)
                match = re.fullmatch(r"listening on (https?)://127\.0\.0\.1:(\d+)\n", line)
                if match:
                    self.ports[match.group(1)] = int(match.group(2))
        while not os.path.exists(self.pidfile) and time.monotonic() < deadline and self.proc.poll() is None:
            time.sleep(0.02)
        if len(self.ports) < listeners or not os.path.exists(self.pidfile):
            self.stop()
            raise RuntimeError(f"service did not start: {self.output} {self.proc.stderr.read()}")

    def stop(self, signum=signal.SIGTERM):
        """Signals the service and returns its exit code, stdout and stderr."""
        if self.proc.poll() is None:
            self.proc.send_signal(signum)
        try:
            out, err = self.proc.communicate(timeout=20)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            out, err = self.proc.communicate()
        return self.proc.returncode, "".join(self.output) + out, err


def raw_request(port, data, read=True):
    """Sends bytes over a fresh connection; returns everything answered until the server closes."""
    with socket.create_connection(("127.0.0.1", port), timeout=10) as s:
        s.sendall(data)
        if not read:
            return b""
        chunks = []
        while chunk := s.recv(65536):
            chunks.append(chunk)
        return b"".join(chunks)


def http10_post(path, body, content_type=svc.FORM):
    """A request the way the program's plain-http variant writes it."""
    return (f"POST {path} HTTP/1.0\r\nHost: 127.0.0.1\r\nContent-Type: {content_type}\r\n"
            f"Content-Length: {len(body)}\r\n\r\n").encode("ascii") + body


class SocketTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp(prefix="pressglow-service-")
        cls.certificate = make_certificate(cls.dir)
        if cls.certificate is None:
            shutil.rmtree(cls.dir, True)
            raise unittest.SkipTest("openssl is not installed: cannot make a certificate for the https tests")
        cls.config = os.path.join(cls.dir, "update.ini")
        with open(cls.config, "w", encoding="utf-8") as f:
            f.write(CONFIG.format(important="Grüße"))
        cls.db = os.path.join(cls.dir, "pressglow.db")
        cls.log = os.path.join(cls.dir, "requests.jsonl")
        cert, key = cls.certificate
        cls.service = RunningService(cls.dir, ["--config", cls.config, "--db", cls.db, "--request-log", cls.log,
                                               "--http-port", "0", "--https-port", "0", "--cert", cert,
                                               "--key", key], listeners=2)

    @classmethod
    def tearDownClass(cls):
        cls.service.stop()
        shutil.rmtree(cls.dir, True)

    def test_http_1_0_update_check(self):
        answer = raw_request(self.service.ports["http"], http10_post(svc.CHECK_PATH, encode_form(CHECK)))
        head, _, body = answer.partition(b"\r\n\r\n")
        self.assertTrue(head.startswith(b"HTTP/1.0 200 OK\r\n"), head)
        self.assertIn(b"\r\nContent-Type: text/plain; charset=utf-8\r\n", head)
        self.assertEqual(body.decode("utf-8"), "<version>3.2</version>\n<url>https://www.zorvate.example/download/"
                                               "</url>\n\n<result>1</result>\n\n<important>Grüße</important>\n")

    def test_https_feedback(self):
        context = ssl.create_default_context(cafile=self.certificate[0])
        text = f"over https {time.time()}\r\nÜ😀"
        connection = http.client.HTTPSConnection("127.0.0.1", self.service.ports["https"], context=context,
                                                 timeout=10)
        try:
            connection.request("POST", svc.FEEDBACK_PATH, encode_form(replaced(FEEDBACK, "feedback", text)),
                               {"Content-Type": svc.FORM + "; charset=utf-8"})
            response = connection.getresponse()
            self.assertEqual((response.status, response.read()), (200, b"OK"))
        finally:
            connection.close()
        with sqlite3.connect(self.db) as db:
            self.assertEqual(db.execute("SELECT COUNT(*) FROM feedback WHERE feedback = ?", (text,)).fetchone()[0],
                             1)

    def test_bad_clients_do_not_stop_the_server(self):
        http_port, https_port = self.service.ports["http"], self.service.ports["https"]
        oversized = raw_request(http_port, http10_post(svc.FEEDBACK_PATH, b"x" * (svc.MAX_BODY + 1)))
        self.assertTrue(oversized.startswith(b"HTTP/1.0 400 "), oversized[:100])
        self.assertIn(b"400", raw_request(http_port, b"garbage\r\n\r\n"))  # answered the HTTP/0.9 way
        raw_request(http_port, http10_post(svc.FEEDBACK_PATH, b"cmd=feedback")[:-5], read=False)  # hangs up
        raw_request(https_port, http10_post(svc.FEEDBACK_PATH, b"cmd=feedback"))  # plain text to TLS
        with socket.create_connection(("127.0.0.1", https_port)):
            pass  # connects and leaves without a handshake
        answer = raw_request(http_port, http10_post(svc.CHECK_PATH, encode_form(CHECK)))
        self.assertTrue(answer.startswith(b"HTTP/1.0 200 OK"), answer[:100])


class LifecycleTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="pressglow-service-")
        self.addCleanup(shutil.rmtree, self.dir, True)
        self.config = os.path.join(self.dir, "update.ini")
        with open(self.config, "w", encoding="utf-8") as f:
            f.write(CONFIG.format(important=""))
        self.db = os.path.join(self.dir, "pressglow.db")

    def test_stops_cleanly_on_sigterm_and_sigint(self):
        for signum in (signal.SIGTERM, signal.SIGINT):
            with self.subTest(signal=signum.name):
                service = RunningService(self.dir, ["--config", self.config, "--db", self.db, "--http-port", "0"],
                                         listeners=1)
                self.addCleanup(service.stop)  # when a check below fails
                answer = raw_request(service.ports["http"], http10_post(svc.CHECK_PATH, encode_form(CHECK)))
                self.assertTrue(answer.startswith(b"HTTP/1.0 200 OK"))
                code, out, err = service.stop(signum)
                self.assertEqual(code, 0, err)
                self.assertTrue(out.endswith("stopped\n"), out)
                self.assertFalse(os.path.exists(service.pidfile))
                self.assertNotIn("Traceback", err)

    def test_command_line_errors(self):
        cases = [
            ("no listener", []),
            ("https without a certificate", ["--https-port", "0"]),
            ("certificate without https", ["--http-port", "0", "--cert", "c.pem", "--key", "k.pem"]),
            ("bad port", ["--http-port", "70000"]),
            ("negative delay", ["--http-port", "0", "--delay", "-1"]),
            ("infinite delay", ["--http-port", "0", "--delay", "inf"]),
        ]
        for label, args in cases:
            with self.subTest(label):
                with mock.patch("sys.stderr", io.StringIO()), self.assertRaises(SystemExit) as stop:
                    svc.main(["--config", self.config, "--db", self.db] + args)
                self.assertEqual(stop.exception.code, 2)

    def test_port_in_use_fails_at_start(self):
        with socket.socket() as taken:
            taken.bind(("127.0.0.1", 0))
            taken.listen()
            port = taken.getsockname()[1]
            result = subprocess.run([sys.executable, SCRIPT, "--config", self.config, "--db", self.db,
                                     "--http-port", str(port)], capture_output=True, text=True, timeout=20)
        self.assertEqual(result.returncode, 1)
        self.assertIn("cannot listen", result.stderr)


if __name__ == "__main__":
    unittest.main()
