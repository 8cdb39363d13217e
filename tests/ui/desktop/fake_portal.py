#!/usr/bin/python3
"""A stand-in for the desktop portal's Settings interface, served on a test's private bus.

Arguments: the bus address, the first color-scheme (0 no preference, 1 dark, 2 light), and "old" for
a portal before version 2 (Read only, the value wrapped in one more variant). Each line "set N" on
standard input changes the scheme and announces it with SettingChanged; "ready" and "changed" on
standard output tell the test when it may go on.
"""
import sys

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

PATH = "/org/freedesktop/portal/desktop"
INTERFACE = "org.freedesktop.portal.Settings"
APPEARANCE = "org.freedesktop.appearance"
READ_ONE = """
    <method name="ReadOne">
      <arg type="s" name="namespace" direction="in"/>
      <arg type="s" name="key" direction="in"/>
      <arg type="v" name="value" direction="out"/>
    </method>"""
XML = """<node><interface name="%s">%s
    <method name="Read">
      <arg type="s" name="namespace" direction="in"/>
      <arg type="s" name="key" direction="in"/>
      <arg type="v" name="value" direction="out"/>
    </method>
    <signal name="SettingChanged">
      <arg type="s" name="namespace"/>
      <arg type="s" name="key"/>
      <arg type="v" name="value"/>
    </signal>
  </interface></node>"""

address, scheme, old = sys.argv[1], int(sys.argv[2]), len(sys.argv) > 3 and sys.argv[3] == "old"
state = {"scheme": scheme}
loop = GLib.MainLoop()


def on_call(connection, sender, path, interface, method, parameters, invocation):
    namespace, key = parameters.unpack()
    if namespace != APPEARANCE or key != "color-scheme":
        invocation.return_dbus_error("org.freedesktop.portal.Error.NotFound", "Requested setting not found")
        return
    value = GLib.Variant("u", state["scheme"])
    if method == "Read":
        value = GLib.Variant("v", value)
    invocation.return_value(GLib.Variant("(v)", (value,)))


def on_stdin(channel, condition):
    line = sys.stdin.readline()
    if not line:
        loop.quit()
        return False
    words = line.split()
    if len(words) == 2 and words[0] == "set":
        state["scheme"] = int(words[1])
        connection.emit_signal(None, PATH, INTERFACE, "SettingChanged",
                               GLib.Variant("(ssv)", (APPEARANCE, "color-scheme", GLib.Variant("u", state["scheme"]))))
        connection.flush_sync(None)
        print("changed", flush=True)
    return True


def on_name(connection, name):
    print("ready", flush=True)


connection = Gio.DBusConnection.new_for_address_sync(
    address,
    Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
    None, None)
node = Gio.DBusNodeInfo.new_for_xml(XML % (INTERFACE, "" if old else READ_ONE))
connection.register_object(PATH, node.interfaces[0], on_call, None, None)
Gio.bus_own_name_on_connection(connection, "org.freedesktop.portal.Desktop", Gio.BusNameOwnerFlags.NONE,
                               on_name, None)
GLib.io_add_watch(GLib.IOChannel.unix_new(sys.stdin.fileno()), GLib.PRIORITY_DEFAULT, GLib.IO_IN | GLib.IO_HUP,
                  on_stdin)
loop.run()
