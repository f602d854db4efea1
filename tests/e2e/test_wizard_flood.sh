#!/usr/bin/env bash
# The window keeps finding two simulated devices while garbage floods the port it
# searches on (loopback broadcast, a private port; a shorter flood than the measured one
# in tests/bench/flood.sh, and nothing asserted on time). The flood must have reached the
# window: flood_wizard recognises each garbage datagram its port hands over, octet for
# octet, and fails unless nine in ten of those sent arrived.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
[ -x "$BIN/flood_wizard" ] || skip "flood_wizard is not built (benchmarks off)"
trap e2e_cleanup EXIT
PORT=$(private_port)
BCAST=127.255.255.255
export XDG_CONFIG_HOME=$TMP/config QT_QPA_PLATFORM=offscreen
printf '[network]\nBroadcastAddress = %s\n' "$BCAST" >"$TMP/ktr90.ini"
"$BIN/ktr90-apsim" --config "$TMP/ktr90.ini" --broadcast "$BCAST" --port "$PORT" --init 2 >"$TMP/sim.log" 2>&1 &
BACKGROUND+=($!)
wait_for_line "$TMP/sim.log" "listening"
if "$BIN/flood_wizard" "$PORT" 5000 3.5 2 >"$TMP/flood.out" 2>&1; then
    pass "both devices listed through the flood, which reached the window"
else
    fail "flood: $(cat "$TMP/flood.out")"
fi
grep -q "^garbage sent: 1[0-9]\{4\} " "$TMP/flood.out" || fail "the flood did not run: $(head -1 "$TMP/flood.out")"
grep "^garbage arrived: " "$TMP/flood.out" || fail "no count of the garbage that arrived: $(cat "$TMP/flood.out")"
[ "$FAILURES" -eq 0 ]
