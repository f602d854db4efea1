#!/usr/bin/env bash
# ktr90-apsim's devices as a real segment has them: each device with a static address on
# this machine answers from that address (here 127.0.0.x, all of it on loopback), others
# from the simulator's own; and a device restarting after an apply is silent for the
# restart delay, then answers with its new values. Loopback broadcast and a private port only.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
trap e2e_cleanup EXIT
command -v python3 >/dev/null || skip "python3 is not installed"

BCAST=127.255.255.255
PORT=$(private_port)
export XDG_CONFIG_HOME=$TMP/config
CONFIG=$TMP/ktr90.ini
printf '[network]\nBroadcastAddress = %s\nBindAddress = 0.0.0.0\n' "$BCAST" >"$CONFIG"

P=$(mac_prefix)
HALL=$P-00-00-01 # 127.0.0.21
GYM=$P-00-00-02  # 127.0.0.22
OFFICE=$P-00-00-03 # DHCP: the simulator's own address
TWIN=$P-00-00-04 # shares 127.0.0.22 with GYM
# Plain replies, so the probe below can read each reply's MAC without the session key.
cat >"$TMP/state.json" <<JSON
[
  {"mac": "$HALL", "host_name": "hall", "ip": "127.0.0.21", "mask": "255.0.0.0", "gateway": "127.0.0.1", "dhcp": false,
   "enciphered": false},
  {"mac": "$GYM", "host_name": "gym", "ip": "127.0.0.22", "mask": "255.0.0.0", "dhcp": false, "enciphered": false},
  {"mac": "$OFFICE", "host_name": "office", "dhcp": true, "enciphered": false},
  {"mac": "$TWIN", "host_name": "twin", "ip": "127.0.0.22", "mask": "255.0.0.0", "dhcp": false, "enciphered": false}
]
JSON
"$BIN/ktr90-apsim" --config "$CONFIG" --port "$PORT" --state "$TMP/state.json" --restart-delay 6 --stats \
    >"$TMP/sim.log" 2>&1 &
BACKGROUND+=($!)
wait_for_line "$TMP/sim.log" "listening"
grep -q "from 2 address(es) of their own" "$TMP/sim.log" && pass "two addresses of the devices' own are bound" ||
    fail "$(cat "$TMP/sim.log")"

# probe: one discovery request; prints "MAC SENDER" per plain reply, sorted.
cat >"$TMP/probe.py" <<'PY'
import socket, sys, time
port = int(sys.argv[1])
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.setsockopt(socket.SOL_SOCKET, socket.SO_BROADCAST, 1)
s.bind(("0.0.0.0", port))
s.sendto(b"qvrsearch" + bytes([1, 2, 3, 4, 5, 6, 7, 8]), ("127.255.255.255", port))
s.settimeout(0.2)
seen = set()
end = time.monotonic() + 1.0
while time.monotonic() < end:
    try:
        data, (sender, _) = s.recvfrom(4096)
    except socket.timeout:
        continue
    if data.startswith(b"MZ4417") and len(data) >= 24 + 59:
        seen.add("-".join("%02X" % b for b in data[24 + 53:24 + 59]) + " " + sender)
print("\n".join(sorted(seen)))
PY
probe() { python3 "$TMP/probe.py" "$PORT"; }

probe >"$TMP/senders.txt"
for row in "$HALL 127.0.0.21" "$GYM 127.0.0.22" "$TWIN 127.0.0.22"; do
    grep -qx "$row" "$TMP/senders.txt" && pass "answers from its own address: $row" ||
        fail "wanted \"$row\" in: $(cat "$TMP/senders.txt")"
done
grep -q "^$OFFICE 127\.0\.0\.1\$" "$TMP/senders.txt" && pass "a device on DHCP answers from the simulator's address" ||
    fail "office: $(cat "$TMP/senders.txt")"

ctl() { "$BIN/ktr90ctl" --config "$CONFIG" --broadcast "$BCAST" --port "$PORT" "$@"; }

# An apply moving the hall to 127.0.0.23: acknowledged from where it was (the wait takes the
# old address), then silent for the restart (6 s from the apply; set's own wait takes 3 of
# them), then answering from the new one.
expect_exit 0 "the hall takes a new address" ctl set --mac "$HALL" --ip 127.0.0.23 --mask 255.0.0.0 \
    --gateway 127.0.0.1 --essid moved --timeout 1
grep -q "acknowledged" "$TMP/last.out" && pass "acknowledged" || fail "$(cat "$TMP/last.out")"
probe >"$TMP/restarting.txt"
if grep -q "^$HALL " "$TMP/restarting.txt"; then
    fail "the hall answered while restarting: $(cat "$TMP/restarting.txt")"
else
    pass "the hall is silent while it restarts"
fi
grep -q "^$GYM " "$TMP/restarting.txt" && pass "the others answer meanwhile" || fail "$(cat "$TMP/restarting.txt")"
grep -q "1 restarting" "$TMP/sim.log" && pass "the log counts the device restarting" || fail "$(cat "$TMP/sim.log")"
sleep 3
probe >"$TMP/after.txt"
grep -qx "$HALL 127.0.0.23" "$TMP/after.txt" && pass "after its restart the hall answers from its new address" ||
    fail "after: $(cat "$TMP/after.txt")"
ctl discover --json --timeout 1 >"$TMP/found.json"
json_check "$TMP/found.json" ".[] | select(.mac == \"$HALL\") | .essid == \"moved\" and .ip == \"127.0.0.23\"" \
    "with its new values"
grep -q "stats: 1 acknowledgement(s) sent in all" "$TMP/sim.log" && pass "--stats counts the acknowledgement" ||
    fail "$(cat "$TMP/sim.log")"

expect_exit 2 "a restart delay over two minutes is refused" "$BIN/ktr90-apsim" --config "$CONFIG" --port "$PORT" \
    --init 1 --restart-delay 121
grep -q "restart-delay" "$TMP/last.err" && pass "naming the option" || fail "$(cat "$TMP/last.err")"

finish
