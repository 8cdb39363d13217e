#!/usr/bin/env python3
"""Cases of scan_literals.py: what it reports, where, and what it leaves alone."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import scan_literals  # noqa: E402

CODE = r'''
void Form::build()
{
    // setText(QStringLiteral("In a comment"));
    title->setText(QStringLiteral("Open Database"));
    box->setStyleSheet(QStringLiteral("#Panel QToolButton { color: red; }"));
    label->setObjectName(QStringLiteral("lTitle"));
    label->setText(list->text(row, QStringLiteral("USERNAME_CALC")));
    auto* ok = new QPushButton(
        QStringLiteral("Tech Support..."),
        this);
    ShowInfo(GetLangText(12) + QStringLiteral(": "));
    chooseOpenFile(GetLangText(98), folder, GetLangText(544) + QStringLiteral(" (*.fdb)"));
    setWindowTitle(QStringLiteral("Trelvani"));
    edit->setPlaceholderText(ReadSettingStr(QStringLiteral("DB Password"), QStringLiteral("Options")).isEmpty()
                             ? QString() : QStringLiteral("Saved Password"));
}
'''


class ScanLiterals(unittest.TestCase):
    def scan(self, code, allowed=frozenset()):
        with tempfile.NamedTemporaryFile("w", suffix=".cpp", delete=False) as f:
            f.write(code)
        try:
            return scan_literals.scan_file(f.name, set(allowed))
        finally:
            os.unlink(f.name)

    def test_reports_each_text_with_its_file_and_line(self):
        problems = self.scan(CODE)
        # A setting's name and section inside a shown text's argument are keys, not texts.
        self.assertEqual(len(problems), 4, problems)
        lines = [p.split(": user-visible")[0].rsplit(":", 1)[1] for p in problems]
        self.assertEqual(lines, ["5", "10", "14", "16"])
        self.assertIn('"Saved Password"', problems[3])
        self.assertIn('"Open Database"', problems[0])
        self.assertIn("literal_allowlist.txt", problems[0])

    def test_allow_list_by_file_or_for_every_file(self):
        problems = self.scan(CODE, {("*", "Trelvani")})
        self.assertEqual(len(problems), 3, problems)


if __name__ == "__main__":
    unittest.main()
