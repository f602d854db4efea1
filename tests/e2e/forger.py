#!/usr/bin/env python3
"""A stranger on the devices' segment, for the end-to-end tests (run only inside a network
namespace a test made). It hears the broadcasts on the devices' port and answers:

- a discovery request: with the plain reply in REPLY (a device's MAC in it) at once, and
  the same again AFTER seconds later, around the real device's own reply;
- an apply request: with "qvrack" at once, and a datagram of noise AFTER seconds later.

It sends from SOURCE, an address of its own, so it is not the device."""

import argparse
import socket
import threading
import time

PORT = 27155


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", required=True)
    parser.add_argument("--reply", required=True)
    parser.add_argument("--after", type=float, default=0.6)
    parser.add_argument("--log", required=True)
    args = parser.parse_args()
    with open(args.reply, "rb") as f:
        reply = f.read()

    hear = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    hear.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    hear.bind(("0.0.0.0", PORT))
    say = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    say.setsockopt(socket.SOL_SOCKET, socket.SO_BROADCAST, 1)
    say.bind((args.source, 0))
    log = open(args.log, "a", buffering=1)
    log.write("forger listening\n")

    def send(octets, what):
        say.sendto(octets, ("255.255.255.255", PORT))
        log.write("sent %s\n" % what)

    def later(octets, what):
        threading.Timer(args.after, send, (octets, what)).start()

    while True:
        datagram, sender = hear.recvfrom(65535)
        if sender[0] == args.source:
            continue
        if datagram.startswith(b"qvrsearch"):
            send(reply, "plain reply")
            later(reply, "plain reply again")
        elif datagram.startswith(b"qvrset"):
            send(b"qvrack", "qvrack")
            later(b"noise", "noise")


if __name__ == "__main__":
    main()
