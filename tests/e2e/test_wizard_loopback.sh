#!/usr/bin/env bash
# The wizard on this machine's own network keeps to the port it is given: against a
# simulator on a private port (loopback broadcast), a walk with that --port configures the
# device, and a walk with another private port finds nothing there. So neither ever uses
# the devices' port 27155, where a real device or another wizard could take part.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
trap e2e_cleanup EXIT
[ -x "$BIN/ktr90-wizard" ] || skip "ktr90-wizard is not built"

BCAST=127.255.255.255
PORT=$(private_port)
OTHER=$(private_port)
[ "$OTHER" != "$PORT" ] || OTHER=$((PORT + 1))
export XDG_CONFIG_HOME=$TMP/config QT_QPA_PLATFORM=offscreen
CONFIG=$TMP/ktr90.ini
printf '[network]\nBroadcastAddress = %s\nBindAddress = 0.0.0.0\n' "$BCAST" >"$CONFIG"
MAC=$(mac_prefix)-00-00-01
echo "[{\"mac\": \"$MAC\", \"host_name\": \"port-ap\", \"password\": \"pw1\", \"domain\": \"ETSI\", \"channel\": 6}]" \
    >"$TMP/state.json"
"$BIN/ktr90-apsim" --config "$CONFIG" --broadcast "$BCAST" --port "$PORT" --state "$TMP/state.json" \
    >"$TMP/sim.log" 2>&1 &
BACKGROUND+=($!)
wait_for_line "$TMP/sim.log" "listening on 0.0.0.0:$PORT"

printf '[walk]\ndevice = %s\npassword = pw1\nessid = moved\n' "$MAC" >"$TMP/walk.ini"
walk() { # PORT
    "$BIN/ktr90-wizard" --config "$CONFIG" --broadcast "$BCAST" --port "$1" --walk "$TMP/walk.ini" \
        >"$TMP/walk.out" 2>&1
}

if walk "$PORT"; then
    pass "a walk on the simulator's port $PORT reaches the final page"
else
    fail "the walk on port $PORT failed: $(cat "$TMP/walk.out")"
fi
if wait_for_line "$TMP/sim.log" "apply (enciphered) for $MAC: host \"port-ap\" essid \"moved\""; then
    pass "the simulator took the settings over"
else
    fail "the simulator got no apply"
fi
if walk "$OTHER"; then
    fail "a walk on port $OTHER found the device simulated on port $PORT: $(cat "$TMP/walk.out")"
elif grep -q "no access point listed" "$TMP/walk.out"; then
    pass "a walk on another port ($OTHER) finds nothing"
else
    fail "the walk on port $OTHER failed otherwise: $(cat "$TMP/walk.out")"
fi
[ "$(grep -c "apply" "$TMP/sim.log")" -eq 1 ] && pass "one apply in all" || fail "$(cat "$TMP/sim.log")"
finish
