"""Writes a capture file of mutated KTR90 datagrams for the dissector's fuzz test.

    dissector_fuzz.py SEEDS OUT COUNT SEED

SEEDS holds one datagram a line in hex (real messages from a capture). OUT becomes a pcap
file of COUNT Ethernet/IPv4/UDP frames to port 27155, each a seed changed by one or more
mutations drawn with the fixed SEED, so a failing case comes back on the next run: octets
flipped or set to edge values, the datagram cut or lengthened, slices dropped, repeated or
taken from another seed, the length octets of the enciphered forms rewritten, and frames
whose capture holds less than the datagram. Nothing is sent anywhere.
"""

import random
import struct
import sys

PORT = 27155
EDGE_OCTETS = (0x00, 0x01, 0x7F, 0x80, 0xFE, 0xFF)


def flip(rng, data, seeds):
    for _ in range(rng.randint(1, 8)):
        if data:
            data[rng.randrange(len(data))] ^= 1 << rng.randrange(8)
    return data


def edge(rng, data, seeds):
    for _ in range(rng.randint(1, 4)):
        if data:
            data[rng.randrange(len(data))] = rng.choice(EDGE_OCTETS)
    return data


def cut(rng, data, seeds):
    return data[:rng.randrange(len(data) + 1)]


def lengthen(rng, data, seeds):
    return data + bytearray(rng.randrange(256) for _ in range(rng.randint(1, 600)))


def drop(rng, data, seeds):
    if len(data) < 2:
        return data
    start = rng.randrange(len(data))
    return data[:start] + data[start + rng.randint(1, len(data) - start):]


def repeat(rng, data, seeds):
    if not data:
        return data
    start = rng.randrange(len(data))
    piece = data[start:start + rng.randint(1, 64)]
    at = rng.randrange(len(data) + 1)
    return data[:at] + piece * rng.randint(1, 4) + data[at:]


def splice(rng, data, seeds):
    other = rng.choice(seeds)
    at = rng.randrange(len(data) + 1)
    return data[:at] + other[rng.randrange(len(other) + 1):]


def length_octets(rng, data, seeds):
    # The enciphered reply's length octets follow its 8-octet nonce; the enciphered
    # apply's follow its tag and nonce.
    at = 14 if data.startswith(b"qvrset") else 8
    if len(data) >= at + 2:
        value = rng.choice((0, 1, 0x173, 0x174, 0x175, 0xFFFF, rng.randrange(0x10000)))
        data[at:at + 2] = struct.pack(">H", value)
    return data


MUTATIONS = (flip, edge, cut, lengthen, drop, repeat, splice, length_octets)


def frame(payload):
    udp = struct.pack(">HHHH", PORT, PORT, 8 + len(payload), 0) + payload
    ip = struct.pack(">BBHHHBBH4s4s", 0x45, 0, 20 + len(udp), 0, 0, 64, 17, 0, bytes([10, 0, 0, 1]),
                     bytes([10, 0, 0, 255]))
    ethernet = b"\xff" * 6 + b"\x02\x00\x00\x00\x00\x01" + b"\x08\x00"
    return ethernet + ip + udp


def main():
    seeds_path, out_path, count, seed = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
    with open(seeds_path, encoding="ascii") as f:
        seeds = [bytearray.fromhex(line.strip()) for line in f if line.strip()]
    if not seeds:
        sys.exit("no seed datagrams in " + seeds_path)
    rng = random.Random(seed)
    with open(out_path, "wb") as out:
        out.write(struct.pack("<IHHiIII", 0xA1B2C3D4, 2, 4, 0, 0, 65535, 1))
        for n in range(count):
            data = bytearray(rng.choice(seeds))
            for _ in range(rng.randint(1, 3)):
                data = rng.choice(MUTATIONS)(rng, data, seeds)
            whole = frame(bytes(data[:60000]))
            # One frame in eight: the capture holds only the start of the datagram, at least
            # its first octet (UDP hands a datagram with none captured to no dissector).
            headers = 14 + 20 + 8
            cut_short = len(whole) > headers + 1 and rng.randrange(8) == 0
            held = rng.randrange(headers + 1, len(whole)) if cut_short else len(whole)
            out.write(struct.pack("<IIII", n, 0, held, len(whole)) + whole[:held])


if __name__ == "__main__":
    main()
