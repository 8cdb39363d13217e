#!/usr/bin/python3
"""A browser extension's side of the protocol, written for the tests with PyNaCl.

Drives trelvani-proxy (given as the first argument) through the steps the window test expects and
prints one JSON object with what it saw. Every answer's nonce is checked to be the request's plus one.
"""
import base64
import json
import os
import socket
import struct
import subprocess
import sys

from nacl.public import Box, PrivateKey, PublicKey
from nacl.utils import random


def b64(data):
    return base64.b64encode(data).decode()


def unb64(text):
    return base64.b64decode(text)


def incremented(nonce):
    value = (int.from_bytes(nonce, "little") + 1) % (1 << 192)
    return value.to_bytes(24, "little")


class Client:
    def __init__(self, proxy):
        self.proc = subprocess.Popen([proxy], stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        self.key = PrivateKey.generate()
        self.id_key = PrivateKey.generate()
        self.client_id = b64(random(24))
        self.box = None
        self.id = None
        self.received = b""

    def write_frame(self, data):
        self.proc.stdin.write(struct.pack("=I", len(data)) + data)
        self.proc.stdin.flush()

    def read_frame(self):
        head = self.proc.stdout.read(4)
        if len(head) < 4:
            raise EOFError("proxy ended")
        (length,) = struct.unpack("=I", head)
        data = self.proc.stdout.read(length)
        self.received += data
        return json.loads(data)

    def raw(self, data):
        self.write_frame(data)
        return self.read_frame()

    def exchange_keys(self):
        nonce = random(24)
        answer = self.raw(json.dumps({"action": "change-public-keys", "publicKey": b64(bytes(self.key.public_key)),
                                      "nonce": b64(nonce), "clientID": self.client_id}).encode())
        assert unb64(answer["nonce"]) == incremented(nonce), answer
        self.box = Box(self.key, PublicKey(unb64(answer["publicKey"])))
        return answer

    def envelope(self, message, nonce):
        sealed = self.box.encrypt(json.dumps(message).encode(), nonce).ciphertext
        return json.dumps({"action": message["action"], "message": b64(sealed), "nonce": b64(nonce),
                           "clientID": self.client_id}).encode()

    def open(self, answer, nonce):
        if "message" not in answer:
            return answer
        assert unb64(answer["nonce"]) == incremented(nonce), answer
        inner = json.loads(self.box.decrypt(unb64(answer["message"]), unb64(answer["nonce"])))
        assert inner["nonce"] == answer["nonce"]
        return inner

    def send(self, message, nonce=None):
        nonce = nonce or random(24)
        return self.open(self.raw(self.envelope(message, nonce)), nonce)

    def associate(self):
        answer = self.send({"action": "associate", "key": b64(bytes(self.key.public_key)),
                            "idKey": b64(bytes(self.id_key.public_key))})
        self.id = answer.get("id")
        return answer

    def keys(self):
        return [{"id": self.id, "key": b64(bytes(self.id_key.public_key))}]

    def test_associate(self):
        return self.send({"action": "test-associate", "id": self.id, "key": b64(bytes(self.id_key.public_key))})

    def get_logins(self, url):
        return self.send({"action": "get-logins", "url": url, "keys": self.keys()})

    def close(self):
        self.proc.stdin.close()
        self.proc.wait(timeout=10)


def logins(answer):
    return [e["login"] for e in answer.get("entries") or []]


def code(answer):
    return answer.get("errorCode", 0)


def main():
    proxy, urls = sys.argv[1], sys.argv[2].split(" ")
    seen = {}
    client = Client(proxy)
    client.exchange_keys()
    seen["hash"] = client.send({"action": "get-databasehash"}).get("hash")
    seen["before_associate"] = code(client.get_logins("https://example.com/"))
    seen["associate"] = client.associate()
    seen["test_associate"] = client.test_associate().get("success")
    seen["logins"] = {}
    for url in urls:
        answer = client.get_logins(url)
        seen["logins"][url] = logins(answer) or code(answer)

    bad = {}
    nonce = random(24)
    client.send({"action": "get-databasehash"}, nonce)
    bad["replayed_nonce"] = code(client.send({"action": "get-databasehash"}, nonce))
    bad["not_json"] = code(client.raw(b"{not json"))
    bad["too_large"] = code(client.raw(b"{\"action\":\"get-logins\",\"x\":\"" + b"a" * (1024 * 1024 + 10) + b"\"}"))
    bad["unknown_action"] = code(client.send({"action": "make-coffee"}))
    bad["box_does_not_open"] = code(client.raw(json.dumps(
        {"action": "get-databasehash", "message": b64(random(80)), "nonce": b64(random(24)),
         "clientID": client.client_id}).encode()))
    bad["still_usable"] = client.send({"action": "get-databasehash"}).get("hash") == seen["hash"]
    seen["bad"] = bad

    other = Client(proxy)
    other.exchange_keys()
    other.id, other.id_key = client.id, client.id_key
    seen["other_client"] = code(other.get_logins("https://example.com/"))
    other.close()

    seen["set_login"] = client.send({"action": "set-login", "url": "https://new.example/login", "id": client.id,
                                     "login": "newuser", "password": "new-secret-1", "group": "Web"}).get("success")
    seen["groups"] = [g["name"] for g in client.send({"action": "get-database-groups"})["groups"]["groups"][0]["children"]]
    seen["generated"] = len(client.send({"action": "generate-password"}).get("password", ""))

    seen["received_denied_secret"] = b"pw-Denied" in client.received
    client.close()
    print(json.dumps(seen))


def lock(proxy):
    seen = {}
    client = Client(proxy)
    client.exchange_keys()
    client.associate()
    seen["lock"] = code(client.send({"action": "lock-database"}))
    seen["notice"] = client.read_frame().get("action")
    seen["locked_get_logins"] = code(client.get_logins("https://example.com/"))
    client.close()
    print(json.dumps(seen))


def other_user(socket_path, uid):
    """Connects as another user and sends a message; prints what came back (nothing when refused)."""
    pid = os.fork()
    if pid == 0:
        os.setgid(uid)
        os.setuid(uid)
        s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        s.connect(socket_path)
        message = json.dumps({"action": "change-public-keys", "publicKey": b64(random(32)), "nonce": b64(random(24)),
                              "clientID": "x"}).encode()
        try:
            s.sendall(struct.pack("=I", len(message)) + message)
            s.settimeout(5)
            data = s.recv(100)
        except OSError:
            data = b""
        os._exit(0 if data == b"" else 3)
    _, status = os.waitpid(pid, 0)
    print(json.dumps({"refused": os.waitstatus_to_exitcode(status) == 0}))


if __name__ == "__main__":
    if sys.argv[1] == "--other-user":
        other_user(sys.argv[2], int(sys.argv[3]))
    elif sys.argv[1] == "--lock":
        lock(sys.argv[2])
    else:
        main()
