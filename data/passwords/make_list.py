#!/usr/bin/python3
"""Build common-passwords.txt, the list of common passwords that the entry
editor warns about and the password generator avoids.

Source: the "passwords" frequency list of zxcvbn (MIT licence), as shipped by
the Debian package python3-zxcvbn. That list is ordered from the most to the
least frequent password.

Rules:
  - an entry is 1 to 13 characters long, every character printable ASCII
    without the blank (0x21 to 0x7E); the source holds no blanks anyway;
  - the most frequent entries passing that rule are taken, in frequency
    order, until the list holds COUNT entries;
  - a few short, well-known passwords that zxcvbn leaves out of its list
    (it finds repeats and sequences by pattern instead) are always included
    (REQUIRED), and count towards COUNT;
  - the result is unique, sorted in ascending byte order, one entry per line,
    lines ending in LF.

The program compares passwords with this list without regard to letter case;
every source entry is in lower case, so no two lines differ only in case.

Usage: /usr/bin/python3 make_list.py [output file]
(default: common-passwords.txt beside this script)
"""

import os
import sys

COUNT = 3157
MAX_LENGTH = 13
REQUIRED = ["000000", "007", "1111", "password", "zxcvbnm", "zzz"]


def load_source():
    try:
        from zxcvbn.frequency_lists import FREQUENCY_LISTS
    except ImportError:
        # Another python3 may come first on the PATH; use Debian's packages.
        sys.path.append("/usr/lib/python3/dist-packages")
        from zxcvbn.frequency_lists import FREQUENCY_LISTS
    words = FREQUENCY_LISTS["passwords"]
    if isinstance(words, str):  # older releases keep one comma-separated text
        words = words.split(",")
    return words


def acceptable(word):
    return 1 <= len(word) <= MAX_LENGTH and all(0x21 <= ord(c) <= 0x7E for c in word)


def build(words):
    chosen = set(w for w in REQUIRED if acceptable(w))
    if len(chosen) != len(REQUIRED):
        raise SystemExit("a required entry breaks the rules")
    for word in words:
        if len(chosen) >= COUNT:
            break
        if acceptable(word):
            chosen.add(word.lower())
    if len(chosen) != COUNT:
        raise SystemExit("source too short: %d entries" % len(chosen))
    return sorted(chosen, key=lambda w: w.encode("ascii"))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    target = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "common-passwords.txt")
    entries = build(load_source())
    with open(target, "w", encoding="ascii", newline="\n") as out:
        for entry in entries:
            out.write(entry + "\n")
    print("%s: %d entries" % (target, len(entries)))


if __name__ == "__main__":
    main()
