#!/usr/bin/python3
"""Checks of the demo generator that loading the SQL cannot show: the same
output on every run, demo passwords that really match their hashes, and an
announcement that survives the program's one-byte-per-character read.
Run: /usr/bin/python3 db/demo/test_generate.py"""

import contextlib
import io
import pathlib
import random
import sys
import unittest
import warnings

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import generate  # noqa: E402
import rtf  # noqa: E402

with warnings.catch_warnings():
    warnings.simplefilter("ignore", DeprecationWarning)
    import crypt  # noqa: E402


def run_generator():
    out = io.StringIO()
    with contextlib.redirect_stdout(out):
        generate.main()
    return out.getvalue()


class GeneratorTest(unittest.TestCase):
    def test_same_output_on_every_run(self):
        self.assertEqual(run_generator(), run_generator())

    def test_demo_passwords_match_their_hashes(self):
        users, _ = generate.experts(random.Random(generate.SEED), generate.subject_ids())
        for (login, password, *_), user in zip(generate.EXPERTS, users):
            with self.subTest(login=login):
                stored = user[2]
                self.assertRegex(stored, r"^\$2a\$10\$[./A-Za-z0-9]{53}$")
                self.assertEqual(crypt.crypt(password, stored), stored)
                self.assertNotEqual(crypt.crypt(password + "x", stored), stored)

    def test_profile_rows(self):
        sql = run_generator()
        additional = sql[sql.index("INSERT INTO `kes_users5add`"):]
        additional = additional[:additional.index(";\n")]
        self.assertEqual(additional.count("\n ("), 1)  # the demo expert only
        self.assertIn("\n (1,1,", additional)
        self.assertGreaterEqual(len(generate.subject_ids()), 20)  # the subject list scrolls

    def test_announcement_is_ascii_rtf(self):
        body = generate.announcement()
        self.assertTrue(body.isascii())
        self.assertTrue(body.startswith("{\\rtf1\\ansi\\ansicpg1251"))
        self.assertEqual(body.count("{"), body.count("}"))


class EscapeTest(unittest.TestCase):
    def test_escapes(self):
        cases = [
            ("plain ASCII", "Tab 1", "Tab 1"),
            ("RTF specials", "a\\b{c}", "a\\\\b\\{c\\}"),
            ("Cyrillic", "Жё", "\\'c6\\'b8"),
            ("cp1251 punctuation", "«№»", "\\'ab\\'b9\\'bb"),
            ("outside cp1251", "é", "\\u233?"),
            ("signed 16-bit", "\uffe0", "\\u-32?"),
            ("beyond the BMP", "\U0001F600", "\\u-10179?\\u-8704?"),
            ("empty", "", ""),
        ]
        for name, text, expected in cases:
            with self.subTest(name):
                self.assertEqual(rtf.escape(text), expected)


if __name__ == "__main__":
    unittest.main()
