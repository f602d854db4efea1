#!/usr/bin/env bash
# Measures one discovery answered by 1000 simulated devices, on loopback broadcast only:
#  (a) how long the simulator takes from the first reply sent to the last (target: under
#      50 ms), as it reports with --stats;
#  (b) whether ktr90ctl lists all 1000 devices.
# Usage: tests/bench/discovery_burst.sh [BIN_DIR] [ROUNDS]   (BIN_DIR default build/dev/bin)
#
# It uses a private port, not 27155: a burst of 1000 loopback broadcasts on the devices'
# port would also land in any wizard or test running on this machine meanwhile.
set -euo pipefail

BIN=${1:-${KTR90_BIN:-build/dev/bin}}
ROUNDS=${2:-5}
DEVICES=1000
BCAST=127.255.255.255
# A private UDP port for this run (not the devices' 27155): no device on the LAN answers
# into it, no wizard running here lists these devices, and two runs do not meet.
PORT=$(python3 -c 'import socket
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.bind(("127.0.0.1", 0))
print(s.getsockname()[1])' 2>/dev/null || echo $((47155 + $$ % 1000)))
TMP=$(mktemp -d "${TMPDIR:-/tmp}/ktr90-bench.XXXXXX")
SIM=
cleanup() {
    [ -n "$SIM" ] && { kill "$SIM" 2>/dev/null || true; wait "$SIM" 2>/dev/null || true; }
    rm -rf "$TMP"
}
trap cleanup EXIT
export XDG_CONFIG_HOME=$TMP/config
CONFIG=$TMP/ktr90.ini
printf '[network]\nBroadcastAddress = %s\n' "$BCAST" >"$CONFIG"

"$BIN/ktr90-apsim" --config "$CONFIG" --broadcast "$BCAST" --port "$PORT" --init "$DEVICES" --stats --quiet \
    >"$TMP/sim.log" 2>&1 &
SIM=$!
# --quiet leaves no start-up line to wait for; the port is bound well within this.
sleep 0.5

echo "discovery burst: $DEVICES devices, loopback broadcast, $ROUNDS rounds"
printf '%-6s %-22s %-22s %-10s\n' round "first-to-last (ms)" "request-to-last (ms)" listed
worst=0
all_listed=yes
for round in $(seq "$ROUNDS"); do
    before=$(grep -c "stats:" "$TMP/sim.log" || true)
    "$BIN/ktr90ctl" --config "$CONFIG" --broadcast "$BCAST" --port "$PORT" discover --json --timeout 2 \
        >"$TMP/found.json" 2>"$TMP/ctl.err"
    # Read as JSON: only the simulated devices count (their MACs begin 02-4B-54), each once.
    listed=$(python3 -c 'import json, sys
devices = json.load(open(sys.argv[1]))
print(len({d["mac"] for d in devices if d["mac"].startswith("02-4B-54-")}))' "$TMP/found.json") || listed=0
    line=$(grep "stats:" "$TMP/sim.log" | sed -n "$((before + 1))p")
    first_last=$(sed -E 's/.*first to last ([0-9.]+) ms.*/\1/' <<<"$line")
    request_last=$(sed -E 's/.*request to last ([0-9.]+) ms.*/\1/' <<<"$line")
    printf '%-6s %-22s %-22s %-10s\n' "$round" "$first_last" "$request_last" "$listed"
    worst=$(awk -v a="$worst" -v b="$request_last" 'BEGIN { print (b > a ? b : a) }')
    [ "$listed" -eq "$DEVICES" ] || all_listed=no
done
echo "worst request-to-last: $worst ms (target < 50 ms); all $DEVICES listed every round: $all_listed"
awk -v w="$worst" 'BEGIN { exit !(w < 50) }' && [ "$all_listed" = yes ]
