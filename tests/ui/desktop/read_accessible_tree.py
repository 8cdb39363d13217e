#!/usr/bin/python3
"""Reads the accessible tree of a running program as a screen reader does, through AT-SPI.

Argument: the program's accessible name (its application name). Prints one line per object,
"role<TAB>name", depth first. Ends with status 2 when no such program shows up within the time.
"""
import sys
import time

import pyatspi

wanted = sys.argv[1]
deadline = time.monotonic() + 60


def find_application():
    while time.monotonic() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == wanted:
                return app
        time.sleep(0.5)
    return None


def walk(node, depth, out):
    if node is None or depth > 60 or len(out) > 20000:
        return
    try:
        out.append("%s\t%s" % (node.getRoleName(), (node.name or "").replace("\n", " ")))
        for i in range(node.childCount):
            walk(node.getChildAtIndex(i), depth + 1, out)
    except Exception as error:  # an object that went away while we read
        out.append("error\t%s" % error)


app = find_application()
if app is None:
    sys.exit(2)
lines = []
walk(app, 0, lines)
print("\n".join(lines))
