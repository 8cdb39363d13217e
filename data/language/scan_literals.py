#!/usr/bin/env python3
"""Find user-visible texts in the window code that bypass the language texts.

A text is user-visible when a string literal with a word in it (two letters in a row) is handed to
a call that shows text: a caption, tooltip, title, placeholder, tab, menu item, message box, status
bar, file-dialog filter, or a widget built with a caption. Such a text must come from the language
files (GetLangText with an id of your block, see data/README.md) so that it reads in every language.

The few texts that are the same in every language (the product's name and version, texts shown
before any language file is loaded) are listed in literal_allowlist.txt beside this file, one
"path | text | why" a line; a listed text is allowed in that file only, or in every file for the
path "*".

Usage: python3 scan_literals.py [file ...]   (default: every .cpp and .h under src/ui)
"""

import glob
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
ALLOWLIST = os.path.join(HERE, "literal_allowlist.txt")

# Calls and constructors whose text argument a user reads.
SINKS = (
    r"setText|setToolTip|setWindowTitle|setPlaceholderText|setStatusTip|setWhatsThis|setTitle|"
    r"setTabText|addTab|insertTab|addItem|addItems|insertItem|addAction|addMenu|setHeaderLabels|"
    r"setHorizontalHeaderLabels|setAccessibleName|setAccessibleDescription|setNameFilter|setLabelText|"
    r"setInformativeText|setDetailedText|setSpecialValueText|setSuffix|setPrefix|setCaption|"
    r"showMessage|ShowInfo|ShowWarning|ShowError|ShowPlainMessage|AskYesNo|AskYesNoCancel|"
    r"ShowStatusText|SetStatusText|ShowWaitForm|chooseOpenFile|chooseSaveFile|getOpenFileName|"
    r"getSaveFileName|information|warning|critical|question|"
    r"QLabel|QPushButton|QToolButton|QCheckBox|QRadioButton|QGroupBox|QAction|QMenu|LinkLabel"
)
SINK_CALL = re.compile(r"\b(%s)\s*[({]" % SINKS)
LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
# Calls whose texts are keys that only the program reads (a setting's name and section), even when
# the call stands inside the argument of a sink.
KEY_CALL = re.compile(r"\b(?:Read|Write)Setting\w*\s*\(")
WORD = re.compile(r"[A-Za-z]{2}")


def load_allowlist():
    allowed = set()
    if not os.path.exists(ALLOWLIST):
        return allowed
    for line in open(ALLOWLIST, encoding="utf-8"):
        line = line.strip()
        if not line or line.startswith("#"):
            continue
        parts = [p.strip() for p in line.split("|")]
        if len(parts) >= 3 and parts[2]:
            allowed.add((parts[0], parts[1]))
    return allowed


def strip_comments(text):
    """Blanks out comments and character literals, keeping line numbers and string literals."""
    out = []
    i = 0
    n = len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif c == '"':
            m = LITERAL.match(text, i)
            j = m.end() if m else i + 1
            out.append(text[i:j])
            i = j
        elif c == "'":
            m = re.compile(r"'(?:[^'\\\n]|\\.)*'").match(text, i)
            j = m.end() if m else i + 1
            out.append(" " * (j - i))
            i = j
        else:
            out.append(c)
            i += 1
    return "".join(out)


def statements(text):
    """Yields (start offset, text) of each statement: the code between ';', '{' and '}'."""
    start = 0
    i = 0
    while i < len(text):
        c = text[i]
        if c == '"':
            m = LITERAL.match(text, i)
            i = m.end() if m else i + 1
            continue
        if c in ";{}":
            yield start, text[start:i]
            start = i + 1
        i += 1
    yield start, text[start:]


def key_spans(code):
    """The (start, end) offsets of the arguments of every settings call in a statement."""
    spans = []
    for m in KEY_CALL.finditer(code):
        depth = 0
        for i in range(m.end() - 1, len(code)):
            if code[i] == "(":
                depth += 1
            elif code[i] == ")":
                depth -= 1
                if depth == 0:
                    spans.append((m.end(), i))
                    break
    return spans


def scan_file(path, allowed):
    rel = os.path.relpath(path, ROOT).replace(os.sep, "/")
    with open(path, encoding="utf-8") as source:
        text = strip_comments(source.read())
    problems = []
    for start, statement in statements(text):
        # Sinks are looked for in the code only, not inside texts (style sheets name widget classes).
        code = LITERAL.sub(lambda m: '"' + " " * (len(m.group(0)) - 2) + '"', statement)
        sink = SINK_CALL.search(code)
        if not sink:
            continue
        keys = key_spans(code)
        for m in LITERAL.finditer(statement, sink.start()):
            literal = m.group(1)
            if any(start_key <= m.start() < end_key for start_key, end_key in keys):
                continue
            # File patterns of a dialog filter ("*.fdb") are no words.
            if not WORD.search(re.sub(r"\*\.\w+", "", literal)):
                continue
            if (rel, literal) in allowed or ("*", literal) in allowed:
                continue
            # Names that only the code reads (object names, icon names, column names) are single words
            # in lower or camel case, or in capitals; a user reads words with blanks or capitals.
            if re.fullmatch(r"[a-z][A-Za-z0-9_\-./:]*|[A-Z_][A-Z0-9_]*", literal):
                continue
            line = text.count("\n", 0, start + m.start()) + 1
            problems.append("%s:%d: user-visible text \"%s\" bypasses the language texts. Use GetLangText "
                            "with an id of your block (data/README.md), or, if it reads the same in every "
                            "language, add the line \"%s | %s | <why>\" to data/language/literal_allowlist.txt"
                            % (rel, line, literal, rel, literal))
    return problems


def scan(files=None):
    allowed = load_allowlist()
    if not files:
        files = sorted(glob.glob(os.path.join(ROOT, "src", "ui", "**", "*.cpp"), recursive=True) +
                       glob.glob(os.path.join(ROOT, "src", "ui", "**", "*.h"), recursive=True))
    problems = []
    for path in files:
        problems += scan_file(path, allowed)
    return problems


def main():
    problems = scan(sys.argv[1:])
    for p in problems:
        print(p)
    print("%d user-visible literal(s) outside the language texts" % len(problems))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
