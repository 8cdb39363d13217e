#!/usr/bin/env python3
"""Check the language files in this folder.

Every *.dat file must
  - start with a UTF-8 byte-order mark and be valid UTF-8,
  - end every line with CR LF (no bare CR or LF),
  - have exactly 1000 lines: line 0 is the header "Language | Translator",
    line n (1..999) is "NNNN=text" with NNNN the four-digit id n,
  - have a non-empty text for every id in use, and "(unused)" for the
    ids that the program never reads. Ids from 236 on are our own additions,
    handed out in blocks; an id of a block not yet taken reads "(unused)" and
    is unused in every file alike.
Across files, every id must hold the same number of "%s" placeholders as in
english.dat, and no other "%" sequence.

Run without arguments, it also looks through the window code for user-visible texts that bypass
the language files (scan_literals.py).

Usage: python3 check_language.py [file.dat ...]   (default: all *.dat here, and the window code)
Exit status 0 when everything is fine, 1 otherwise.
"""

import glob
import os
import re
import sys

LINES = 1000
FIRST_ADDED = 236
UNUSED = {3, 39, 48, 51, 63, 67, 68, 104, 105, 106, 107, 118, 121, 123, 195, 230} | set(range(143, 157))
BOM = b"\xef\xbb\xbf"


def read(path, errors):
    data = open(path, "rb").read()
    name = os.path.basename(path)
    if not data.startswith(BOM):
        errors.append("%s: no UTF-8 byte-order mark" % name)
    else:
        data = data[len(BOM):]
    try:
        text = data.decode("utf-8")
    except UnicodeDecodeError as e:
        errors.append("%s: not UTF-8 (%s)" % (name, e))
        return None
    if not text.endswith("\r\n"):
        errors.append("%s: last line does not end with CR LF" % name)
    lines = text.split("\r\n")
    if lines and lines[-1] == "":
        lines.pop()
    for i, line in enumerate(lines):
        if "\r" in line or "\n" in line:
            errors.append("%s: line %d has a bare CR or LF" % (name, i))
    if len(lines) != LINES:
        errors.append("%s: %d lines, expected %d" % (name, len(lines), LINES))
    header = lines[0] if lines else ""
    if header.count("|") < 1 or not header.split("|", 1)[0].strip() or not header.split("|", 1)[1].strip():
        errors.append("%s: header %r is not 'Language | Translator'" % (name, header))
    texts = {}
    for n, line in enumerate(lines[1:], start=1):
        prefix = "%04d=" % n
        if not line.startswith(prefix):
            errors.append("%s: line %d does not start with %r" % (name, n, prefix))
            continue
        t = line[5:].strip()
        if n >= FIRST_ADDED and t == "(unused)":
            pass
        elif n in UNUSED:
            if t != "(unused)":
                errors.append("%s: unused id %d holds %r" % (name, n, t))
        elif not t:
            errors.append("%s: id %d is empty" % (name, n))
        if line[5:] != t:
            errors.append("%s: id %d has blanks around its text" % (name, n))
        texts[n] = t
    return texts


def placeholders(text):
    return len(re.findall(r"%s", text, re.IGNORECASE))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    files = sys.argv[1:] or sorted(glob.glob(os.path.join(here, "*.dat")))
    errors = []
    all_texts = {os.path.basename(f): read(f, errors) for f in files}
    reference = all_texts.get("english.dat")
    if reference is None:
        english = os.path.join(here, "english.dat")
        reference = read(english, errors) if os.path.exists(english) else None
    if reference is None:
        errors.append("english.dat missing or unreadable")
    else:
        for name, texts in all_texts.items():
            if texts is None:
                continue
            for n, t in texts.items():
                if n not in reference:
                    continue
                if (t == "(unused)") != (reference[n] == "(unused)"):
                    errors.append("%s: id %d is used in one of it and english.dat only" % (name, n))
                if placeholders(t) != placeholders(reference[n]):
                    errors.append("%s: id %d has %d %%s, english.dat %d"
                                  % (name, n, placeholders(t), placeholders(reference[n])))
                if re.search(r"%(?![sS])", t):
                    errors.append("%s: id %d has a stray %%" % (name, n))
    if not sys.argv[1:]:
        sys.path.insert(0, here)
        import scan_literals
        errors += scan_literals.scan()
    for e in errors:
        print(e)
    print("%d file(s) checked, %d problem(s)" % (len(files), len(errors)))
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
