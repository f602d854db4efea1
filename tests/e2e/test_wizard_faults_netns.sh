#!/usr/bin/env bash
# The wizard where the network fails it, each case in a network namespace of its own that
# holds nothing but a loopback interface, so the default broadcast address goes nowhere:
#  - no route for a broadcast: every send fails, each wait ends in the error display and
#    the walk gives up with exit 1 within a few waits, nothing hangs;
#  - the devices' port held by a program that does not share it: the user is told which
#    port and why, at start and again at Next, and no search is started.
set -euo pipefail

source "$(dirname "$0")/lib.sh"
trap netns_cleanup EXIT
command -v python3 >/dev/null || skip "python3 is not installed"
[ -x "$BIN/ktr90-wizard" ] || skip "ktr90-wizard is not built"
NS=ktr90flt$$
netns_loopback "$NS"

export XDG_CONFIG_HOME=$TMP/config
export QT_QPA_PLATFORM=offscreen
printf '[walk]\nretries = 1\n' >"$TMP/walk.ini"

# walk_in_ns NAME: the wizard with its default settings, its stderr in $TMP/NAME.err,
# exit code in $CODE and the wall time in $SECONDS_TAKEN.
walk_in_ns() {
    local start end
    start=$(date +%s.%N)
    CODE=0
    timeout 60 ip netns exec "$NS" "$BIN/ktr90-wizard" --walk "$TMP/walk.ini" >"$TMP/$1.out" 2>"$TMP/$1.err" ||
        CODE=$?
    end=$(date +%s.%N)
    SECONDS_TAKEN=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.1f", b - a }')
}

# --- no broadcast route -----------------------------------------------------------------
walk_in_ns noroute
if [ "$CODE" -eq 1 ]; then pass "no route: the walk ends with exit 1 (${SECONDS_TAKEN} s)"; else
    fail "no route: exit $CODE after ${SECONDS_TAKEN} s"
    sed 's/^/    /' "$TMP/noroute.err" >&2
fi
# Two searches of one 3-second wait each; far less than the 60 s guard.
awk -v s="$SECONDS_TAKEN" 'BEGIN { exit !(s < 20) }' && pass "no route: no hang" ||
    fail "no route: took ${SECONDS_TAKEN} s"
grep -q "no access point listed" "$TMP/noroute.err" && pass "no route: ended on the connection page" ||
    fail "no route: $(cat "$TMP/noroute.err")"
if grep -q "cannot be opened" "$TMP/noroute.err"; then fail "no route: blamed the port"; else
    pass "no route: the port itself was fine"
fi
grep -q "The search request was not sent everywhere: .*unreachable" "$TMP/noroute.err" &&
    pass "no route: the log says why the search went nowhere" ||
    fail "no route: no reason logged: $(cat "$TMP/noroute.err")"

# --- the port held without sharing ------------------------------------------------------
# Bound without SO_REUSEADDR, so no other socket can have the port.
ip netns exec "$NS" python3 -c '
import socket, sys, time
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.bind(("0.0.0.0", 27155))
print("held", flush=True)
time.sleep(120)
' >"$TMP/holder.log" 2>&1 &
BACKGROUND+=($!)
wait_for_line "$TMP/holder.log" "held"
walk_in_ns held
[ "$CODE" -eq 1 ] && pass "port held: exit 1 (${SECONDS_TAKEN} s)" || fail "port held: exit $CODE"
n=$(grep -c "UDP port 27155 on 0.0.0.0 cannot be opened" "$TMP/held.err" || true)
# Once on activation, then once per Next (two tries).
[ "$n" -ge 3 ] && pass "port held: the user is told, at start and at each Next ($n times)" ||
    fail "port held: told $n times: $(cat "$TMP/held.err")"
grep -q "If another program uses this port, close it" "$TMP/held.err" && pass "port held: says what to do" ||
    fail "port held: no advice"
awk -v s="$SECONDS_TAKEN" 'BEGIN { exit !(s < 3) }' && pass "port held: no search was waited for" ||
    fail "port held: took ${SECONDS_TAKEN} s, as if searching"

[ "$FAILURES" -eq 0 ]
