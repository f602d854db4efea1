#!/usr/bin/env bash
# ktr90ctl on a machine with several network links, all on 255.255.255.255 inside network
# namespaces of this test alone. The tool's namespace has
#   a1 -> segment 1 (10.97.1.0/24, the default route), one simulated device
#   a2 -> segment 2 (10.97.2.0/24), one simulated device
#   b1, b2 -> one bridge (10.97.3.0/24): a third device reached over two links
# A broadcast routed the usual way would leave through a1 only.
set -euo pipefail

source "$(dirname "$0")/lib.sh"
trap netns_cleanup EXIT

NS_CTL=ktr90ifc$$
NS_S1=ktr90if1$$
NS_S2=ktr90if2$$
NS_S3=ktr90if3$$
netns_pair "$NS_S1" s1 10.97.1.1 "$NS_CTL" a1 10.97.1.2
# The default route of the tool's namespace stays on a1; segment 2 only gets its subnet.
netns_second_segment "$NS_S2" s2 10.97.2.1 "$NS_CTL" a2 10.97.2.2
# Segment 3: a bridge in its own namespace, two veths from it into the tool's namespace.
ip netns add "$NS_S3" || skip "ip netns is not available here"
NETNS+=("$NS_S3")
ip -n "$NS_S3" link add br0 type bridge || skip "cannot create a bridge"
ip -n "$NS_S3" addr add 10.97.3.1/24 dev br0
ip -n "$NS_S3" link set lo up
ip -n "$NS_S3" link set br0 up
ip -n "$NS_S3" route add default dev br0
n=2
for link in b1 b2; do
    ip -n "$NS_CTL" link add "$link" type veth peer name "p$link" netns "$NS_S3"
    ip -n "$NS_S3" link set "p$link" master br0
    ip -n "$NS_S3" link set "p$link" up
    ip -n "$NS_CTL" addr add "10.97.3.$n/24" dev "$link"
    ip -n "$NS_CTL" link set "$link" up
    n=$((n + 1))
done
# Two links on one subnet: a reply on the second one is not a spoofed one.
for conf in all default b1 b2; do
    ip netns exec "$NS_CTL" sysctl -qw "net.ipv4.conf.$conf.rp_filter=0"
done

export XDG_CONFIG_HOME=$TMP/config
MAC1=02-97-00-00-00-01
MAC2=02-97-00-00-00-02
MAC3=02-97-00-00-00-03
for i in 1 2 3; do
    mac=MAC$i
    cat >"$TMP/state$i.json" <<JSON
[{"mac": "${!mac}", "host_name": "ap-$i", "domain": "ETSI", "channel": 6, "essid": "seg-$i",
  "ip": "10.97.$i.10", "password": "pw$i", "enciphered": true}]
JSON
done
cp "$TMP/state1.json" "$TMP/state1.before"
start_sim_in_ns "$NS_S1" "$TMP/state1.json" "$TMP/sim1.log"
start_sim_in_ns "$NS_S2" "$TMP/state2.json" "$TMP/sim2.log"
SIM2=${BACKGROUND[-1]}
start_sim_in_ns "$NS_S3" "$TMP/state3.json" "$TMP/sim3.log"
# The bridge forwards only once its ports have left the learning state.
for i in $(seq 50); do
    [ "$(ip -n "$NS_S3" -j link show master br0 | jq '[.[] | select(.operstate == "UP")] | length')" = 2 ] && break
    sleep 0.1
done

CTL=$(printf '%q' "$BIN/ktr90ctl")
in_ctl() { ip netns exec "$NS_CTL" "$BIN/ktr90ctl" "$@"; }

# ---- every interface, each device once
in_ctl discover --json --timeout 1 >"$TMP/all.json"
json_check "$TMP/all.json" "length == 3" "every segment's device is listed, the bridged one once"
json_check "$TMP/all.json" "[.[] | select(.mac == \"$MAC1\") | .interface] == [\"a1\"]" \
    "the device on the default route's segment is heard on a1"
json_check "$TMP/all.json" "[.[] | select(.mac == \"$MAC2\") | .interface] == [\"a2\"]" \
    "the device on the second segment is heard on a2"
json_check "$TMP/all.json" "[.[] | select(.mac == \"$MAC3\") | .interface] | (. == [\"b1\"] or . == [\"b2\"])" \
    "the device behind two links is listed once, with one of them"
in_ctl discover --timeout 1 >"$TMP/all.txt"
grep -q "^$MAC2 .*  a2\$" "$TMP/all.txt" && pass "the table shows the interface" || fail "table: $(cat "$TMP/all.txt")"

# ---- narrowing: options, the setting, and the options over the setting
cat >"$TMP/narrow.ini" <<INI
[network]
Interfaces = a2
INI
cat >"$TMP/two.ini" <<INI
[network]
Interfaces = b2 , a1
INI
while IFS='|' read -r what wanted args; do
    # shellcheck disable=SC2086 # the arguments are words
    in_ctl $args discover --json --timeout 1 >"$TMP/narrow.json"
    json_check "$TMP/narrow.json" "[.[].mac] | sort == ($wanted | sort)" "$what"
done <<CASES
--interface a2 lists the second segment's device only|["$MAC2"]|--interface a2
two --interface options list both of theirs|["$MAC1","$MAC2"]|--interface a1 --interface=a2
the setting narrows the search|["$MAC2"]|--config $TMP/narrow.ini
a list in the setting narrows the search|["$MAC1","$MAC3"]|--config $TMP/two.ini
--interface stands over the setting|["$MAC1"]|--config $TMP/narrow.ini --interface a1
CASES

cat >"$TMP/missing.ini" <<INI
[network]
Interfaces = a1, eth9
INI
while IFS='|' read -r what message args; do
    # shellcheck disable=SC2086
    expect_exit 2 "$what" ip netns exec "$NS_CTL" "$BIN/ktr90ctl" $args discover --timeout 1
    grep -qF -- "$message" "$TMP/last.err" && pass "$what: says why" || fail "$what: $(cat "$TMP/last.err")"
done <<CASES
an interface that does not exist|--interface: there is no network interface named "eth9"|--interface eth9
the loopback interface|--interface: lo is the loopback interface|--interface a1 --interface lo
not an interface name|--interface: not a network interface name: "a/1"|--interface a/1
a missing interface in the setting|[network] Interfaces: there is no network interface named "eth9"|--config $TMP/missing.ini
CASES
ip -n "$NS_CTL" link set b2 down
expect_exit 2 "an interface that is down" in_ctl --interface b2 discover --timeout 1
grep -qF -- "--interface: b2 is down" "$TMP/last.err" && pass "a down interface: says why" ||
    fail "a down interface: $(cat "$TMP/last.err")"
ip -n "$NS_CTL" link set b2 up

# ---- set: through the device's interface only
ip netns exec "$NS_S1" tcpdump -n -i s1 --immediate-mode -U -w "$TMP/seg1.pcap" udp port 27155 and not src host 10.97.1.1 2>"$TMP/tcpdump.err" &
TCPDUMP=$!
BACKGROUND+=("$TCPDUMP")
wait_for_line "$TMP/tcpdump.err" "listening on"
expect_exit 0 "set the device on the second segment" bash -c "echo pw2 | ip netns exec $NS_CTL $CTL \
    set --mac $MAC2 --essid moved --channel 11 --password-stdin --verify"
sleep 0.3
kill -INT "$TCPDUMP"
wait "$TCPDUMP" 2>/dev/null || true
json_check "$TMP/state2.json" '.[0].essid == "moved" and .[0].channel == 11' "the second segment's device took it"
cmp -s "$TMP/state1.json" "$TMP/state1.before" && pass "the first segment's device is untouched" ||
    fail "the first segment's state changed"
grep -q "apply" "$TMP/sim1.log" && fail "an apply reached the first segment: $(cat "$TMP/sim1.log")" ||
    pass "the first segment's simulator saw no apply"
tcpdump -n -r "$TMP/seg1.pcap" 2>/dev/null >"$TMP/seg1.txt"
if grep -q "length 17\$" "$TMP/seg1.txt" && ! grep -v -q "length 17\$" "$TMP/seg1.txt"; then
    pass "only discovery requests (17 octets) came into the first segment ($(wc -l <"$TMP/seg1.txt"))"
else
    fail "into the first segment: $(cat "$TMP/seg1.txt" "$TMP/tcpdump.err")"
fi

# ---- the device's interface goes away between the search and the apply
# set_awaiting_password ESSID NAME [OPTION...]: `ktr90ctl set` for the device on segment 2,
# its output in $TMP/NAME.out and .err; returns once the device has had the discovery and
# the tool waits for the password, which `echo pw2 >&3` gives. The tool's pid is in CTL_PID.
set_awaiting_password() {
    local fifo=$TMP/password.fifo before essid=$1 name=$2
    shift 2
    rm -f "$fifo"
    mkfifo "$fifo"
    exec 3<>"$fifo"
    before=$(grep -c "discovery" "$TMP/sim2.log" || true)
    timeout 20 ip netns exec "$NS_CTL" "$BIN/ktr90ctl" set --mac $MAC2 --essid "$essid" --password-stdin "$@" \
        <"$fifo" >"$TMP/$name.out" 2>"$TMP/$name.err" &
    CTL_PID=$!
    for _ in $(seq 50); do
        [ "$(grep -c "discovery" "$TMP/sim2.log" || true)" -gt "$before" ] && break
        sleep 0.1
    done
    sleep 0.3 # the reply is on its way back; the tool waits for the password now
}

while IFS='|' read -r what break mend; do
    set_awaiting_password never gone
    # shellcheck disable=SC2086
    ip -n "$NS_CTL" $break
    echo pw2 >&3
    code=0
    wait "$CTL_PID" || code=$?
    exec 3>&-
    if [ "$code" -eq 1 ] && grep -q "a2" "$TMP/gone.err"; then
        pass "$what: exit 1 naming the interface ($(cat "$TMP/gone.err"))"
    else
        fail "$what: exit $code, wanted 1 naming a2: $(cat "$TMP/gone.err")"
    fi
    json_check "$TMP/state2.json" '.[0].essid == "moved"' "$what: nothing was applied"
    # shellcheck disable=SC2086
    ip -n "$NS_CTL" $mend
    ip -n "$NS_CTL" link set a2 up
done <<CASES
the interface went down|link set a2 down|link set a2 up
the interface lost its address|addr flush dev a2|addr add 10.97.2.2/24 dev a2
CASES

# ---- an acknowledgement names no device: only one from the device's own segment counts
# The device on segment 2 is stopped once its reply is out, so it cannot acknowledge; a
# stray "qvrack" goes out on one segment every 0.1 s through the apply's wait.
while IFS='|' read -r what from wanted; do
    set_awaiting_password stray stray
    kill -STOP "$SIM2"
    ip netns exec "$from" python3 -c '
import socket, time
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.setsockopt(socket.SOL_SOCKET, socket.SO_BROADCAST, 1)
for _ in range(40):
    s.sendto(b"qvrack", ("255.255.255.255", 27155))
    time.sleep(0.1)
' &
    STRAY=$!
    BACKGROUND+=("$STRAY")
    echo pw2 >&3
    code=0
    wait "$CTL_PID" || code=$?
    exec 3>&-
    kill "$STRAY" 2>/dev/null || true
    wait "$STRAY" 2>/dev/null || true
    kill -CONT "$SIM2"
    if [ "$code" -eq "$wanted" ]; then
        pass "$what: exit $code"
    else
        fail "$what: exit $code, wanted $wanted: $(cat "$TMP/stray.out" "$TMP/stray.err")"
    fi
done <<CASES
a stray acknowledgement from another segment does not count|$NS_S1|1
one from the device's own segment cannot be told from the device's|$NS_S2|0
CASES

# ---- each search chooses its interfaces anew
# a1 is down when `set` starts; while the tool waits for the password, a1 comes up and b2
# goes down. The search of --verify goes out of a1 too, and b2 is left out, not failed on.
ip -n "$NS_CTL" link set a1 down
set_awaiting_password replanned replanned --verify
seg1_before=$(grep -c "discovery" "$TMP/sim1.log" || true)
ip -n "$NS_CTL" link set a1 up
ip -n "$NS_CTL" route replace default dev a1
ip -n "$NS_CTL" link set b2 down
echo pw2 >&3
code=0
wait "$CTL_PID" || code=$?
exec 3>&-
ip -n "$NS_CTL" link set b2 up
if [ "$code" -eq 0 ] && grep -q "verified" "$TMP/replanned.out"; then
    pass "set with --verify across the change of interfaces: exit 0, verified"
else
    fail "set across the change of interfaces: exit $code: $(cat "$TMP/replanned.out" "$TMP/replanned.err")"
fi
seg1_after=$(grep -c "discovery" "$TMP/sim1.log" || true)
[ "$seg1_after" -eq $((seg1_before + 1)) ] &&
    pass "the interface that came up after start got the verifying search" ||
    fail "discoveries on segment 1: $seg1_before before, $seg1_after after: $(cat "$TMP/sim1.log")"
grep -q "b2" "$TMP/replanned.err" && fail "the interface that went down was still sent to: $(cat "$TMP/replanned.err")" ||
    pass "the interface that went down was left out of the verifying search"

finish
