#!/usr/bin/env bash
# The Wireshark dissector (ktr90.lua) against mutated datagrams: real messages captured in
# a namespace holding only its loopback (a discovery, plain and enciphered replies, a plain
# and an enciphered apply, acknowledgements), changed by dissector_fuzz.py with a fixed seed
# into a few hundred broken ones, and read by tshark with secrets hidden and shown. Any Lua
# error, any frame the dissector did not take, or anything on tshark's stderr fails.
set -euo pipefail

source "$(dirname "$0")/lib.sh"
trap netns_cleanup EXIT

LUA=${KTR90_DISSECTOR:-$BIN/../wireshark/ktr90.lua}
[ -f "$LUA" ] || skip "the dissector $LUA is not built"
for tool in tshark tcpdump python3; do
    command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/bootstrap installs it)"
done
CASES=${KTR90_FUZZ_CASES:-400}
SEED=${KTR90_FUZZ_SEED:-2718}

NS=ktr90fuzz$$
netns_loopback "$NS"
BCAST=127.255.255.255
export XDG_CONFIG_HOME=$TMP/config
CONFIG=$TMP/ktr90.ini
printf '[network]\nBroadcastAddress = %s\nBindAddress = 0.0.0.0\n' "$BCAST" >"$CONFIG"
PLAIN=02-98-00-00-00-01
CIPHER=02-98-00-00-00-02
cat >"$TMP/state.json" <<JSON
[{"mac": "$PLAIN", "host_name": "plain-ap", "domain": "ETSI", "channel": 11, "essid": "plain",
  "passphrase": "plain words", "wep": "64Bits", "password": "pl-pw", "enciphered": false},
 {"mac": "$CIPHER", "host_name": "cipher-ap", "domain": "FCC", "channel": 3, "essid": "cipher",
  "wep": "128Bits", "dhcp": false, "password": "ci-pw", "enciphered": true}]
JSON
inns() { ip netns exec "$NS" "$@"; }
ip netns exec "$NS" "$BIN/ktr90-apsim" --config "$CONFIG" --broadcast "$BCAST" --state "$TMP/state.json" >"$TMP/sim.log" 2>&1 &
BACKGROUND+=($!)
wait_for_line "$TMP/sim.log" "listening"
ip netns exec "$NS" tcpdump -Z root --immediate-mode -U -n -i lo -w "$TMP/seeds.pcap" udp port 27155 >"$TMP/tcpdump.log" 2>&1 &
CAPTURE=$!
BACKGROUND+=($CAPTURE)
wait_for_line "$TMP/tcpdump.log" "listening on"
ctl() { inns "$BIN/ktr90ctl" --config "$CONFIG" --broadcast "$BCAST" "$@"; }
ctl discover --timeout 1 >/dev/null 2>&1 || fail "discover in the namespace failed"
echo pl-pw | ctl set --mac "$PLAIN" --essid fuzz-plain --password-stdin >/dev/null 2>&1 || fail "set on the plain device"
echo ci-pw | ctl set --mac "$CIPHER" --essid fuzz-cipher --password-stdin >/dev/null 2>&1 ||
    fail "set on the enciphered device"
sleep 0.3
kill -INT "$CAPTURE"
wait "$CAPTURE" || true

# The seeds: each distinct datagram once, and every kind of message among them.
tshark -n -X "lua_script:$LUA" -r "$TMP/seeds.pcap" -T fields -e ktr90.type -e ktr90.enciphered -e udp.payload \
    2>/dev/null | sort -t$'\t' -u -k3,3 >"$TMP/seeds.txt"
cut -f3 "$TMP/seeds.txt" | tr -d ':' | grep . >"$TMP/seeds.hex" || true
kinds=" $(cut -f1,2 "$TMP/seeds.txt" | sort -u | tr '\t' '/' | tr '\n' ' ')"
for kind in discovery/ reply/0 reply/1 apply/0 apply/1 ack/; do
    [[ $kinds == *" $kind "* ]] || fail "no $kind message among the seeds (have:$kinds)"
done
[ "$FAILURES" -eq 0 ] || finish
pass "$(wc -l <"$TMP/seeds.hex") seed datagrams:$kinds"

python3 "$(dirname "$0")/dissector_fuzz.py" "$TMP/seeds.hex" "$TMP/fuzz.pcap" "$CASES" "$SEED"
for prefs in "" "-o ktr90.show_secrets:TRUE"; do
    # shellcheck disable=SC2086 # $prefs is empty or one option and its value
    timeout 60 tshark -n -X "lua_script:$LUA" $prefs -r "$TMP/fuzz.pcap" -T fields -E separator='|' \
        -e frame.number -e frame.protocols -e _ws.lua.error -e udp.length \
        >"$TMP/fuzz.txt" 2>"$TMP/tshark.err" || fail "tshark ${prefs:-with default preferences} exited with $?"
    grep -v '^Running as user "root"' "$TMP/tshark.err" >"$TMP/tshark.err2" || true
    [ -s "$TMP/tshark.err2" ] && fail "tshark ${prefs:-with default preferences} said: $(head -c 2000 "$TMP/tshark.err2")"
    frames=$(grep -c . "$TMP/fuzz.txt" || true)
    # UDP hands an empty datagram to no dissector.
    bad=$(awk -F'|' '($2 !~ /:ktr90/ && $4 != 8) || $3 != ""' "$TMP/fuzz.txt")
    if [ "$frames" -eq "$CASES" ] && [ -z "$bad" ]; then
        pass "$CASES mutated datagrams (seed $SEED) decode without a Lua error ${prefs:-with default preferences}"
    else
        fail "$frames of $CASES frames read ${prefs:-with default preferences}; not taken or in error (frame|protocols|Lua error|UDP length):"
        head -n 20 <<<"$bad" >&2
        cp "$TMP/fuzz.pcap" "${TMPDIR:-/tmp}/ktr90-fuzz-$$.pcap" && echo "kept as ${TMPDIR:-/tmp}/ktr90-fuzz-$$.pcap" >&2
    fi
done
finish
