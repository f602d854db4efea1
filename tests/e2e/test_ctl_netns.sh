#!/usr/bin/env bash
# ktr90ctl and ktr90-apsim in two network namespaces joined by a veth pair, both on the
# default broadcast address 255.255.255.255, which cannot leave the pair: the namespaces
# hold nothing but the veth ends (10.99.x.x) and their own loopback.
set -euo pipefail

source "$(dirname "$0")/lib.sh"
trap netns_cleanup EXIT

NS_SIM=ktr90sim$$
NS_CTL=ktr90ctl$$
netns_pair "$NS_SIM" vsim 10.99.0.1 "$NS_CTL" vctl 10.99.0.2

# No settings file: the defaults (255.255.255.255, 0.0.0.0) are what this test is about.
export XDG_CONFIG_HOME=$TMP/config
MAC=02-99-00-00-00-01
STATE=$TMP/state.json
cat >"$STATE" <<JSON
[{"mac": "$MAC", "host_name": "ns-ap", "domain": "Japan(All)", "channel": 14, "essid": "inside",
  "ip": "10.99.0.1", "password": "ns-pw", "enciphered": true}]
JSON

start_sim_in_ns "$NS_SIM" "$STATE"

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
