#!/usr/bin/env bash
# The network interface a device answered on goes down in the middle of an apply: the
# error names it. ktr90ctl and ktr90-apsim in two network namespaces of this test's own,
# joined by a veth pair; the default broadcast address cannot leave them.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
trap netns_cleanup EXIT

NS_SIM=ktr90dsim$$
NS_CTL=ktr90dctl$$
netns_pair "$NS_SIM" vsim 10.98.0.1 "$NS_CTL" vctl 10.98.0.2

export XDG_CONFIG_HOME=$TMP/config
MAC=02-98-00-00-00-01
cat >"$TMP/state.json" <<JSON
[{"mac": "$MAC", "host_name": "far-ap", "ip": "10.98.0.1", "enciphered": true}]
JSON
# Every answer comes 1.5 s late, so the acknowledgement is still to come when the link goes.
ip netns exec "$NS_SIM" "$BIN/ktr90-apsim" --state "$TMP/state.json" --reply-delay 1500 >"$TMP/sim.log" 2>&1 &
BACKGROUND+=($!)
wait_for_line "$TMP/sim.log" "listening"

ip netns exec "$NS_CTL" "$BIN/ktr90ctl" set --mac "$MAC" --essid moved --timeout 3 \
    >"$TMP/set.out" 2>"$TMP/set.err" </dev/null &
SET=$!
wait_for_line "$TMP/sim.log" "apply (enciphered) for $MAC"
ip -n "$NS_CTL" link set vctl down
CODE=0
wait "$SET" || CODE=$?
[ "$CODE" -eq 1 ] && pass "not acknowledged (exit 1)" || fail "exit $CODE: $(cat "$TMP/set.err")"
grep -q "the network interface vctl the device answered on went down during the wait" "$TMP/set.err" &&
    pass "the error names the interface that went down" || fail "$(cat "$TMP/set.err")"

finish
