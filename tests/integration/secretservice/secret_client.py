#!/usr/bin/python3
"""A keyring client over python3-secretstorage, for the tests of the keyring service.

secret_client.py dh|plain store LABEL SECRET NAME=VALUE...   prints the item path (SECRET - : stdin)
secret_client.py dh|plain lookup NAME=VALUE...               prints the first item's secret
secret_client.py dh|plain search NAME=VALUE...               prints one label per item found
secret_client.py dh|plain attributes NAME=VALUE...           prints each found item's attributes
secret_client.py dh|plain delete NAME=VALUE...               deletes the items found
Errors go to stderr with the D-Bus error name; the exit status is then 1.
"""
import sys

import secretstorage
from secretstorage.dhcrypto import Session
from secretstorage.util import DBusAddressWrapper


def main(argv):
    mode, command, rest = argv[1], argv[2], argv[3:]
    connection = secretstorage.dbus_init()
    session = None
    if mode == "plain":
        service = DBusAddressWrapper("/org/freedesktop/secrets", "org.freedesktop.Secret.Service", connection)
        _, path = service.call("OpenSession", "sv", "plain", ("s", ""))
        session = Session()
        session.object_path = path
        session.encrypted = False
    collection = secretstorage.get_default_collection(connection, session)
    if command == "store":
        label, secret, pairs = rest[0], rest[1], rest[2:]
        if secret == "-":
            secret = sys.stdin.read()
        attributes = dict(pair.split("=", 1) for pair in pairs)
        item = collection.create_item(label, attributes, secret.encode("utf-8"), replace=True)
        print(item.item_path)
        return 0
    attributes = dict(pair.split("=", 1) for pair in rest)
    items = list(collection.search_items(attributes))
    if command == "lookup":
        if not items:
            return 2
        if items[0].is_locked():
            items[0].unlock()
        sys.stdout.write(items[0].get_secret().decode("utf-8"))
        return 0
    if command == "search":
        for item in items:
            print(item.get_label())
        return 0
    if command == "attributes":
        for item in items:
            print(" ".join("%s=%s" % pair for pair in sorted(item.get_attributes().items())))
        return 0
    if command == "delete":
        for item in items:
            item.delete()
        return 0
    return 3


if __name__ == "__main__":
    try:
        sys.exit(main(sys.argv))
    except Exception as error:
        cause = error.__cause__ or error
        sys.stderr.write("%s %s\n" % (getattr(cause, "name", type(cause).__name__), error))
        sys.exit(1)
