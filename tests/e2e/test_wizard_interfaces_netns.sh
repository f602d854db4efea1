#!/usr/bin/env bash
# The wizard's walk on a machine with two network links, on 255.255.255.255 inside network
# namespaces of this test alone. The wizard's namespace has
#   a1 -> segment 1 (10.96.1.0/24, the default route), one simulated device
#   a2 -> segment 2 (10.96.2.0/24), one simulated device
# A broadcast routed the usual way would leave through a1 only.
set -euo pipefail

source "$(dirname "$0")/lib.sh"
trap netns_cleanup EXIT
command -v jq >/dev/null || skip "jq is not installed"
[ -x "$BIN/ktr90-wizard" ] || skip "ktr90-wizard is not built"

NS_WIZ=ktr90wif$$
NS_S1=ktr90wi1$$
NS_S2=ktr90wi2$$
netns_pair "$NS_S1" s1 10.96.1.1 "$NS_WIZ" a1 10.96.1.2
# The default route of the wizard's namespace stays on a1; segment 2 only gets its subnet.
netns_second_segment "$NS_S2" s2 10.96.2.1 "$NS_WIZ" a2 10.96.2.2

# No settings file: every interface, on the default broadcast address.
export XDG_CONFIG_HOME=$TMP/config
export QT_QPA_PLATFORM=offscreen
# shellcheck disable=SC2034 # read through ${!mac}
MAC1=02-96-00-00-00-01
MAC2=02-96-00-00-00-02
for i in 1 2; do
    mac=MAC$i
    cat >"$TMP/state$i.json" <<JSON
[{"mac": "${!mac}", "host_name": "ap-$i", "firmware": "1.1.2", "enciphered": true, "password": "pw$i",
  "domain": "ETSI", "channel": 6, "essid": "seg-$i", "ip": "10.96.$i.10", "dhcp": false, "wep": "Disable"}]
JSON
done
cp "$TMP/state1.json" "$TMP/state1.before"
start_sim_in_ns "$NS_S1" "$TMP/state1.json" "$TMP/sim1.log"
start_sim_in_ns "$NS_S2" "$TMP/state2.json" "$TMP/sim2.log"

cat >"$TMP/second.ini" <<INI
[walk]
device = $MAC2
password = pw2
essid = moved
channel = 11
INI

# walk NAME ARGS...: the wizard's walk in its namespace with $TMP/second.ini; exit in $got.
walk() {
    local name=$1
    shift
    got=0
    ip netns exec "$NS_WIZ" "$BIN/ktr90-wizard" "$@" --walk "$TMP/second.ini" >"$TMP/$name.log" 2>&1 || got=$?
}

# ---- every interface: the device behind the second link is found and configured
walk all
[ "$got" -eq 0 ] && pass "the walk to the second segment's device reached the final page" ||
    fail "the walk ended with exit $got: $(cat "$TMP/all.log")"
json_check "$TMP/state2.json" '.[0].essid == "moved" and .[0].channel == 11' "the second segment's device took it"
cmp -s "$TMP/state1.json" "$TMP/state1.before" && pass "the first segment's device is untouched" ||
    fail "the first segment's state changed"
grep -q "apply" "$TMP/sim1.log" && fail "an apply reached the first segment: $(cat "$TMP/sim1.log")" ||
    pass "the first segment's simulator saw no apply"

# ---- --interface narrows the search: through a1 alone the second device is not found
sed -i 's/^essid = .*/essid = never/' "$TMP/second.ini"
heard2=$(grep -c "discovery" "$TMP/sim2.log" || true)
walk narrowed --interface a1
[ "$(grep -c "discovery" "$TMP/sim2.log" || true)" -eq "$heard2" ] &&
    pass "--interface a1: no search reached the second segment" || fail "--interface a1: a search reached segment 2"
if [ "$got" -ne 0 ] && grep -q "discovery" "$TMP/sim1.log"; then
    pass "--interface a1: the second segment's device is not found (exit $got)"
else
    fail "--interface a1: exit $got: $(cat "$TMP/narrowed.log")"
fi
json_check "$TMP/state2.json" '.[0].essid == "moved"' "--interface a1: the second device is unchanged"

# ---- an interface that cannot be used is told, and the search goes out of every one
sed -i 's/^essid = .*/essid = again/' "$TMP/second.ini"
walk missing --interface eth9
if [ "$got" -eq 0 ] && grep -qF -- '--interface: there is no network interface named "eth9"' "$TMP/missing.log"; then
    pass "--interface eth9: told, and the walk on every interface reached the final page"
else
    fail "--interface eth9: exit $got: $(cat "$TMP/missing.log")"
fi
json_check "$TMP/state2.json" '.[0].essid == "again"' "--interface eth9: the second device took it"

finish
