#!/usr/bin/env bash
# ktr90ctl discover while 50,000 fake devices answer, each with a valid reply of its own
# MAC, and one real device (ktr90-apsim) answers among them; the fakes keep coming (as
# repeats) until ktr90ctl has ended, so the wait has to end under a flood. Prints the wait's
# overrun past --timeout, ktr90ctl's peak resident memory and how many devices it listed.
# Loopback broadcast and a private port only.
# The wait's end is read from a system-call trace (strace, filtered in the kernel so the
# program runs at full speed): from the discovery request to the closing of the port (at
# the deadline under a flood) or the first line of output.
# Usage: tests/bench/ctl_flood.sh [BIN_DIR] [FAKES] [RATE] [TIMEOUT_S]   (default build/release/bin 50000 10000 8)
set -euo pipefail
BIN=${1:-build/release/bin}
FAKES=${2:-50000}
RATE=${3:-10000}
TIMEOUT=${4:-8}
# A private UDP port for this run: no device on the LAN answers into it, and two runs do
# not meet.
PORT=$(python3 -c 'import socket
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.bind(("127.0.0.1", 0))
print(s.getsockname()[1])' 2>/dev/null || echo $((47155 + $$ % 1000)))
BCAST=127.255.255.255
REAL=02-5E-00-00-00-01
TMP=$(mktemp -d "${TMPDIR:-/tmp}/ktr90-ctlflood.XXXXXX")
PIDS=()
cleanup() {
    for pid in "${PIDS[@]}"; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$TMP"
}
trap cleanup EXIT
export XDG_CONFIG_HOME=$TMP/config
printf '[network]\nBroadcastAddress = %s\n' "$BCAST" >"$TMP/ktr90.ini"
echo "[{\"mac\": \"$REAL\", \"host_name\": \"real-ap\", \"enciphered\": true}]" >"$TMP/state.json"

"$BIN/ktr90-apsim" --config "$TMP/ktr90.ini" --broadcast "$BCAST" --port "$PORT" --state "$TMP/state.json" \
    >"$TMP/sim.log" 2>&1 &
PIDS+=($!)

# The fakes: plain replies ("MZ4417", 18 zero octets, a sound 350-octet record) with MACs
# 02-FA-00-xx-xx-xx. They start when the discovery request is seen and are sent at RATE a
# second, then repeated as fast as they go until the sender is stopped.
cat >"$TMP/fakes.py" <<'PY'
import socket, struct, sys, time
port, count, rate = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3])
def reply(n):
    record = bytearray(350)
    record[0:12] = bytes([10, 0, n >> 16 & 255, n >> 8 & 255, 255, 255, 0, 0, 10, 0, 0, 1])
    record[12:12 + 8] = b"fake-%03d" % (n % 1000)
    record[44:44 + 5] = b"1.1.2"
    record[53:59] = bytes([0x02, 0xFA, 0x00, n >> 16 & 255, n >> 8 & 255, n & 255])
    record[59], record[60] = 0x30, 6          # ETSI, channel 6
    record[61:61 + 5] = b"flood"
    record[317] = 1                           # static address; WEP off
    return b"MZ4417" + bytes(18) + bytes(record)
replies = [reply(n) for n in range(count)]
listen = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
listen.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
listen.bind(("0.0.0.0", port))
print("ready", flush=True)
while not listen.recv(2048).startswith(b"qvrsearch"):
    pass
out = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
out.setsockopt(socket.SOL_SOCKET, socket.SO_BROADCAST, 1)
start = time.monotonic()
sent = 0
while True:
    for i in range(0, len(replies), 250):
        for r in replies[i:i + 250]:
            out.sendto(r, ("127.255.255.255", port))
            sent += 1
        if sent <= count:  # pace the distinct ones; the repeats go as fast as they can
            time.sleep(max(0.0, start + sent / rate - time.monotonic()))
        if sent == count:
            print(f"{count} distinct fakes sent in {time.monotonic() - start:.2f} s", flush=True)
PY
python3 "$TMP/fakes.py" "$PORT" "$FAKES" "$RATE" >"$TMP/fakes.log" 2>&1 &
PIDS+=($!)
for _ in $(seq 100); do # the simulator and the sender listen
    grep -q listening "$TMP/sim.log" && grep -q ready "$TMP/fakes.log" && break
    sleep 0.1
done

START=$(date +%s.%N)
/usr/bin/time -v strace --seccomp-bpf -f -ttt -e trace=sendmsg,sendto,close,write -o "$TMP/ctl.strace" \
    "$BIN/ktr90ctl" --config "$TMP/ktr90.ini" --broadcast "$BCAST" --port "$PORT" discover --json \
    --timeout "$TIMEOUT" >"$TMP/found.json" 2>"$TMP/ctl.err"
END=$(date +%s.%N)
kill "${PIDS[-1]}" 2>/dev/null || true

python3 - "$TMP/found.json" "$REAL" "$FAKES" "$TIMEOUT" "$START" "$END" "$TMP/ctl.err" "$TMP/ctl.strace" <<'PY'
import json, re, sys
found = json.load(open(sys.argv[1]))
real, fakes, timeout = sys.argv[2], int(sys.argv[3]), float(sys.argv[4])
elapsed = float(sys.argv[6]) - float(sys.argv[5])
err = open(sys.argv[7]).read()
request = port = wait_end = None
for line in open(sys.argv[8]):
    m = re.match(r"\d+\s+([\d.]+) (\w+)\((\d+)", line)
    if not m:
        continue
    t, call, fd = float(m.group(1)), m.group(2), m.group(3)
    if request is None and call in ("sendmsg", "sendto") and "qvrsearch" in line:
        request, port = t, fd
    elif request is not None and ((call == "close" and fd == port) or (call == "write" and fd == "1")):
        wait_end = t
        break
wait = wait_end - request
rss = int(re.search(r"Maximum resident set size \(kbytes\): (\d+)", err).group(1))
listed_fakes = sum(1 for d in found if d["mac"].startswith("02-FA-00-"))
real_listed = any(d["mac"] == real for d in found)
print(f"ktr90ctl discover --timeout {timeout:g}: the wait lasted {wait:.3f} s, overrun {wait - timeout:+.3f} s; "
      f"the whole run {elapsed:.3f} s (start, wait, listing)")
print(f"peak resident memory: {rss} kB")
print(f"listed: {len(found)} devices, the real one {'yes' if real_listed else 'NO'}, "
      f"fakes {listed_fakes} of {fakes} ({100 * listed_fakes / fakes:.1f} %)")
ok = real_listed and listed_fakes >= 0.9 * fakes and wait - timeout <= 0.5
print("within the targets (real device listed, nine in ten fakes, overrun at most 0.5 s):", "yes" if ok else "NO")
sys.exit(0 if ok else 1)
PY
cat "$TMP/fakes.log"
