#!/usr/bin/env bash
# ktr90ctl against ktr90-apsim on one machine, over the loopback broadcast address only.
#
# Every process binds 0.0.0.0:PORT with SO_REUSEADDR: a datagram sent to 127.255.255.255
# then reaches each of them (their own included). A socket bound to 127.0.0.1 would not
# see it, since Linux hands a broadcast only to sockets bound to the wildcard address or
# to the broadcast address itself.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
trap e2e_cleanup EXIT

BCAST=127.255.255.255
# A port of this run's own, not the devices' 27155: nothing on the LAN answers into the test.
PORT=$(private_port)
# The settings point at loopback too, so a forgotten --broadcast cannot reach the LAN.
export XDG_CONFIG_HOME=$TMP/config
CONFIG=$TMP/ktr90.ini
printf '[network]\nBroadcastAddress = %s\nBindAddress = 0.0.0.0\n' "$BCAST" >"$CONFIG"

P=$(mac_prefix)
PLAIN=$P-00-00-01
CIPHER=$P-00-00-02
NOACK=$P-00-00-03
STATE=$TMP/state.json
cat >"$STATE" <<JSON
[
  {"mac": "$PLAIN", "host_name": "old-ap", "firmware": "1.0.3", "domain": "FCC", "channel": 1,
   "essid": "legacy", "ip": "192.168.1.20", "dhcp": true, "enciphered": false},
  {"mac": "$CIPHER", "host_name": "office-ap", "firmware": "1.1.2", "domain": "ETSI", "channel": 6,
   "essid": "office", "ip": "10.0.0.5", "mask": "255.255.0.0", "gateway": "10.0.0.1",
   "passphrase": "old words", "wep": "64Bits",
   "keys": ["0102030405", "0102030406", "0102030407", "0102030408"],
   "password": "S3cret-pw", "enciphered": true}
]
JSON

# The simulators answer on loopback within milliseconds: a set searches for one second here,
# not the default three, unless the case names its own --timeout.
ctl() {
    local wait=()
    [[ $1 == set && " $* " != *" --timeout "* ]] && wait=(--timeout 1)
    "$BIN/ktr90ctl" --config "$CONFIG" --broadcast "$BCAST" --port "$PORT" "$1" "${wait[@]}" "${@:2}"
}

"$BIN/ktr90-apsim" --config "$CONFIG" --broadcast "$BCAST" --port "$PORT" --state "$STATE" >"$TMP/sim.log" 2>&1 &
BACKGROUND+=($!)
wait_for_line "$TMP/sim.log" "listening"
# A second simulator on the same port: it must get the port too, and it never acknowledges.
# Its second device answers first, so a listing in arrival order would not be sorted.
QUIET2=$P-00-00-04
echo "[{\"mac\": \"$QUIET2\"}, {\"mac\": \"$NOACK\", \"host_name\": \"quiet-ap\"}]" >"$TMP/noack.json"
"$BIN/ktr90-apsim" --config "$CONFIG" --broadcast "$BCAST" --port "$PORT" --state "$TMP/noack.json" --no-ack \
    >"$TMP/noack.log" 2>&1 &
BACKGROUND+=($!)
wait_for_line "$TMP/noack.log" "listening"

# --- discover ---------------------------------------------------------------------------
ctl discover --json --timeout 1 >"$TMP/found.json"
json_check "$TMP/found.json" "[.[] | select(.mac == \"$PLAIN\")] | length == 1 and .[0].enciphered == false" \
    "discover lists the plain device once"
json_check "$TMP/found.json" "[.[] | select(.mac == \"$CIPHER\")] | length == 1 and .[0].enciphered == true" \
    "discover lists the enciphered device once"
json_check "$TMP/found.json" \
    ".[] | select(.mac == \"$CIPHER\") | .ip == \"10.0.0.5\" and .domain == \"ETSI\" and .channel == 6
       and .wep == \"64Bits\" and .dhcp == false and .host_name == \"office-ap\" and .firmware == \"1.1.2\"" \
    "the enciphered device's fields"
if grep -q -e S3cret-pw -e "old words" -e 0102030405 "$TMP/found.json"; then
    fail "discover --json shows a secret without --show-secrets"
else
    pass "no secrets in the listing"
fi
ctl discover --timeout 1 >"$TMP/table.txt"
grep -q "^$PLAIN .* plain  *lo\$" "$TMP/table.txt" && pass "table lists the plain device, heard on lo" ||
    fail "table: $(cat "$TMP/table.txt")"
json_check "$TMP/found.json" '[.[].mac] == ([.[].mac] | sort) and length >= 4' "the JSON rows are sorted by MAC"
tail -n +2 "$TMP/table.txt" | cut -d' ' -f1 >"$TMP/table-macs.txt"
sort -c "$TMP/table-macs.txt" && [ "$(wc -l <"$TMP/table-macs.txt")" -ge 4 ] && pass "the table's rows are sorted by MAC" ||
    fail "table order: $(cat "$TMP/table-macs.txt")"

# A session key constant other than the simulator's: the enciphered reply no longer
# deciphers, so only the device answering in clear is listed.
OTHER=$TMP/other-constant.ini
printf '[device]\nSessionKeyConstant = 0011223344556677\n[network]\nBroadcastAddress = %s\n' "$BCAST" >"$OTHER"
"$BIN/ktr90ctl" --config "$OTHER" --broadcast "$BCAST" --port "$PORT" discover --json --timeout 1 \
    >"$TMP/other.json" 2>"$TMP/other.err"
json_check "$TMP/other.json" "([.[] | select(.mac == \"$PLAIN\")] | length == 1)
       and ([.[] | select(.mac == \"$CIPHER\")] | length == 0)" \
    "the settings' session key constant is used"
grep -Eq "[0-9]+ repl(y|ies) came but could not be read" "$TMP/other.err" && pass "the replies it cannot read are told" ||
    fail "no word of the unreadable reply: $(cat "$TMP/other.err")"

# --- set on the plain device (no password) -------------------------------------------------
# Secrets go by the environment or standard input here, never on the command line.
export NEW_PHRASE="new words"
expect_exit 0 "set on the plain device" ctl set --mac "$PLAIN" --essid "lab one" --channel 11 \
    --ip 10.1.1.9 --mask 255.0.0.0 --gateway 10.1.1.1 --wep 64 --passphrase-env NEW_PHRASE --verify
grep -q "settings applied (plain request)" "$TMP/last.out" && pass "sent in clear" || fail "form: $(cat "$TMP/last.out")"
ctl wepkeys --bits 64 --passphrase-env NEW_PHRASE >"$TMP/keys64.txt"
json_check "$STATE" ".[] | select(.mac == \"$PLAIN\") | .essid == \"lab one\" and .channel == 11
       and .ip == \"10.1.1.9\" and .mask == \"255.0.0.0\" and .gateway == \"10.1.1.1\" and .dhcp == false
       and .wep == \"64Bits\" and .passphrase == \"new words\" and .host_name == \"old-ap\"
       and .keys[\"64\"] == $(jq -R . "$TMP/keys64.txt" | jq -s -c .)" \
    "the plain device's state holds the new values"

# --- set on the enciphered device (password) ---------------------------------------------
KEY=0123456789ABCDEF0123456789
export NEW_KEY=${KEY,,}
expect_exit 0 "set on the enciphered device with --password-stdin" \
    bash -c "echo 'S3cret-pw' | $(printf '%q ' "$BIN/ktr90ctl") --config $CONFIG --broadcast $BCAST --port $PORT set \
        --mac $CIPHER --essid office-2 --channel 13 --dhcp --wep 128 --key-env NEW_KEY --password-stdin --verify"
grep -q "settings applied (enciphered request)" "$TMP/last.out" && pass "sent enciphered" ||
    fail "form: $(cat "$TMP/last.out")"
json_check "$STATE" ".[] | select(.mac == \"$CIPHER\") | .essid == \"office-2\" and .channel == 13
       and .dhcp == true and .wep == \"128Bits\" and .passphrase == \"\"
       and .keys[\"128\"] == [\"$KEY\", \"$(printf '0%.0s' {1..26})\", \"$(printf '0%.0s' {1..26})\",
                               \"$(printf '0%.0s' {1..26})\"]
       and .password == \"S3cret-pw\" and .ip == \"10.0.0.5\"" \
    "the enciphered device's state holds the new values, its password untouched"

# --- nothing to change, --force, WEP as discover prints it ----------------------------------
applies() { grep -c "apply (plain) for $PLAIN" "$TMP/sim.log" || true; }
SENT=$(applies)
while IFS='|' read -r what args; do
    # shellcheck disable=SC2086
    expect_exit 0 "$what" ctl set --mac "$PLAIN" $args
    grep -qx "$PLAIN: nothing to change" "$TMP/last.out" && pass "$what: nothing to change" ||
        fail "$what: $(cat "$TMP/last.out")"
done <<'CASES'
no field named|
the values the device has|--channel 11 --wep 64 --ip 10.1.1.9 --mask 255.0.0.0 --gateway 10.1.1.1
the WEP mode as discover prints it|--wep 64Bits
CASES
[ "$(applies)" -eq "$SENT" ] && pass "nothing was sent for them" || fail "an apply went out: $(tail -3 "$TMP/sim.log")"
expect_exit 0 "unchanged, as JSON" ctl set --mac "$PLAIN" --channel 11 --json
json_check "$TMP/last.out" ".mac == \"$PLAIN\" and .outcome == \"unchanged\" and .changes == [] and .verified == null
       and .enciphered == false" "the JSON of an unchanged device"
expect_exit 0 "--force sends all the same" ctl set --mac "$PLAIN" --force
grep -q "settings applied (plain request), acknowledged" "$TMP/last.out" && [ "$(applies)" -eq $((SENT + 1)) ] &&
    pass "--force: one apply" || fail "--force: $(cat "$TMP/last.out")"
expect_exit 0 "--wep Disable, as discover prints it" ctl set --mac "$PLAIN" --wep Disable --json
json_check "$TMP/last.out" '.outcome == "applied" and .changes == [{"key": "wep", "old": "64Bits", "new": "Disable"}]' \
    "the JSON names the change"
json_check "$STATE" ".[] | select(.mac == \"$PLAIN\") | .wep == \"Disable\"" "the device took WEP off"

# --- addresses that would leave a device unreachable -------------------------------------------
cp "$STATE" "$TMP/before.json"
while IFS='|' read -r args says; do
    # shellcheck disable=SC2086
    expect_exit 2 "refused: $args" ctl set --mac "$PLAIN" $args
    grep -qF -- "$says" "$TMP/last.err" && pass "names it: $says" || fail "$args: $(cat "$TMP/last.err")"
done <<'CASES'
--ip 0.0.0.0|--ip: 0.0.0.0 is no device's address
--ip 255.255.255.255|--ip: 255.255.255.255 is the broadcast address of every network
--mask 255.0.255.0|--mask: 255.0.255.0 is not a subnet mask
--ip 10.0.0.0|--ip: 10.0.0.0 is the network address of its subnet (mask 255.0.0.0)
--ip 192.168.7.255 --mask 255.255.255.0|--ip: 192.168.7.255 is the broadcast address of its subnet
--mask 255.255.255.248 --ip 10.1.1.15|--ip: 10.1.1.15 is the broadcast address of its subnet (mask 255.255.255.248)
CASES
cmp -s "$STATE" "$TMP/before.json" && pass "refused addresses changed nothing" || fail "state changed"
expect_exit 0 "a gateway outside the subnet is sent, with a warning" ctl set --mac "$PLAIN" --gateway 192.168.9.1
grep -qF "warning: --gateway: 192.168.9.1 is outside the subnet of 10.1.1.9 (mask 255.0.0.0)" "$TMP/last.err" &&
    pass "warns of the gateway" || fail "$(cat "$TMP/last.err")"
json_check "$STATE" ".[] | select(.mac == \"$PLAIN\") | .gateway == \"192.168.9.1\"" "the device took the gateway"

# --- refusals ----------------------------------------------------------------------------
cp "$STATE" "$TMP/before.json"
expect_exit 4 "wrong password" bash -c "echo 's3cret-pw' | $(printf '%q ' "$BIN/ktr90ctl") --config $CONFIG \
    --broadcast $BCAST --port $PORT set --mac $CIPHER --essid nope --password-stdin"
grep -q "wrong password" "$TMP/last.err" && pass "says wrong password" || fail "message: $(cat "$TMP/last.err")"
expect_exit 2 "password needed but no terminal" setsid -w "$BIN/ktr90ctl" --config "$CONFIG" --broadcast "$BCAST" --port "$PORT" \
    set --mac "$CIPHER" --essid nope </dev/null
grep -q "no terminal to ask it on; use --password-stdin" "$TMP/last.err" && pass "says there is no terminal" ||
    fail "$(cat "$TMP/last.err")"
expect_exit 2 "--password-stdin with nothing on standard input" setsid -w "$BIN/ktr90ctl" --config "$CONFIG" \
    --broadcast "$BCAST" --port "$PORT" set --mac "$CIPHER" --essid nope --password-stdin </dev/null
grep -q "standard input ended before the password's line" "$TMP/last.err" && pass "says standard input ended" ||
    fail "$(cat "$TMP/last.err")"
cmp -s "$STATE" "$TMP/before.json" && pass "refused requests changed nothing" || fail "state changed"

expect_exit 3 "unknown MAC" ctl set --mac "$P-FF-FF-FF" --essid x --timeout 1
expect_exit 2 "a timeout of 0" ctl discover --timeout 0
grep -qF -- '--timeout: not a number of seconds more than 0 and at most 3600: "0"' "$TMP/last.err" &&
    pass "says what range is meant" || fail "$(cat "$TMP/last.err")"
# Bound to 127.0.0.1, the port does not hear the replies broadcast to 127.255.255.255.
expect_exit 0 "discover bound to a unicast address" ctl --bind 127.0.0.1 discover --timeout 0.5
grep -qF -- "--bind 127.0.0.1: a socket bound to a unicast address does not hear the devices' broadcast replies on Linux; bind 0.0.0.0 or the broadcast address 127.255.255.255" \
    "$TMP/last.err" && pass "hints at the bind" || fail "$(cat "$TMP/last.err")"
expect_exit 0 "discover bound to the broadcast address hears them" ctl --bind "$BCAST" discover --json --timeout 0.5
json_check "$TMP/last.out" "[.[] | select(.mac == \"$CIPHER\")] | length == 1" "bound to $BCAST, the device is listed"
expect_exit 1 "no acknowledgement" ctl set --mac "$NOACK" --essid quiet-one
grep -q "no acknowledgement" "$TMP/last.err" && pass "says no acknowledgement" || fail "$(cat "$TMP/last.err")"

export SHORT_KEY=0102030405 EMPTY_PHRASE=
while IFS='|' read -r what args; do
    # shellcheck disable=SC2086
    expect_exit 2 "bad value: $what" ctl set --mac "$PLAIN" $args
done <<'CASES'
channel out of range|--channel 15
channel outside the device's domain (FCC)|--channel 13
not an address|--ip 10.0.0
dhcp with an address|--dhcp --ip 10.0.0.1
unknown WEP mode|--wep 40
key of the wrong length|--wep 128 --key-env SHORT_KEY
passphrase with WEP off|--wep off --passphrase-env NEW_PHRASE
an empty passphrase|--wep 64 --passphrase-env EMPTY_PHRASE
unknown option|--colour blue
a verify timeout without --verify|--essid x --verify-timeout 5
a verify timeout of 0|--essid x --verify --verify-timeout 0
CASES
expect_exit 2 "empty ESSID" ctl set --mac "$PLAIN" --essid ""
expect_exit 2 "an escape sequence in the ESSID" ctl set --mac "$PLAIN" --essid $'\e[31mred'
grep -qF -- "--essid: the character U+001B is a control character" "$TMP/last.err" && pass "names the control character" ||
    fail "message: $(cat "$TMP/last.err")"
expect_exit 2 "an empty passphrase on standard input" bash -c "echo | $(printf '%q ' "$BIN/ktr90ctl") --config $CONFIG \
    --broadcast $BCAST --port $PORT set --mac $PLAIN --wep 64 --passphrase-stdin"
# A mistyped settings file stops both programs before anything is sent or bound.
printf '[network]\nBroadcastAdress = %s\n' "$BCAST" >"$TMP/misspelt.ini"
# --broadcast keeps even a program that wrongly took the file on loopback; the file is refused
# all the same.
expect_exit 2 "ktr90ctl refuses a misspelt key" "$BIN/ktr90ctl" --config "$TMP/misspelt.ini" --broadcast "$BCAST" \
    --port "$PORT" discover
grep -qF "misspelt.ini:2: unknown key \"BroadcastAdress\" in [network]; did you mean BroadcastAddress?" \
    "$TMP/last.err" && pass "names the line and the key meant" || fail "message: $(cat "$TMP/last.err")"
expect_exit 2 "the simulator refuses it too" "$BIN/ktr90-apsim" --config "$TMP/misspelt.ini" --broadcast "$BCAST" \
    --port "$PORT" --init 1
expect_exit 2 "a --config that names no file" "$BIN/ktr90ctl" --config "$TMP/absent.ini" --broadcast "$BCAST" \
    --port "$PORT" discover
expect_exit 2 "bad broadcast address" "$BIN/ktr90ctl" --config "$CONFIG" --broadcast 127.255.255 --port "$PORT" discover
grep -q -- "--broadcast" "$TMP/last.err" && pass "names --broadcast" || fail "$(cat "$TMP/last.err")"
expect_exit 2 "bad state file" "$BIN/ktr90-apsim" --config "$CONFIG" --broadcast "$BCAST" --port "$PORT" \
    --state <(echo '[{"mac": "zz"}]')
grep -q "device 1: mac" "$TMP/last.err" && pass "names the file's fault" || fail "$(cat "$TMP/last.err")"

# --- fault switches ------------------------------------------------------------------------
FAULTY=$P-00-00-10
ZERO=$P-00-00-11
echo "[{\"mac\": \"$FAULTY\"}, {\"mac\": \"$ZERO\"}]" >"$TMP/faults.json"
"$BIN/ktr90-apsim" --config "$CONFIG" --broadcast "$BCAST" --port "$PORT" --state "$TMP/faults.json" --reply-delay 700 \
    --reply-jitter 100 --noise 3 --domain-zero "$ZERO" >"$TMP/faults.log" 2>&1 &
BACKGROUND+=($!)
wait_for_line "$TMP/faults.log" "listening"
ctl discover --json --timeout 0.3 >"$TMP/early.json"
json_check "$TMP/early.json" "[.[] | select(.mac == \"$FAULTY\")] | length == 0" "a delayed reply misses a short wait"
ctl discover --json --timeout 1.5 >"$TMP/late.json" 2>"$TMP/late.err"
json_check "$TMP/late.json" "([.[] | select(.mac == \"$FAULTY\")] | length == 1)
       and ([.[] | select(.mac == \"$ZERO\")] | length == 0)" \
    "delayed reply listed, noise ignored, domain code 0 not listed"
grep -q "from $ZERO: domain code 0" "$TMP/late.err" && pass "the refused reply is noted" || fail "$(cat "$TMP/late.err")"
kill "${BACKGROUND[-1]}"
wait "${BACKGROUND[-1]}" 2>/dev/null || true
"$BIN/ktr90-apsim" --config "$CONFIG" --broadcast "$BCAST" --port "$PORT" --state "$TMP/faults.json" --truncate 100 \
    >"$TMP/cut.log" 2>&1 &
BACKGROUND+=($!)
wait_for_line "$TMP/cut.log" "listening"
ctl discover --json --timeout 0.5 >"$TMP/cut.json" 2>"$TMP/cut.err"
grep -q "skipped an enciphered reply of 100 octets from $FAULTY: it ends before" "$TMP/cut.err" && pass "a cut reply is skipped with a note" ||
    fail "$(cat "$TMP/cut.err")"

# --- the simulator's log keeps secrets --------------------------------------------------
if grep -q -e S3cret-pw -e "new words" -e "$KEY" "$TMP/sim.log"; then
    fail "the simulator log shows a secret"
else
    pass "the simulator log shows no secret"
fi
grep -q "apply (enciphered) for $CIPHER" "$TMP/sim.log" && pass "the simulator logged the apply" ||
    fail "$(cat "$TMP/sim.log")"

finish
