#!/usr/bin/env bash
# ktr90ctl apply on N simulated devices (default 50) that each need a change, one by one and
# with --parallel: the time of each run and the simulator's count of acknowledgements sent.
# One simulator stands for all of them; each device has a static address of its own on
# loopback (127.0.1.1, 127.0.1.2, ...), which it answers from, so their acknowledgements can
# be told apart by sender. Loopback broadcast and a private port only.
# Usage: tests/bench/ctl_apply.sh [BIN_DIR] [N]   (default build/release/bin 50)
set -euo pipefail
BIN=${1:-build/release/bin}
COUNT=${2:-50}
PORT=$(python3 -c 'import socket
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.bind(("127.0.0.1", 0))
print(s.getsockname()[1])' 2>/dev/null || echo $((47155 + $$ % 1000)))
BCAST=127.255.255.255
TMP=$(mktemp -d "${TMPDIR:-/tmp}/ktr90-ctlapply.XXXXXX")
SIM=
cleanup() {
    [ -z "$SIM" ] || { kill "$SIM" 2>/dev/null || true; wait "$SIM" 2>/dev/null || true; }
    rm -rf "$TMP"
}
trap cleanup EXIT
export XDG_CONFIG_HOME=$TMP/config
printf '[network]\nBroadcastAddress = %s\n' "$BCAST" >"$TMP/ktr90.ini"

python3 - "$COUNT" "$TMP" <<'PY'
import json, sys
count, tmp = int(sys.argv[1]), sys.argv[2]
macs = ["02-BE-00-00-%02X-%02X" % (n >> 8, n & 255) for n in range(1, count + 1)]
state = [{"mac": mac, "host_name": "bench-%03d" % n, "essid": "before", "dhcp": False,
          "ip": "127.0.%d.%d" % (1 + (n - 1) // 250, 1 + (n - 1) % 250), "mask": "255.0.0.0",
          "gateway": "127.0.0.1", "enciphered": True} for n, mac in enumerate(macs, 1)]
json.dump(state, open(tmp + "/state.template.json", "w"))
json.dump({"defaults": {"essid": "after"}, "devices": [{"mac": mac} for mac in macs]},
          open(tmp + "/site.json", "w"))
PY

run() { # LABEL [OPTIONS]: a fresh simulator, then one apply; prints the figures
    local label=$1
    shift
    cp "$TMP/state.template.json" "$TMP/state.json"
    "$BIN/ktr90-apsim" --config "$TMP/ktr90.ini" --port "$PORT" --state "$TMP/state.json" --stats \
        >"$TMP/sim.log" 2>&1 &
    SIM=$!
    for _ in $(seq 100); do grep -q listening "$TMP/sim.log" && break; sleep 0.1; done
    local start end code=0
    start=$(date +%s.%N)
    "$BIN/ktr90ctl" --config "$TMP/ktr90.ini" --broadcast "$BCAST" --port "$PORT" apply "$TMP/site.json" \
        --json "$@" >"$TMP/out.json" 2>"$TMP/err.txt" || code=$?
    end=$(date +%s.%N)
    kill "$SIM"
    wait "$SIM" 2>/dev/null || true
    SIM=
    local acks applied
    acks=$(grep -o 'stats: [0-9]* acknowledgement' "$TMP/sim.log" | tail -1 | grep -o '[0-9]*' || echo 0)
    applied=$(jq '[.devices[] | select(.outcome == "applied")] | length' "$TMP/out.json")
    printf '%-12s %7.1f s  exit %d  applied %d of %d  acknowledgements sent %d\n' "$label" \
        "$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')" "$code" "$applied" "$COUNT" "${acks:-0}"
    [ "$applied" -eq "$COUNT" ] || { cat "$TMP/err.txt" >&2; return 1; }
}
echo "ktr90ctl apply on $COUNT simulated devices, each with an address of its own"
run "one by one"
run "--parallel" --parallel
