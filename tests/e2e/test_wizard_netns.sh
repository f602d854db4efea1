#!/usr/bin/env bash
# The wizard walked from Setup to the final page against ktr90-apsim, the two in network
# namespaces joined by a veth pair, both on the default broadcast address 255.255.255.255,
# which cannot leave the pair: the namespaces hold nothing but the veth ends (10.98.x.x)
# and their own loopback. One walk configures a device of older firmware (plain requests),
# one a current device with a password (enciphered requests); the simulator's state must
# then hold every value entered.
set -euo pipefail

source "$(dirname "$0")/lib.sh"
trap netns_cleanup EXIT
command -v jq >/dev/null || skip "jq is not installed"
[ -x "$BIN/ktr90-wizard" ] || skip "ktr90-wizard is not built"
NS_SIM=ktr90wsim$$
NS_WIZ=ktr90wiz$$
netns_pair "$NS_SIM" vsim 10.98.0.1 "$NS_WIZ" vwiz 10.98.0.2

# No settings file: the default broadcast address is what this test is about.
export XDG_CONFIG_HOME=$TMP/config
export QT_QPA_PLATFORM=offscreen
PLAIN=02-98-00-00-00-01
SECRET=02-98-00-00-00-02
STATE=$TMP/state.json
cat >"$STATE" <<JSON
[{"mac": "$PLAIN", "host_name": "old-ap", "firmware": "1.0.3", "enciphered": false, "password": "",
  "domain": "Spain", "channel": 10, "essid": "before", "ip": "10.98.0.10", "dhcp": false, "wep": "Disable"},
 {"mac": "$SECRET", "host_name": "new-ap", "firmware": "1.1.2", "enciphered": true, "password": "ns-pw",
  "domain": "ETSI", "channel": 1, "essid": "before", "ip": "10.98.0.11", "dhcp": true, "wep": "Disable"}]
JSON

start_sim_in_ns "$NS_SIM" "$STATE"

# walk NAME: runs the wizard in its namespace with $TMP/NAME.ini, pictures in $TMP/NAME/.
walk() {
    local name=$1 got=0
    ip netns exec "$NS_WIZ" "$BIN/ktr90-wizard" --walk "$TMP/$name.ini" --screenshots "$TMP/$name" \
        >"$TMP/$name.log" 2>&1 || got=$?
    if [ "$got" -eq 0 ] && [ -s "$TMP/$name/"*-final.png ]; then
        pass "$name: the walk reached the final page"
    else
        fail "$name: the walk ended with exit $got:"
        sed 's/^/    /' "$TMP/$name.log" >&2
    fi
}

# The older firmware: listed with the notice, no password question, 64-bit key typed in.
cat >"$TMP/plain.ini" <<INI
[walk]
device = $PLAIN
essid = plain-net
channel = 11
host_name = old-renamed
dhcp = false
ip = 10.98.0.20
mask = 255.255.0.0
gateway = 10.98.0.254
wep = 64Bits
key = 0a1b2c3d4e
INI
walk plain
grep -q "apply (plain) for $PLAIN" "$TMP/sim.log" && pass "plain: the request went in clear" ||
    fail "plain: no plain apply in the simulator's log"
grep -q "firmware-notice" <(ls "$TMP/plain") && pass "plain: the firmware notice was shown" ||
    fail "plain: no firmware notice"
# The pictures show keys as the pages do: the folder and every picture are the owner's alone.
[ "$(stat -c %a "$TMP/plain")" = 700 ] && pass "plain: the pictures' folder is private (0700)" ||
    fail "plain: the pictures' folder has mode $(stat -c %a "$TMP/plain")"
open_pictures=$(find "$TMP/plain" -name '*.png' ! -perm 600 | wc -l)
[ "$open_pictures" -eq 0 ] && [ -n "$(ls "$TMP/plain")" ] && pass "plain: every picture is private (0600)" ||
    fail "plain: $open_pictures pictures others may read"
json_check "$STATE" ".[0].essid == \"plain-net\" and .[0].channel == 11 and .[0].host_name == \"old-renamed\"" \
    "plain: identity taken"
json_check "$STATE" ".[0].dhcp == false and .[0].ip == \"10.98.0.20\" and .[0].mask == \"255.255.0.0\" and
    .[0].gateway == \"10.98.0.254\"" "plain: addresses taken"
json_check "$STATE" ".[0].wep == \"64Bits\" and .[0].passphrase == \"\" and
    (.[0].keys[\"64\"] == [\"0A1B2C3D4E\", \"0000000000\", \"0000000000\", \"0000000000\"])" "plain: WEP key taken"
json_check "$STATE" ".[0].domain == \"Spain\" and .[0].firmware == \"1.0.3\" and .[1].essid == \"before\"" \
    "plain: domain and firmware kept, the other device untouched"

# The current firmware: password asked, enciphered request, DHCP with a 128-bit passphrase.
cat >"$TMP/secret.ini" <<INI
[walk]
device = new-ap
password = ns-pw
essid = secret-net
channel = 13
host_name = new-renamed
dhcp = true
wep = 128Bits
passphrase = across the pair
INI
walk secret
grep -q "apply (enciphered) for $SECRET" "$TMP/sim.log" && pass "secret: the request was enciphered" ||
    fail "secret: no enciphered apply in the simulator's log"
KEYS=$(echo "across the pair" | "$BIN/ktr90ctl" wepkeys --bits 128 --passphrase-stdin | jq -R . | jq -sc .)
json_check "$STATE" ".[1].essid == \"secret-net\" and .[1].channel == 13 and .[1].host_name == \"new-renamed\"" \
    "secret: identity taken"
json_check "$STATE" ".[1].dhcp == true and .[1].ip == \"10.98.0.11\"" "secret: DHCP chosen, address kept"
json_check "$STATE" ".[1].wep == \"128Bits\" and .[1].passphrase == \"across the pair\" and
    .[1].keys[\"128\"] == $KEYS" "secret: keys made from the passphrase"
json_check "$STATE" ".[1].password == \"ns-pw\" and .[1].domain == \"ETSI\"" "secret: password and domain kept"

# A wrong password leaves the device as it was and the walk fails.
sed -e 's/^password = .*/password = NS-PW/' -e 's/^essid = .*/essid = never/' -e "s/^device = .*/device = $SECRET/" \
    "$TMP/secret.ini" >"$TMP/refused.ini"
got=0
ip netns exec "$NS_WIZ" "$BIN/ktr90-wizard" --walk "$TMP/refused.ini" >"$TMP/refused.log" 2>&1 || got=$?
[ "$got" -eq 1 ] && grep -q "Wrong password!!" "$TMP/refused.log" && pass "a wrong password stops the walk" ||
    fail "wrong password: exit $got, $(cat "$TMP/refused.log")"
json_check "$STATE" ".[1].essid == \"secret-net\"" "a refused walk changes nothing"

finish
