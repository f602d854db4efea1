#!/usr/bin/env bash
# Measures `ktr90ctl plan` of a site of 1000 simulated devices, on loopback broadcast only:
# the simulator makes the devices, `ktr90ctl backup` writes their site file, the defaults
# then ask every device for another network name, and the plan is timed (its search waits
# the whole --timeout, which the figures name apart).
# Usage: tests/bench/site_plan.sh [BIN_DIR] [ROUNDS]   (BIN_DIR default build/dev/bin)
set -euo pipefail

BIN=${1:-${KTR90_BIN:-build/dev/bin}}
ROUNDS=${2:-3}
DEVICES=1000
WAIT=2
BCAST=127.255.255.255
# A private UDP port for this run (not the devices' 27155).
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
printf '[device]\nDefaultDevicePassword = bench-pw\n[network]\nBroadcastAddress = %s\n' "$BCAST" >"$CONFIG"
chmod 600 "$CONFIG"
export BENCH_PASSWORD=bench-pw

"$BIN/ktr90-apsim" --config "$CONFIG" --broadcast "$BCAST" --port "$PORT" --init "$DEVICES" --quiet \
    >"$TMP/sim.log" 2>&1 &
SIM=$!
sleep 0.5
ctl() { "$BIN/ktr90ctl" --config "$CONFIG" --broadcast "$BCAST" --port "$PORT" "$@"; }

ctl backup --timeout "$WAIT" >"$TMP/backup.json"
jq '.defaults = {"essid": "bench", "password_env": "BENCH_PASSWORD"} | .devices |= map(del(.essid))' \
    "$TMP/backup.json" >"$TMP/site.json"
echo "plan of $(jq '.devices | length' "$TMP/site.json") simulated devices, each to change; search wait $WAIT s"
printf '%-6s %-10s %-22s %-14s\n' round "total (s)" "beyond the wait (s)" "would change"
for round in $(seq "$ROUNDS"); do
    start=$(date +%s.%N)
    status=0
    ctl plan "$TMP/site.json" --json --timeout "$WAIT" >"$TMP/plan.json" 2>"$TMP/plan.err" || status=$?
    end=$(date +%s.%N)
    [ "$status" -eq 6 ] || { echo "plan ended with $status:" >&2; head -5 "$TMP/plan.err" >&2; exit 1; }
    printf '%-6s %-10.2f %-22.2f %-14s\n' "$round" "$(echo "$end - $start" | bc)" \
        "$(echo "$end - $start - $WAIT" | bc)" "$(jq .would_change "$TMP/plan.json")"
done
