#!/usr/bin/env bash
# A stranger on the devices' segment: what it may make ktr90ctl do. Two network namespaces
# joined by a veth pair, on 255.255.255.255, which cannot leave the pair. In the devices'
# namespace run the simulator (one device that answers enciphered, at 10.99.0.1) and a
# forger at an address of its own (10.99.0.3), which answers every search with a plain
# reply in the device's name (before and after the device's own) and every apply with
# "qvrack" at once and noise after the device's acknowledgement.
set -euo pipefail

source "$(dirname "$0")/lib.sh"
trap netns_cleanup EXIT

NS_SIM=ktr90fsim$$
NS_CTL=ktr90fctl$$
netns_pair "$NS_SIM" vsim 10.99.0.1 "$NS_CTL" vctl 10.99.0.2
ip -n "$NS_SIM" addr add 10.99.0.3/24 dev vsim

export XDG_CONFIG_HOME=$TMP/config
# The sample plain reply's device: MAC 00-0A-1B-2C-FE-0F, password "vortu". Here it is a
# device of current firmware (enciphered), with the same password, so a plain reply in its
# name would pass the password check.
MAC=00-0A-1B-2C-FE-0F
STATE=$TMP/state.json
cat >"$STATE" <<JSON
[{"mac": "$MAC", "host_name": "real-ap", "ip": "10.99.0.1", "password": "vortu", "enciphered": true}]
JSON
SAMPLES=$(cd "$(dirname "$0")/../data" && pwd)

# start_sim LOG [OPTION...]: the simulator in its namespace, its log in LOG.
start_sim() {
    local log=$1
    shift
    ip netns exec "$NS_SIM" "$BIN/ktr90-apsim" --state "$STATE" "$@" >"$log" 2>&1 &
    SIM_PID=$!
    BACKGROUND+=("$SIM_PID")
    wait_for_line "$log" "listening"
}
stop_sim() {
    kill "$SIM_PID" 2>/dev/null || true
    wait "$SIM_PID" 2>/dev/null || true
}

ip netns exec "$NS_SIM" python3 "$(dirname "$0")/forger.py" --source 10.99.0.3 --reply "$SAMPLES/reply-plain.bin" \
    --after 0.6 --log "$TMP/forger.log" &
BACKGROUND+=($!)
wait_for_line "$TMP/forger.log" "forger listening"

set_essid() { # set_essid ESSID: ktr90ctl set with the device's password on standard input
    echo vortu | ip netns exec "$NS_CTL" "$BIN/ktr90ctl" set --mac "$MAC" --essid "$1" --password-stdin
}

# 1. The device answers 0.3 s after the forger: the plain reply comes first, and again
#    after the real one. The list shows the device enciphered, with its own values.
start_sim "$TMP/sim1.log" --reply-delay 300
ip netns exec "$NS_CTL" "$BIN/ktr90ctl" discover --json --timeout 1.5 >"$TMP/found.json" 2>"$TMP/discover.err"
json_check "$TMP/found.json" \
    "length == 1 and .[0].mac == \"$MAC\" and .[0].enciphered and .[0].host_name == \"real-ap\"" \
    "a plain reply in an enciphering device's name is not listed over it"
[ "$(grep -c "warning: $MAC answered both in clear and enciphered" "$TMP/discover.err")" -eq 1 ] &&
    pass "warned of once" || fail "the warning, once: $(cat "$TMP/discover.err")"

# 2. set: the apply goes enciphered whatever came first, and the stranger's noise after the
#    device's acknowledgement does not undo it.
expect_exit 0 "set with a forged plain reply before and after the device's" set_essid moved
grep -Eq "ignored [0-9]+ datagram\(s\) from others than the device" "$TMP/last.err" &&
    pass "the stranger's datagrams are ignored and told once" || fail "stderr: $(cat "$TMP/last.err")"
json_check "$STATE" '.[0].essid == "moved"' "the device took the new settings"
stop_sim

# 3. A device that takes the settings but never acknowledges: the stranger's "qvrack"
#    does not count.
start_sim "$TMP/sim2.log" --reply-delay 300 --no-ack
expect_exit 1 "a stranger's acknowledgement does not count" set_essid again
stop_sim

# Whatever happened, the enciphering device never received a plain apply.
if grep -h "apply (" "$TMP/sim1.log" "$TMP/sim2.log" | grep -q "apply (plain)"; then
    fail "the enciphering device received a plain apply: $(grep -h "apply (" "$TMP"/sim*.log)"
else
    [ "$(grep -h -c "apply (enciphered)" "$TMP/sim1.log" "$TMP/sim2.log" | paste -sd+ | bc)" -eq 2 ] &&
        pass "every apply the device received was enciphered" || fail "$(grep -h "apply" "$TMP"/sim*.log)"
fi

finish
