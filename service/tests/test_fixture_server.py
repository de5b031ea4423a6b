"""Tests of tests/online/fixture_server.py, the test-only server behind the Win32 HTTP client tests: if it answers
wrongly, those tests would blame the client."""

import os
import shutil
import signal
import socket
import ssl
import tempfile
import threading
import time
import unittest

import test_service as helpers

FIXTURE = os.path.join(os.path.dirname(helpers.SERVICE_DIR), "tests", "online", "fixture_server.py")


def get(port, path, method="GET", body=b"", headers="", version="HTTP/1.0"):
    """Returns (status, headers dict with lower-case names, body) of one request."""
    request = (f"{method} {path} {version}\r\nHost: 127.0.0.1\r\n{headers}Content-Length: {len(body)}\r\n"
               "Connection: close\r\n\r\n").encode("latin-1") + body
    answer = helpers.raw_request(port, request)
    head, _, content = answer.partition(b"\r\n\r\n")
    lines = head.decode("latin-1").split("\r\n")
    fields = dict(line.split(": ", 1) for line in lines[1:])
    return int(lines[0].split()[1]), {k.lower(): v for k, v in fields.items()}, content


class FixtureServerTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp(prefix="pressglow-fixture-")
        cls.certificate = helpers.make_certificate(cls.dir)
        args = ["--http-port", "0"]
        if cls.certificate:
            args += ["--https-port", "0", "--cert", cls.certificate[0], "--key", cls.certificate[1]]
        cls.server = helpers.RunningService(cls.dir, args, 2 if cls.certificate else 1, script=FIXTURE)
        cls.port = cls.server.ports["http"]

    @classmethod
    def tearDownClass(cls):
        code, _, err = cls.server.stop(signal.SIGTERM)
        shutil.rmtree(cls.dir, True)
        assert code == 0, err

    def test_status(self):
        for code in (200, 204, 301, 404, 500, 503):
            with self.subTest(code=code):
                status, headers, body = get(self.port, f"/status/{code}", method="POST", body=b"x=1")
                self.assertEqual(status, code)
                self.assertEqual(headers["content-type"], "text/plain; charset=utf-8")
                self.assertEqual(body, b"" if code == 204 else f"status {code}".encode())

    def test_charsets(self):
        cases = [("utf-8", "utf-8"), ("iso-8859-15", "iso-8859-15"), ("windows-1252", "cp1252"),
                 ("utf-16le", "utf-16-le")]
        for name, codec in cases:
            with self.subTest(name):
                status, headers, body = get(self.port, f"/charset/{name}")
                self.assertEqual((status, headers["content-type"]), (200, f"text/plain; charset={name}"))
                self.assertEqual(body, "Grüße €".encode(codec))
        status, headers, body = get(self.port, "/charset/none")
        self.assertEqual((status, headers["content-type"], body), (200, "text/plain", "Grüße €".encode()))
        self.assertEqual(get(self.port, "/charset/no-such-charset")[0], 400)
        self.assertEqual(get(self.port, "/charset/iso-8859-1")[0], 400, "has no euro sign")

    def test_echo_returns_the_body_and_the_request_line(self):
        body = bytes(range(256)) * 3
        status, headers, content = get(self.port, "/echo", method="POST", body=body,
                                       headers="Content-Type: application/x-www-form-urlencoded\r\n")
        self.assertEqual((status, content), (200, body))
        self.assertEqual(headers["x-request-line"], "POST /echo HTTP/1.0")
        self.assertEqual(headers["x-content-type"], "application/x-www-form-urlencoded")
        chunked = (b"POST /echo HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n"
                   b"3\r\nabc\r\n2\r\nde\r\n0\r\n\r\n")
        self.assertTrue(helpers.raw_request(self.port, chunked).endswith(b"\r\n\r\nabcde"))
        status, _, content = get(self.port, "/request", method="POST", body=b"a=b",
                                 headers="Content-Type: text/plain\r\n")
        self.assertEqual((status, content), (200, b"POST /request HTTP/1.0\ntext/plain\na=b"))

    def test_big(self):
        status, headers, body = get(self.port, "/big/300000")
        self.assertEqual((status, headers["content-length"], body), (200, "300000", b"a" * 300000))

    def test_unknown_paths(self):
        for path in ("/", "/nothing", "/status/abc", "/status/99", "/slow/-1", "/echo/x", "/big/"):
            with self.subTest(path):
                self.assertEqual(get(self.port, path)[0], 404)

    def test_slow_request_does_not_block_others(self):
        results = {}
        slow = threading.Thread(target=lambda: results.setdefault("slow", get(self.port, "/slow/1500")))
        start = time.monotonic()
        slow.start()
        time.sleep(0.1)
        self.assertEqual(get(self.port, "/status/200")[0], 200)
        self.assertLess(time.monotonic() - start, 1.2)
        slow.join(10)
        self.assertEqual(results["slow"][2], b"slow")
        self.assertGreaterEqual(time.monotonic() - start, 1.5)

    def test_https(self):
        if not self.certificate:
            self.skipTest("openssl is not installed: no certificate for https")
        context = ssl.create_default_context(cafile=self.certificate[0])
        with socket.create_connection(("127.0.0.1", self.server.ports["https"]), timeout=10) as raw:
            with context.wrap_socket(raw, server_hostname="localhost") as s:
                s.sendall(b"POST /echo HTTP/1.0\r\nContent-Length: 2\r\n\r\nhi")
                answer = b""
                while chunk := s.recv(65536):
                    answer += chunk
        self.assertTrue(answer.startswith(b"HTTP/1.0 200 "))
        self.assertTrue(answer.endswith(b"\r\n\r\nhi"))


if __name__ == "__main__":
    unittest.main()
