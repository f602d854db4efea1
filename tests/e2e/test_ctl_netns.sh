#!/usr/bin/env bash
# ktr90ctl and ktr90-apsim in two network namespaces joined by a veth pair, both on the
# default broadcast address 255.255.255.255, which cannot leave the pair: the namespaces
# hold nothing but the veth ends (10.99.x.x) and their own loopback.
set -euo pipefail

skip() {
    echo "SKIP: $*"
    exit 77
}
[ "$(id -u)" -eq 0 ] || skip "needs root to create network namespaces"
command -v ip >/dev/null || skip "the ip command (iproute2) is not installed"

source "$(dirname "$0")/lib.sh"
NS_SIM=ktr90sim$$
NS_CTL=ktr90ctl$$
cleanup() {
    local pid
    for ns in "$NS_SIM" "$NS_CTL"; do
        for pid in $(ip netns pids "$ns" 2>/dev/null); do
            kill "$pid" 2>/dev/null || true
        done
    done
    e2e_cleanup
    ip netns del "$NS_SIM" 2>/dev/null || true
    ip netns del "$NS_CTL" 2>/dev/null || true
}
trap cleanup EXIT

ip netns add "$NS_SIM" 2>/dev/null || skip "ip netns is not available here"
ip netns add "$NS_CTL" || skip "ip netns is not available here"
# The veth pair is made inside one namespace, so no end ever sits on the host.
ip -n "$NS_SIM" link add vsim type veth peer name vctl netns "$NS_CTL" || skip "cannot create a veth pair"
ip -n "$NS_SIM" addr add 10.99.0.1/24 dev vsim
ip -n "$NS_CTL" addr add 10.99.0.2/24 dev vctl
for ns in "$NS_SIM" "$NS_CTL"; do
    ip -n "$ns" link set lo up
done
ip -n "$NS_SIM" link set vsim up
ip -n "$NS_CTL" link set vctl up
# 255.255.255.255 needs a route to pick an interface; the only one here is the veth.
ip -n "$NS_SIM" route add default dev vsim
ip -n "$NS_CTL" route add default dev vctl

# No settings file: the defaults (255.255.255.255, 0.0.0.0) are what this test is about.
export XDG_CONFIG_HOME=$TMP/config
MAC=02-99-00-00-00-01
STATE=$TMP/state.json
cat >"$STATE" <<JSON
[{"mac": "$MAC", "host_name": "ns-ap", "domain": "Japan(All)", "channel": 14, "essid": "inside",
  "ip": "10.99.0.1", "password": "ns-pw", "enciphered": true}]
JSON

ip netns exec "$NS_SIM" "$BIN/ktr90-apsim" --state "$STATE" >"$TMP/sim.log" 2>&1 &
BACKGROUND+=($!)
wait_for_line "$TMP/sim.log" "listening"
grep -q "replying to 255.255.255.255" "$TMP/sim.log" && pass "the simulator uses the default address" ||
    fail "$(cat "$TMP/sim.log")"

in_ctl() { ip netns exec "$NS_CTL" "$BIN/ktr90ctl" "$@"; }

in_ctl discover --json --timeout 1 >"$TMP/found.json"
json_check "$TMP/found.json" "length == 1 and .[0].mac == \"$MAC\" and .[0].channel == 14 and .[0].enciphered" \
    "discover across the veth pair finds the device"

expect_exit 0 "set across the veth pair" bash -c "echo ns-pw | ip netns exec $NS_CTL $(printf '%q' "$BIN/ktr90ctl") \
    set --mac $MAC --essid moved --channel 1 --ip 10.99.0.50 --password-stdin --verify"
json_check "$STATE" '.[0].essid == "moved" and .[0].channel == 1 and .[0].ip == "10.99.0.50"' \
    "the device took the new settings"
expect_exit 4 "wrong password across the veth pair" bash -c "echo NS-PW | ip netns exec $NS_CTL \
    $(printf '%q' "$BIN/ktr90ctl") set --mac $MAC --essid again --password-stdin"

finish
