#!/usr/bin/env bash
# The Wireshark dissector (ktr90.lua) on real traffic and on broken datagrams.
#
# Live: ktr90ctl and ktr90-apsim in two network namespaces joined by a veth pair (on the
# default broadcast address 255.255.255.255, which cannot leave the pair), tcpdump
# capturing in the ktr90ctl namespace while it discovers and sets a plain and an
# enciphered device. tshark decodes the capture with the dissector; every decoded field
# of the replies must equal the simulator's state before the sets, every field of the
# apply requests its state after them, with the preference that shows secrets; without it,
# no password, passphrase or key is in the decoded tree or in the deciphered octets. A
# second run under another session key constant checks that preference.
# Broken: every prefix of the captured messages, hand-made faulty messages and random
# octets, put into a capture file by text2pcap (nothing is sent), must decode with the
# expected expert info and without a Lua error.
set -euo pipefail

source "$(dirname "$0")/lib.sh"
trap netns_cleanup EXIT

LUA=${KTR90_DISSECTOR:-$BIN/../wireshark/ktr90.lua}
[ -f "$LUA" ] || skip "the dissector $LUA is not built"
for tool in tshark tcpdump text2pcap editcap jq; do
    command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/bootstrap installs it)"
done

NS_SIM=ktr90wsim$$
NS_CTL=ktr90wctl$$
netns_pair "$NS_SIM" vsim 10.97.0.1 "$NS_CTL" vctl 10.97.0.2
export XDG_CONFIG_HOME=$TMP/config

# tshark with the dissector; its stderr goes to $TMP/tshark.err, which must stay free of
# Lua errors (a script that fails to load says so there and nowhere else).
dissect() {
    local got=0
    tshark -n -X "lua_script:$LUA" "$@" 2>"$TMP/tshark.err" || got=$?
    grep -v -e '^Running as user "root"' "$TMP/tshark.err" >"$TMP/tshark.err2" || true
    if [ "$got" -ne 0 ] || [ -s "$TMP/tshark.err2" ]; then
        fail "tshark $* (exit $got) said:"
        sed 's/^/    /' "$TMP/tshark.err2" >&2
    fi
}

# The dissector's fields as JSON (one object of arrays per frame) for jq.
FIELDS=(frame.number ktr90.type ktr90.enciphered ktr90.nonce ktr90.mac ktr90.ip ktr90.mask ktr90.gateway
    ktr90.host_name ktr90.firmware ktr90.domain ktr90.channel ktr90.essid ktr90.passphrase ktr90.wep ktr90.keys
    ktr90.wep_keys64.key ktr90.wep_keys128.key ktr90.wep_keys256.key ktr90.dhcp ktr90.name ktr90.password
    ktr90.short ktr90.bad_length ktr90.length_mismatch ktr90.too_long ktr90.refused ktr90.unusual ktr90.unknown
    ktr90.bad_constant ktr90.capture_cut _ws.lua.error _ws.expert.message)
fields_json() { # PCAP OUT [tshark options...]
    local pcap=$1 out=$2
    shift 2
    local args=() f
    for f in "${FIELDS[@]}"; do args+=(-e "$f"); done
    dissect -r "$pcap" "$@" -T json "${args[@]}" >"$TMP/raw.json"
    jq '[.[]._source.layers]' "$TMP/raw.json" >"$out"
}

# What a decoded record must say, from the state file's device $d. The domain codes are
# the documented ones; tshark shows MACs with ":" and key octets in lower case.
JQ_DEFS='
def domains: {"0x10": "FCC", "0x20": "Canada", "0x30": "ETSI", "0x31": "Spain", "0x32": "France",
              "0x40": "Japan", "0x41": "Japan(All)"};
def group($wep): {"Disable": "64", "64Bits": "64", "128Bits": "128", "256Bits": "256"}[$wep];
def one($k): .[$k] // [] | .[0];
def keys($k): .[$k] // [] | map(gsub(":"; "") | ascii_upcase);
def flag($k): if .[$k] == null then null else .[$k][0] == "1" end;
def compared($d; $what):
  [ ["mac", (one("ktr90.mac") // "" | ascii_upcase | gsub(":"; "-")), $d.mac],
    ["ip", one("ktr90.ip"), $d.ip], ["mask", one("ktr90.mask"), $d.mask],
    ["gateway", one("ktr90.gateway"), $d.gateway], ["host_name", one("ktr90.host_name"), $d.host_name],
    ["firmware", one("ktr90.firmware"), $d.firmware], ["domain", domains[one("ktr90.domain") // ""], $d.domain],
    ["channel", (one("ktr90.channel") // "-1" | tonumber), $d.channel], ["essid", one("ktr90.essid"), $d.essid],
    ["passphrase", one("ktr90.passphrase"), $d.passphrase], ["wep", one("ktr90.wep"), $d.wep],
    ["keys", keys("ktr90.keys"), $d.keys[group($d.wep)]], ["dhcp", flag("ktr90.dhcp"), $d.dhcp],
    ["enciphered", flag("ktr90.enciphered"), $d.enciphered] ]
  + if $what == "reply" then
      [ ["keys 64", keys("ktr90.wep_keys64.key"), $d.keys["64"]],
        ["keys 128", keys("ktr90.wep_keys128.key"), $d.keys["128"]],
        ["keys 256", keys("ktr90.wep_keys256.key"), $d.keys["256"]],
        ["name", one("ktr90.name"), $d.name], ["password", one("ktr90.password"), $d.password] ]
    else
      # An apply request never carries the name or the password.
      [ ["name", one("ktr90.name"), ""], ["password", one("ktr90.password"), ""] ]
    end;
def mismatches($d; $what): compared($d; $what) | map(select(.[1] != .[2])) | map("\(.[0]): decoded \(.[1] | tojson), state \(.[2] | tojson)");
'

# check_frames DECODED STATE TYPE FIRST LAST: every frame of TYPE between frame numbers
# FIRST and LAST from a device of STATE decodes to that device's state.
check_frames() {
    local decoded=$1 state=$2 type=$3 first=$4 last=$5 report
    report=$(jq -r --slurpfile state "$state" --arg type "$type" --argjson first "$first" --argjson last "$last" \
        "$JQ_DEFS"'
        [ .[] | select(one("ktr90.type") == $type) | (one("frame.number") | tonumber) as $n
          | select($n >= $first and $n <= $last) | . as $f
          | ($state[0][] | select(.domain_zero != true and .mac == ($f | one("ktr90.mac") // "" | ascii_upcase | gsub(":"; "-")))) as $d
          | {frame: $n, mac: $d.mac, problems: ($f | mismatches($d; $type))} ]
        | (map(.mac) | unique | length | tostring) + " device(s) in " + (length | tostring) + " frame(s)",
          (.[] | select(.problems != []) | "frame \(.frame) (\(.mac)): \(.problems | join("; "))")' "$decoded")
    local head
    head=$(head -n1 <<<"$report")
    if [ "$(wc -l <<<"$report")" -eq 1 ] && [ "${head%% *}" -eq "$6" ]; then
        pass "$type frames equal the simulator's state field by field: $head"
    else
        fail "$type frames against $state (want $6 device(s)): $report"
    fi
}

# --- live traffic -----------------------------------------------------------------------
PLAIN=02-97-00-00-00-01
CIPHER=02-97-00-00-00-02
REFUSED=02-97-00-00-00-03
K64='["1111111111", "2222222222", "3333333333", "4444444444"]'
K128='["0102030405060708090A0B0C0D", "1112131415161718191A1B1C1D", "2122232425262728292A2B2C2D", "3132333435363738393A3B3C3D"]'
K256='["A0A1A2A3A4A5A6A7A8A9AAABACADAEAFB0B1B2B3B4B5B6B7B8B9BABBBC", "C0C1C2C3C4C5C6C7C8C9CACBCCCDCECFD0D1D2D3D4D5D6D7D8D9DADBDC", "E0E1E2E3E4E5E6E7E8E9EAEBECEDEEEFF0F1F2F3F4F5F6F7F8F9FAFBFC", "0F1F2F3F4F5F6F7F8F9FAFBFCFDFEFF0E1E2E3E4E5E6E7E8E9EAEBECED"]'
KEYS="{\"64\": $K64, \"128\": $K128, \"256\": $K256}"
STATE=$TMP/state.json
# A Latin-1 host name, an ESSID that fills its 33 octets without a NUL, all three key groups.
cat >"$STATE" <<JSON
[{"mac": "$PLAIN", "host_name": "Caf\u00e9-ap", "firmware": "1.0.3", "domain": "ETSI", "channel": 11,
  "essid": "old-firmware", "ip": "10.97.0.1", "mask": "255.255.255.0", "gateway": "10.97.0.254",
  "passphrase": "plain words", "wep": "128Bits", "keys": $KEYS, "dhcp": true, "name": "lab",
  "password": "pl-pw", "enciphered": false},
 {"mac": "$CIPHER", "host_name": "cipher-ap", "firmware": "1.1.2", "domain": "Japan(All)", "channel": 14,
  "essid": "ESSID-of-thirty-three-characters!", "ip": "10.97.0.3", "mask": "255.255.0.0", "gateway": "10.97.0.1",
  "passphrase": "", "wep": "256Bits", "keys": $KEYS, "dhcp": false, "name": "roof", "password": "ci-pw",
  "enciphered": true},
 {"mac": "$REFUSED", "host_name": "zero-ap", "domain_zero": true}]
JSON
cp "$STATE" "$TMP/state-before.json"

in_ctl() { ip netns exec "$NS_CTL" "$BIN/ktr90ctl" "$@"; }

# capture_start FILE / capture_stop: tcpdump on the ktr90ctl end of the pair. -Z root: it
# must keep the right to write into this script's private temporary folder.
capture_start() {
    ip netns exec "$NS_CTL" tcpdump -Z root --immediate-mode -U -n -i vctl -w "$1" udp port 27155 >"$TMP/tcpdump.log" 2>&1 &
    CAPTURE=$!
    BACKGROUND+=($CAPTURE)
    wait_for_line "$TMP/tcpdump.log" "listening on"
}
capture_stop() {
    sleep 0.3
    kill -INT "$CAPTURE"
    wait "$CAPTURE" || true
}

start_sim_in_ns "$NS_SIM" "$STATE"
SIM=${BACKGROUND[-1]}
capture_start "$TMP/live.pcap"
in_ctl discover --json --show-secrets --timeout 1 >"$TMP/found.json"
json_check "$TMP/found.json" "length == 2" "ktr90ctl found the plain and the enciphered device"
export PLAIN_KEY=0A1B2C3D4E CIPHER_PHRASE='new words'
expect_exit 0 "set on the plain device" bash -c "echo pl-pw | ip netns exec $NS_CTL $(printf '%q' "$BIN/ktr90ctl") \
    set --mac $PLAIN --essid new-plain --channel 13 --wep 64 --key-env PLAIN_KEY --password-stdin"
expect_exit 0 "set on the enciphered device" bash -c "echo ci-pw | ip netns exec $NS_CTL $(printf '%q' "$BIN/ktr90ctl") \
    set --mac $CIPHER --essid new-cipher --channel 1 --ip 10.97.0.9 --mask 255.255.255.0 --gateway 10.97.0.2 \
    --passphrase-env CIPHER_PHRASE --password-stdin"
capture_stop
json_check "$STATE" "(.[0].essid == \"new-plain\") and (.[1].essid == \"new-cipher\")" "the devices took the settings"

SHOW=(-o ktr90.show_secrets:TRUE)
fields_json "$TMP/live.pcap" "$TMP/live.json" "${SHOW[@]}"
first_apply=$(jq '[.[] | select(.["ktr90.type"][0] == "apply") | .["frame.number"][0] | tonumber] | min // 0' \
    "$TMP/live.json")
frames=$(jq length "$TMP/live.json")
check_frames "$TMP/live.json" "$TMP/state-before.json" reply 1 "$first_apply" 2
check_frames "$TMP/live.json" "$STATE" apply 1 "$frames" 2
jq -e '[.[] | select(.["ktr90.type"][0] == "apply")] | map(.["ktr90.enciphered"][0]) | sort == ["0", "1"]' \
    "$TMP/live.json" >/dev/null && pass "one plain and one enciphered apply request" ||
    fail "apply forms: $(jq -c '[.[] | select(.["ktr90.type"][0] == "apply") | .["ktr90.enciphered"]]' "$TMP/live.json")"
jq -e '[.[] | select(.["ktr90.type"][0] == "ack")] | length == 2' "$TMP/live.json" >/dev/null &&
    pass "both acknowledgements" || fail "acknowledgements: $(jq -c 'map(.["ktr90.type"])' "$TMP/live.json")"
# Each enciphered reply echoes the nonce of a discovery request before it.
jq -e '([.[] | select(.["ktr90.type"][0] == "discovery") | .["ktr90.nonce"][0]]) as $asked
       | [.[] | select(.["ktr90.type"][0] == "reply" and .["ktr90.enciphered"][0] == "1") | .["ktr90.nonce"][0]]
       | length > 0 and all(. as $n | $asked | index($n))' "$TMP/live.json" >/dev/null &&
    pass "enciphered replies carry the nonces of the discovery requests" ||
    fail "nonces: $(jq -c 'map({t: .["ktr90.type"], n: .["ktr90.nonce"]})' "$TMP/live.json")"
jq -e --arg mac "${REFUSED//-/:}" '[.[] | select(.["ktr90.type"][0] == "reply" and
       (.["ktr90.mac"][0] // "" | ascii_upcase) == $mac)] | length > 0 and all(.["ktr90.refused"] != null)' \
    "$TMP/live.json" >/dev/null && pass "the device reporting domain code 0 is marked refused" ||
    fail "domain code 0: $(jq -c --arg mac "${REFUSED//-/:}" '[.[] | select((.["ktr90.mac"][0] // "" | ascii_upcase) == $mac)]' "$TMP/live.json")"
jq -e 'all(.["_ws.lua.error"] == null and .["ktr90.unknown"] == null and .["ktr90.short"] == null)' \
    "$TMP/live.json" >/dev/null && pass "the live capture decodes without error or unknown datagram" ||
    fail "live capture: $(jq -c '[.[] | select(.["_ws.expert.message"] != null) | .["_ws.expert.message"]]' "$TMP/live.json")"

# --- secrets hidden by default ---------------------------------------------------------
# Every password, passphrase and key the devices held or were sent (zero keys are no
# secret), in the forms tshark writes them: texts as they are, keys in upper and lower case, with and without colons.
jq -r '.[] | .password, .passphrase, (.keys[][]), (.keys[][] | ascii_downcase)' "$TMP/state-before.json" "$STATE" |
    grep -v -e '^$' -e '^0*$' | sort -u >"$TMP/secrets.txt"
sed -n 's/^\([0-9A-F]\{10,\}\)$/\1/p' "$TMP/secrets.txt" | tr 'A-F' 'a-f' | sed 's/../&:/g; s/:$//' \
    >>"$TMP/secrets.txt"
fields_json "$TMP/live.pcap" "$TMP/hidden.json"
jq -e '[.[] | .["ktr90.password"], .["ktr90.passphrase"], .["ktr90.keys"] | select(. != null) | .[]]
       | length > 0 and all(. == "<hidden>")' "$TMP/hidden.json" >/dev/null &&
    jq -e 'all(.["ktr90.wep_keys64.key"] == null and .["ktr90.wep_keys128.key"] == null
               and .["ktr90.wep_keys256.key"] == null)' "$TMP/hidden.json" >/dev/null &&
    pass "by default the password, passphrase and key fields read <hidden>" ||
    fail "secret fields by default: $(jq -c 'map({p: .["ktr90.password"], q: .["ktr90.passphrase"],
        k: .["ktr90.keys"], k64: .["ktr90.wep_keys64.key"]})' "$TMP/hidden.json")"
# The decoded tree, and the octets of the deciphered data sources (tshark -x prints each
# source's octets under its name; the frame's own octets are the capture's, not ours).
dissect -r "$TMP/live.pcap" -O ktr90 -V >"$TMP/hidden-tree.txt"
dissect -r "$TMP/live.pcap" -x >"$TMP/hidden-octets.txt"
awk '/^Deciphered / { on = 1; printf "\n"; next } /^[^0-9a-f]/ || /^$/ { on = 0 }
     on { for (i = 2; i <= 17 && $i ~ /^[0-9a-f][0-9a-f]$/; i++) printf "%s", $i }' "$TMP/hidden-octets.txt" \
    >"$TMP/deciphered.hex"
[ "$(grep -c . "$TMP/deciphered.hex")" -ge 4 ] || fail "no deciphered octets in tshark -x: $(head -c 2000 "$TMP/hidden-octets.txt")"
shown=
while IFS= read -r secret; do
    grep -qiF -- "$secret" "$TMP/hidden-tree.txt" && shown+=" tree:$secret"
    hexsecret=$(printf '%s' "$secret" | od -An -v -tx1 | tr -d ' \n')
    [[ $secret =~ ^[0-9A-Fa-f]+$ ]] && grep -qiF -- "$secret" "$TMP/deciphered.hex" && shown+=" octets:$secret"
    grep -qF -- "$hexsecret" "$TMP/deciphered.hex" && shown+=" octets:$secret"
done <"$TMP/secrets.txt"
[ -z "$shown" ] && pass "no secret of $(wc -l <"$TMP/secrets.txt") in the decoded tree or the deciphered octets" ||
    fail "secrets shown without the preference:$shown"
dissect -r "$TMP/live.pcap" -O ktr90 -V -o ktr90.show_secrets:TRUE >"$TMP/shown-tree.txt"
grep -qF -- "ci-pw" "$TMP/shown-tree.txt" && grep -qiF -- "$(jq -r '.[1].keys["256"][0]' "$STATE")" "$TMP/shown-tree.txt" &&
    pass "with ktr90.show_secrets the tree shows the password and the keys" ||
    fail "ktr90.show_secrets:TRUE does not show the enciphered device's password and key"

# A capture cut at 100 octets a frame (as tcpdump -s 100 makes it): the messages are told
# as before, and nothing is blamed on their senders.
editcap -s 100 "$TMP/live.pcap" "$TMP/cut.pcap"
fields_json "$TMP/cut.pcap" "$TMP/cut.json"
jq -e --slurpfile whole "$TMP/live.json" '(map(.["ktr90.type"]) == ($whole[0] | map(.["ktr90.type"])))
       and all(.["ktr90.short"] == null and .["ktr90.bad_length"] == null and .["ktr90.length_mismatch"] == null
               and .["_ws.lua.error"] == null)
       and ([.[] | select(.["ktr90.type"][0] == "reply" or .["ktr90.type"][0] == "apply")]
            | length > 0 and all(.["ktr90.capture_cut"] != null))' "$TMP/cut.json" >/dev/null &&
    pass "a capture cut short is told apart from messages that are short" ||
    fail "cut capture: $(jq -c 'map([.["ktr90.type"], .["_ws.expert.message"]])' "$TMP/cut.json")"

# The tree of one enciphered reply, for a reader of the test log.
dissect -r "$TMP/live.pcap" -Y 'ktr90.type == "reply" && ktr90.enciphered == 1 && ktr90.domain != 0' -O ktr90 -V \
    >"$TMP/tree.txt"
awk '/^KTR90/ { shown = 1 } shown && /^$/ { exit } shown' "$TMP/tree.txt"

# --- another session key constant -------------------------------------------------------
kill "$SIM"
wait "$SIM" 2>/dev/null || true
CONSTANT=00112233445566AA
CONFIG=$TMP/constant.ini
printf '[device]\nSessionKeyConstant = %s\n' "$CONSTANT" >"$CONFIG"
cp "$TMP/state-before.json" "$TMP/state2.json"
ip netns exec "$NS_SIM" "$BIN/ktr90-apsim" --config "$CONFIG" --state "$TMP/state2.json" >"$TMP/sim2.log" 2>&1 &
BACKGROUND+=($!)
wait_for_line "$TMP/sim2.log" "listening"
capture_start "$TMP/constant.pcap"
expect_exit 0 "set under another constant" bash -c "echo ci-pw | ip netns exec $NS_CTL \
    $(printf '%q' "$BIN/ktr90ctl") --config $(printf '%q' "$CONFIG") set --mac $CIPHER --essid other-constant \
    --password-stdin"
capture_stop

fields_json "$TMP/constant.pcap" "$TMP/default.json"
jq -e '[.[] | select(.["ktr90.type"] == null)] | length >= 2 and all(.["ktr90.unknown"] != null)' \
    "$TMP/default.json" >/dev/null && pass "with the default constant the enciphered replies stay unknown" ||
    fail "default constant: $(jq -c 'map({t: .["ktr90.type"], x: .["_ws.expert.message"]})' "$TMP/default.json")"
fields_json "$TMP/constant.pcap" "$TMP/other.json" -o "ktr90.session_key_constant:$CONSTANT" "${SHOW[@]}"
check_frames "$TMP/other.json" "$TMP/state-before.json" reply 1 100000 2
check_frames "$TMP/other.json" "$TMP/state2.json" apply 1 100000 1
fields_json "$TMP/constant.pcap" "$TMP/badpref.json" -o "ktr90.session_key_constant:not-hex"
jq -e '[.[] | select(.["ktr90.bad_constant"] != null)] | length >= 3' "$TMP/badpref.json" >/dev/null &&
    pass "a constant that is not 16 hex digits is reported, not used" ||
    fail "bad constant: $(jq -c 'map(.["_ws.expert.message"])' "$TMP/badpref.json")"

# --- broken and random datagrams -------------------------------------------------------
hex_of() { printf '%s' "$1" | od -An -v -tx1 | tr -d ' \n'; }
zeros() { printf '%*s' "$1" '' | sed 's/ /00/g'; }
# patch HEX OFFSET OCTET: HEX with the octet at OFFSET replaced.
patch() { printf '%s' "${1:0:$((2 * $2))}$3${1:$((2 * $2 + 2))}"; }
payload() { # FILTER: the UDP payload of the first frame of the live capture that FILTER selects
    tshark -n -X "lua_script:$LUA" -r "$TMP/live.pcap" -Y "$1" -T fields -e udp.payload 2>/dev/null | head -n1 | tr -d ':\n'
}
ENC_REPLY=$(payload 'ktr90.type == "reply" && ktr90.enciphered == 1 && ktr90.domain != 0')
PLAIN_REPLY=$(payload 'ktr90.type == "reply" && ktr90.enciphered == 0')
ENC_APPLY=$(payload 'ktr90.type == "apply" && ktr90.enciphered == 1')
PLAIN_APPLY=$(payload 'ktr90.type == "apply" && ktr90.enciphered == 0')
for m in ENC_REPLY PLAIN_REPLY ENC_APPLY PLAIN_APPLY; do
    [ -n "${!m}" ] || {
        fail "no $m in the live capture: the broken datagrams are made from them"
        finish
    }
done
SIG=$(hex_of MZ4417)
FULL_BODY=$SIG$(zeros 368) # a reply body of zeros: domain code 0

# Hand-made cases: name | payload | expert fields that must be there | ktr90.type
CASES=(
    "five octets|0102030405|ktr90.unknown|"
    "discovery without its nonce|$(hex_of qvrsearch)0102|ktr90.short|discovery"
    "discovery one octet too long|$(hex_of qvrsearch)$(zeros 9)|ktr90.bad_length|discovery"
    "acknowledgement with more octets|$(hex_of qvrack)00ff|-|ack"
    "reply ending in its head|${SIG}00000000|ktr90.short|reply"
    "reply ending in the host name|$SIG$(zeros 38)|ktr90.short|reply"
    "reply ending before UseStaticIp|${PLAIN_REPLY:0:$((2 * 341))}|ktr90.short|reply"
    "reply ending in the password|${PLAIN_REPLY:0:$((2 * 360))}|ktr90.short|reply"
    "reply with domain code 0|$FULL_BODY|ktr90.refused|reply"
    "reply with unknown domain and UseStaticIp 9|$(patch "$(patch "$FULL_BODY" 83 05)" 341 09)|ktr90.unusual|reply"
    "enciphered reply ending in its head|${ENC_REPLY:0:$((2 * 20))}|ktr90.short ktr90.length_mismatch|reply"
    "enciphered reply ending in the record|${ENC_REPLY:0:$((2 * 200))}|ktr90.short ktr90.length_mismatch|reply"
    "enciphered reply with wrong length octets|$(patch "$ENC_REPLY" 9 00)|ktr90.length_mismatch|reply"
    "enciphered reply of 2384 octets|$ENC_REPLY$(zeros 2000)|ktr90.too_long ktr90.length_mismatch|reply"
    "enciphered reply with a changed nonce|$(patch "$ENC_REPLY" 0 ff)|ktr90.unknown|"
    "apply of 106 octets|$(hex_of qvrset)$(zeros 100)|ktr90.bad_length ktr90.short|apply"
    "apply ending in its nonce|$(hex_of qvrset)01020304|ktr90.bad_length ktr90.short|apply"
    "enciphered apply with wrong length octets|$(patch "$ENC_APPLY" 15 5f)|ktr90.length_mismatch|apply"
    "plain apply with channel 200|$(patch "$PLAIN_APPLY" 66 c8)|ktr90.refused|apply"
    "plain apply cut to 200 octets|${PLAIN_APPLY:0:400}|ktr90.bad_length ktr90.short|apply"
)
EXPERTS=(ktr90.short ktr90.bad_length ktr90.length_mismatch ktr90.too_long ktr90.refused ktr90.unusual ktr90.unknown)
# One payload a line in hex; awk turns them into the dump text2pcap reads (a datagram
# starts where the offset goes back to 0).
: >"$TMP/broken.hex"
add() { printf '%s\n' "$1" >>"$TMP/broken.hex"; }
for c in "${CASES[@]}"; do
    IFS='|' read -r _ hex _ _ <<<"$c"
    add "$hex"
done
# Every prefix of each captured message, then random octets alone and behind each tag.
# (The enciphered apply cut to 356 octets has the length of a plain one, and is one.)
PREFIX_COUNT=0
for m in "$ENC_REPLY" "$PLAIN_REPLY" "$ENC_APPLY" "$PLAIN_APPLY"; do
    for ((n = 1; n < ${#m} / 2; n++)); do
        [ "$m" = "$ENC_APPLY" ] && [ "$n" -eq 356 ] && continue
        add "${m:0:$((2 * n))}"
        PREFIX_COUNT=$((PREFIX_COUNT + 1))
    done
done
RANDOM_COUNT=0
for prefix in "" "$(hex_of qvrsearch)" "$(hex_of qvrset)" "$(hex_of qvrack)" "$SIG"; do
    for _ in $(seq 12); do
        add "$prefix$(head -c $((1 + RANDOM % 400)) /dev/urandom | od -An -v -tx1 | tr -d ' \n')"
        RANDOM_COUNT=$((RANDOM_COUNT + 1))
    done
done
awk '{ n = length($0) / 2
       for (i = 0; i < n; i += 16) {
           line = sprintf("%06x", i)
           for (j = i; j < i + 16 && j < n; j++) line = line " " substr($0, 2 * j + 1, 2)
           print line
       } }' "$TMP/broken.hex" >"$TMP/broken.txt"
text2pcap -q -u 27155,27155 "$TMP/broken.txt" "$TMP/broken.pcap" >"$TMP/text2pcap.log" 2>&1 ||
    fail "text2pcap: $(cat "$TMP/text2pcap.log")"
fields_json "$TMP/broken.pcap" "$TMP/broken.json"

# One jq run checks every hand-made case: its frame's expert fields and message type.
i=${#CASES[@]}
printf '%s\n' "${CASES[@]}" | cut -d'|' -f1,3,4 >"$TMP/cases.txt"
jq -r --rawfile cases "$TMP/cases.txt" --arg experts "${EXPERTS[*]}" '
    . as $frames | ($experts | split(" ")) as $all
    | $cases | rtrimstr("\n") | split("\n") | to_entries[]
    | (.value | split("|")) as [$name, $want, $type] | $frames[.key] as $f
    | ($want | split(" ")) as $wanted
    | [ ($all[] | . as $e | select(($wanted | index($e)) != null and $f[$e] == null) | "no \($e)"),
        ($all[] | . as $e | select(($wanted | index($e)) == null and $f[$e] != null) | "unexpected \($e)"),
        (($f["ktr90.type"] // [""])[0] | select(. != $type) | "type \"\(.)\", wanted \"\($type)\"") ] as $problems
    | if $problems == [] then "ok: \($name): \(if $want == "-" then "no expert info" else $want end)"
      else "FAIL: \($name): \($problems | join(", ")); experts: \($f["_ws.expert.message"] | tojson)" end' \
    "$TMP/broken.json" >"$TMP/cases.out"
cat "$TMP/cases.out"
FAILURES=$((FAILURES + $(grep -c '^FAIL' "$TMP/cases.out" || true)))
[ "$(grep -c '^ok' "$TMP/cases.out" || true)" -eq "$i" ] || fail "only $(grep -c '^ok' "$TMP/cases.out") of $i cases passed"
jq -e --argjson from "$i" --argjson count "$PREFIX_COUNT" \
    '.[$from:$from + $count] | all(.["ktr90.short"] != null or .["ktr90.bad_length"] != null or .["ktr90.unknown"] != null)' \
    "$TMP/broken.json" >/dev/null && pass "every cut-short message is marked ($PREFIX_COUNT prefixes)" ||
    fail "unmarked prefixes: $(jq -c --argjson from "$i" --argjson count "$PREFIX_COUNT" '[.[$from:$from + $count][]
        | select(.["ktr90.short"] == null and .["ktr90.bad_length"] == null and .["ktr90.unknown"] == null)
        | .["frame.number"][0]]' "$TMP/broken.json")"
total=$(jq length "$TMP/broken.json")
errors=$(jq '[.[] | select(.["_ws.lua.error"] != null)] | length' "$TMP/broken.json")
if [ "$total" -eq $((i + PREFIX_COUNT + RANDOM_COUNT)) ] && [ "$errors" -eq 0 ]; then
    pass "$total broken and random datagrams decode without a Lua error"
else
    fail "$total of $((i + PREFIX_COUNT + RANDOM_COUNT)) datagrams decoded, $errors with a Lua error:"
    jq -c '.[] | select(.["_ws.lua.error"] != null) | .["_ws.expert.message"]' "$TMP/broken.json" | head >&2
    cp "$TMP/broken.pcap" "${TMPDIR:-/tmp}/ktr90-broken-$$.pcap" && echo "kept as ${TMPDIR:-/tmp}/ktr90-broken-$$.pcap" >&2
fi

finish
