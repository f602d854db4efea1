#!/usr/bin/env bash
# The simulator killed (SIGKILL) at a random moment while ktr90ctl applies settings in a
# loop: after every kill its state file must parse and hold one whole state, the one
# before some apply or the one after it, never a mix. Loopback broadcast, a port of its
# own. ROUNDS (default 10 here; 50 for the figure in docs/quality.md) kills in all.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
command -v python3 >/dev/null || skip "python3 is not installed"
trap e2e_cleanup EXIT

ROUNDS=${ROUNDS:-10}
loopback_settings
MAC=$(mac_prefix)-00-00-01
STATE=$TMP/state.json
echo "[{\"mac\": \"$MAC\", \"host_name\": \"kill-ap\", \"essid\": \"e0\", \"channel\": 1, \"enciphered\": false}]" \
    >"$STATE"

# Every apply sets the ESSID "eN" and the channel N % 11 + 1 together: a state holding one
# without the other, or not parsing, is torn.
check_state() {
    python3 - "$STATE" "$MAC" <<'PY'
import json, re, sys
path, mac = sys.argv[1], sys.argv[2]
with open(path) as f:
    devices = json.load(f)
assert isinstance(devices, list) and len(devices) == 1, "not one device"
d = devices[0]
assert d["mac"] == mac, "mac changed"
m = re.fullmatch(r"e(\d+)", d["essid"])
assert m, "essid " + d["essid"]
n = int(m.group(1))
assert d["channel"] == n % 11 + 1 or n == 0, "essid %s with channel %s" % (d["essid"], d["channel"])
print(n)
PY
}

applies=0
torn=0
last=0
for round in $(seq "$ROUNDS"); do
    "$BIN/ktr90-apsim" --config "$CONFIG" --broadcast "$BCAST" --port "$PORT" --state "$STATE" \
        >"$TMP/sim.log" 2>&1 &
    sim=$!
    BACKGROUND+=($sim)
    wait_for_line "$TMP/sim.log" "listening"
    (
        i=$((last + 1))
        while :; do
            "$BIN/ktr90ctl" --config "$CONFIG" --broadcast "$BCAST" --port "$PORT" set --mac "$MAC" \
                --essid "e$i" --channel $((i % 11 + 1)) --timeout 1 >/dev/null 2>&1 || true
            i=$((i + 1))
        done
    ) &
    loop=$!
    # A random moment within the applies, 50 to 550 ms after they began.
    sleep "0.$(printf '%03d' $((50 + RANDOM % 500)))"
    kill -KILL "$sim"
    wait "$sim" 2>/dev/null || true
    kill "$loop"
    wait "$loop" 2>/dev/null || true
    if n=$(check_state 2>"$TMP/check.err"); then
        applies=$((applies + n - last))
        last=$n
    else
        torn=$((torn + 1))
        fail "round $round: torn state: $(cat "$TMP/check.err"); file: $(head -c 400 "$STATE")"
    fi
    # Leftover temporary files are the writer's to clean; they must not be the state.
    ls "$TMP" | grep -q -v -e '^state.json$' -e '^config$' -e '^ktr90.ini$' -e '^sim.log$' -e '^check.err$' -e '^last' &&
        echo "note: left beside the state: $(ls "$TMP" | tr '\n' ' ')"
done
echo "kills: $ROUNDS, applies seen in the state: $applies, torn states: $torn"
[ "$applies" -gt 0 ] && pass "applies went through between kills" || fail "no apply ever reached the state"
[ "$torn" -eq 0 ] && pass "the state file was whole after every kill"
[ "$FAILURES" -eq 0 ]
