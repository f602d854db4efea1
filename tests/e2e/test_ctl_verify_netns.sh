#!/usr/bin/env bash
# What set makes of an apply's three outcomes: applied and acknowledged, applied with the
# acknowledgement lost, and not applied. The device is a stand-in of older firmware
# (standin_device.py) that takes an apply or ignores it, acknowledges it or not, and stays
# silent for a while after taking it, as a device restarting; it then answers from its new
# address. It runs in a network namespace of this test's own that holds only a loopback
# interface, on the loopback broadcast address and a private port.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
trap netns_cleanup EXIT

command -v python3 >/dev/null || skip "python3 is not installed"
NS=ktr90verify$$
netns_loopback "$NS"
# The device's new address, on the namespace's loopback.
ip -n "$NS" addr add 10.77.0.9/32 dev lo

BCAST=127.255.255.255
PORT=$(private_port)
export XDG_CONFIG_HOME=$TMP/config
CONFIG=$TMP/ktr90.ini
printf '[network]\nBroadcastAddress = %s\nBindAddress = 0.0.0.0\n' "$BCAST" >"$CONFIG"
# The sample plain reply's device (tests/data/README.md).
MAC=00-0A-1B-2C-FE-0F
REPLY=$(cd "$(dirname "$0")/../data" && pwd)/reply-plain.bin

# standin LOG [OPTION...]: the stand-in device, until the next one.
standin() {
    local log=$1
    shift
    if [ -n "${STANDIN:-}" ]; then
        kill "$STANDIN" 2>/dev/null || true
        wait "$STANDIN" 2>/dev/null || true
    fi
    ip netns exec "$NS" python3 "$(dirname "$0")/standin_device.py" --port "$PORT" --reply "$REPLY" --log "$log" "$@" &
    STANDIN=$!
    BACKGROUND+=("$STANDIN")
    wait_for_line "$log" "stand-in listening"
}

# set_essid ESSID [OPTION...]: ktr90ctl set in the namespace; the device has the password "vortu".
set_essid() {
    local essid=$1
    shift
    echo vortu | ip netns exec "$NS" "$BIN/ktr90ctl" --config "$CONFIG" --port "$PORT" set --mac "$MAC" \
        --essid "$essid" --password-stdin --timeout 0.5 "$@"
}

# Each row: the stand-in's way | set's options | exit | JSON outcome | verified | what stderr says (or -)
ROW=0
while IFS='|' read -r way options code outcome verified says what; do
    ROW=$((ROW + 1))
    [ "$options" = - ] && options=
    # shellcheck disable=SC2086
    standin "$TMP/standin-$ROW.log" $way
    # shellcheck disable=SC2086
    expect_exit "$code" "$what" set_essid "try-$code" --json $options
    json_check "$TMP/last.out" ".mac == \"$MAC\" and .outcome == \"$outcome\" and .verified == $verified
           and .enciphered == false and .changes == [{\"key\": \"essid\", \"old\": \"corridor\", \"new\": \"try-$code\"}]" \
        "$what: the JSON says $outcome, verified $verified"
    if [ "$says" != - ]; then
        grep -qF -- "$says" "$TMP/last.err" && pass "$what: says \"$says\"" || fail "$what: $(cat "$TMP/last.err")"
    fi
done <<'ROWS'
--takes --ack --restart 5 --new-source 10.77.0.9|--verify --verify-timeout 20|0|applied|true|-|acknowledged, the device restarts and answers from its new address: verified
--takes --restart 5 --new-source 10.77.0.9|--verify --verify-timeout 20|5|applied_ack_lost|true|no acknowledgement from 00-0A-1B-2C-FE-0F|acknowledgement lost, the device took it
--takes|--verify-timeout 1 --verify|5|applied_ack_lost|true|searching until it shows the new values, for at most 1 s|no restart: the first search shows it
|--verify --verify-timeout 2|1|not_acknowledged|false|the settings were not applied: it still shows other values|not acknowledged, the device ignored it
--takes --ack --restart 30|--verify --verify-timeout 2|1|applied|false|did not answer again within 2 s|acknowledged, but silent past the verify timeout
|-|1|not_acknowledged|null|may or may not have taken the settings|not acknowledged, no --verify
--takes --ack|-|0|applied|null|-|acknowledged, no --verify
ROWS
# The first row's verify went on searching while the device was silent.
for row in 1 2; do
    grep -q "search unanswered (restarting)" "$TMP/standin-$row.log" &&
        grep -q "^reply from 10.77.0.9" "$TMP/standin-$row.log" &&
        pass "row $row: the verify searched again while the device restarted, and heard it at its new address" ||
        fail "row $row: $(cat "$TMP/standin-$row.log")"
done

# The device took the settings and its acknowledgement was lost: a second set of the same
# values finds nothing to change and sends nothing.
standin "$TMP/again.log" --takes
expect_exit 5 "acknowledgement lost (text)" set_essid lost-once --verify --verify-timeout 5
grep -q "acknowledgement was lost, but a search shows the new values" "$TMP/last.out" && pass "says so on stdout" ||
    fail "$(cat "$TMP/last.out")"
expect_exit 0 "the same values again" set_essid lost-once
grep -qx "$MAC: nothing to change" "$TMP/last.out" && pass "nothing to change" || fail "$(cat "$TMP/last.out")"
[ "$(grep -c '^apply' "$TMP/again.log")" -eq 1 ] && pass "only the first set sent an apply" ||
    fail "applies: $(cat "$TMP/again.log")"

finish
