#!/usr/bin/env python3
"""A device of older firmware (it answers in clear) whose way with an apply the test
chooses, for the end-to-end tests of what ktr90ctl set makes of it. Run only inside a
network namespace a test made, on the loopback broadcast address and a private port.

It answers every search with the plain reply in REPLY: "MZ4417", 18 zero octets and the
350-octet record. An apply ("qvrset" and the record in clear) it either takes (--takes):
it is then silent for --restart seconds, as a device restarting, and afterwards answers
with the record it was sent, from --new-source when given (its new address); or ignores.
It acknowledges only with --ack. Each event goes to the log, one line each."""

import argparse
import socket
import time

REPLY_HEAD = b"MZ4417" + bytes(18)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--broadcast", default="127.255.255.255")
    parser.add_argument("--reply", required=True)
    parser.add_argument("--takes", action="store_true")
    parser.add_argument("--ack", action="store_true")
    parser.add_argument("--restart", type=float, default=0.0)
    parser.add_argument("--new-source")
    parser.add_argument("--log", required=True)
    args = parser.parse_args()
    with open(args.reply, "rb") as f:
        reply = f.read()
    record = reply[len(REPLY_HEAD):]

    hear = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    hear.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    hear.setsockopt(socket.SOL_SOCKET, socket.SO_BROADCAST, 1)
    hear.bind(("0.0.0.0", args.port))
    say, said_from = hear, ""
    silent_until = 0.0
    log = open(args.log, "a", buffering=1)
    log.write("stand-in listening\n")

    while True:
        datagram, _ = hear.recvfrom(65535)
        if datagram.startswith(b"qvrsearch"):
            if time.monotonic() < silent_until:
                log.write("search unanswered (restarting)\n")
                continue
            say.sendto(REPLY_HEAD + record, (args.broadcast, args.port))
            log.write("reply%s\n" % said_from)
        elif datagram.startswith(b"qvrset") and len(datagram) == 6 + len(record):
            log.write("apply\n")
            if args.ack:
                hear.sendto(b"qvrack", (args.broadcast, args.port))
                log.write("ack\n")
            if args.takes:
                record = datagram[6:]
                silent_until = time.monotonic() + args.restart
                if args.new_source:
                    say = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
                    say.setsockopt(socket.SOL_SOCKET, socket.SO_BROADCAST, 1)
                    say.bind((args.new_source, 0))
                    said_from = " from " + args.new_source


if __name__ == "__main__":
    main()
