#!/usr/bin/python3
"""The demo's documents and web server: every material the demo data
publishes exists as a well-formed PDF under its stored name, and the server
hands it out for the address the program builds (base, backslash, name).
Run: /usr/bin/python3 tests/materials/test_demo_documents.py"""

import pathlib
import re
import socket
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.parse
import urllib.request

DEMO = pathlib.Path(__file__).resolve().parents[2] / "db" / "demo"
sys.path.insert(0, str(DEMO))
import documents  # noqa: E402
import generate  # noqa: E402


def check_pdf(test, data):
    """Header, trailer and every cross-reference offset point where they should."""
    test.assertTrue(data.startswith(b"%PDF-1."))
    test.assertTrue(data.rstrip().endswith(b"%%EOF"))
    start = int(re.search(rb"startxref\n(\d+)\n", data).group(1))
    test.assertTrue(data[start:].startswith(b"xref\n"))
    offsets = re.findall(rb"(\d{10}) 00000 n ", data[start:])
    test.assertGreater(len(offsets), 0)
    for number, offset in enumerate(offsets, start=1):
        test.assertTrue(data[int(offset):].startswith(b"%d 0 obj\n" % number), number)
    length = int(re.search(rb"/Length (\d+) >>\nstream\n", data).group(1))
    stream = data.split(b"stream\n", 1)[1]
    test.assertEqual(stream[length:length + 10], b"\nendstream")


class DocumentsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        cls.root = pathlib.Path(cls.folder.name)
        documents.write(cls.root)

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def test_every_published_material_is_a_pdf(self):
        names = [row[3] for row in generate.materials(generate.subject_ids())]
        self.assertTrue(any(" " in n and re.search("[а-яА-Я]", n) for n in names))
        for name in names:
            with self.subTest(name):
                check_pdf(self, (self.root / "MethodologyMaterials" / name).read_bytes())

    def test_manual_and_help_pages(self):
        check_pdf(self, (self.root / "help11v3" / "help11v3.pdf").read_bytes())
        page = (self.root / "help11v3" / "index.htm").read_text(encoding="utf-8")
        self.assertIn('href="help11v3.pdf"', page)

    def test_title_keeps_any_letters(self):
        self.assertEqual(documents.pdf_unicode("Жё"), "<FEFF04160451>")

    def test_server_hands_out_the_material_address(self):
        with socket.socket() as s:
            s.bind(("127.0.0.1", 0))
            port = s.getsockname()[1]
        server = subprocess.Popen([sys.executable, str(DEMO / "serve.py"), str(port), str(self.root)],
                                  stderr=subprocess.DEVNULL)
        try:
            for _ in range(100):
                try:
                    socket.create_connection(("127.0.0.1", port), timeout=1).close()
                    break
                except OSError:
                    time.sleep(0.05)
            name = generate.materials(generate.subject_ids())[0][3]
            # the program's address on the wire: the backslash and the name encoded
            url = f"http://127.0.0.1:{port}/MethodologyMaterials%5C{urllib.parse.quote(name)}"
            with urllib.request.urlopen(url, timeout=5) as answer:
                self.assertEqual(answer.headers["Content-Type"], "application/pdf")
                self.assertEqual(answer.read(), (self.root / "MethodologyMaterials" / name).read_bytes())
            with self.assertRaises(urllib.error.HTTPError):
                urllib.request.urlopen(f"http://127.0.0.1:{port}/MethodologyMaterials%5Cnone.pdf", timeout=5)
        finally:
            server.terminate()
            server.wait()


if __name__ == "__main__":
    unittest.main()
