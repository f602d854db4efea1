#!/usr/bin/env bash
# ktr90ctl plan, apply and backup against simulated access points in network namespaces of
# the test's own, on the default broadcast address 255.255.255.255, which cannot leave them:
# one segment with three devices (one with a password, one older firmware answering in
# clear) and a second segment whose simulator takes settings but never acknowledges them.
set -euo pipefail

source "$(dirname "$0")/lib.sh"
trap netns_cleanup EXIT
command -v jq >/dev/null || skip "jq is not installed"

NS_SIM=ktr90ssim$$
NS_CTL=ktr90sctl$$
NS_MUTE=ktr90smute$$
netns_pair "$NS_SIM" vsim 10.98.0.1 "$NS_CTL" vctl 10.98.0.2
netns_second_segment "$NS_MUTE" vmute 10.97.0.1 "$NS_CTL" vctl2 10.97.0.2

export XDG_CONFIG_HOME=$TMP/config
P=$(mac_prefix)
MUTE=$P-00-00-00 A=$P-00-00-01 B=$P-00-00-02 C=$P-00-00-03 MISSING=$P-00-00-04
STATE=$TMP/state.json
cat >"$STATE" <<JSON
[{"mac": "$A", "host_name": "ap-a", "domain": "ETSI", "channel": 1, "essid": "lab", "ip": "10.98.0.11",
  "mask": "255.255.255.0", "gateway": "10.98.0.1", "dhcp": false, "wep": "128Bits", "passphrase": "old words",
  "password": "pw-a", "enciphered": true},
 {"mac": "$B", "host_name": "ap-b", "domain": "ETSI", "channel": 1, "essid": "lab", "dhcp": true, "wep": "64Bits",
  "passphrase": "old words", "enciphered": true},
 {"mac": "$C", "host_name": "ap-c", "domain": "ETSI", "channel": 1, "essid": "lab", "wep": "64Bits",
  "passphrase": "old words", "enciphered": false}]
JSON
MUTE_STATE=$TMP/mute.json
echo "[{\"mac\": \"$MUTE\", \"domain\": \"ETSI\", \"channel\": 1, \"essid\": \"lab\", \"enciphered\": true}]" >"$MUTE_STATE"

start_sim_in_ns "$NS_SIM" "$STATE" "$TMP/sim.log"
ip netns exec "$NS_MUTE" "$BIN/ktr90-apsim" --state "$MUTE_STATE" --no-ack >"$TMP/mute.log" 2>&1 &
BACKGROUND+=($!)
wait_for_line "$TMP/mute.log" "listening"

# The simulators answer across the bridge within milliseconds: a plan or an apply searches
# for one second here, not the default three.
ctl() {
    local wait=()
    [[ $1 == plan || $1 == apply ]] && [[ " $* " != *" --timeout "* ]] && wait=(--timeout 1)
    ip netns exec "$NS_CTL" "$BIN/ktr90ctl" "$1" "${wait[@]}" "${@:2}"
}
applies() { grep -c "^.*apply (" "$TMP/sim.log" || true; }

SITE=$TMP/site/site.json
mkdir -p "$TMP/site"
printf 'new words\n' >"$TMP/site/pass.txt"
chmod 600 "$TMP/site/pass.txt"
cat >"$SITE" <<JSON
{"\$schema": "https://example.invalid/ktr90/site-file.schema.json",
 "defaults": {"essid": "school", "channel": 6, "passphrase_file": "pass.txt", "password_env": "SITE_PASSWORD"},
 "devices": [{"mac": "$A", "host_name": "hall", "firmware": "1.1.2", "domain": "ETSI"},
             {"mac": "$B"},
             {"mac": "$C", "enciphered": false}]}
JSON
export SITE_PASSWORD=pw-a

# A file with a fault: nothing is sent, and the message names the file, the entry and the key.
sed 's/"host_name": "hall"/"host_name": "hall", "colour": "red"/' "$SITE" >"$TMP/site/bad.json"
expect_exit 2 "apply of a site file with a fault" ctl apply "$TMP/site/bad.json"
grep -q "bad.json: devices\[0\] ($A): \"colour\": unknown key" "$TMP/last.err" &&
    pass "the fault names the file, the entry and the key" || fail "$(cat "$TMP/last.err")"
[ "$(applies)" -eq 0 ] && pass "nothing was sent for a faulty file" || fail "applies were sent"

# A backup, with its secrets apart, before anything changes.
expect_exit 0 "backup with secrets" bash -c "ip netns exec $NS_CTL $(printf '%q' "$BIN/ktr90ctl") backup \
    --with-secrets $(printf '%q' "$TMP/site/before-secrets.json") >$(printf '%q' "$TMP/site/before.json")"
[ "$(stat -c %a "$TMP/site/before-secrets.json")" = 600 ] && pass "the secrets file is private" || fail "its mode"
json_check "$TMP/site/before.json" "[.devices[].mac] == [\"$MUTE\", \"$A\", \"$B\", \"$C\"] and .secrets_file != null" \
    "the backup lists the devices of both segments by MAC and names its secrets file"
grep -q "old words" "$TMP/site/before.json" && fail "the backup holds a passphrase" || pass "no secret in the backup"
grep -q "old words" "$TMP/site/before-secrets.json" && pass "the secrets file holds them" || fail "no secrets kept"
# The backup names its secrets file as given; here beside it under that name.
jq --arg s before-secrets.json '.secrets_file = $s' "$TMP/site/before.json" >"$TMP/site/restore.json"

expect_exit 6 "plan: something would change" ctl plan "$SITE" --json
cp "$TMP/last.out" "$TMP/plan.json"
json_check "$TMP/plan.json" "[.devices[].status] == [\"not_in_file\", \"change\", \"change\", \"change\"] and
    .would_change == 3" "plan: each device of the file would change, the other is listed"
json_check "$TMP/plan.json" "(.devices[1].changes | map(.key)) == [\"host_name\", \"channel\", \"essid\", \"passphrase\", \"keys\"]" \
    "plan: the fields that change, the secrets by name only"
grep -q "new words\|old words" "$TMP/plan.json" && fail "a secret in the plan" || pass "no secret in the plan"
[ "$(applies)" -eq 0 ] && pass "plan sends nothing" || fail "plan sent an apply"

SITE_PASSWORD=wrong expect_exit 7 "plan with a wrong password" ctl plan "$SITE" --json
json_check "$TMP/last.out" ".devices[1].status == \"refused\" and .devices[1].reason == \"wrong password\" and
    .devices[2].status == \"change\"" \
    "the wrong password refuses that device alone"

# The older firmware's new keys would go in clear: refused without --allow-plain, the others go on.
expect_exit 7 "apply without --allow-plain" ctl apply "$SITE" --json
cp "$TMP/last.out" "$TMP/apply1.json"
json_check "$TMP/apply1.json" "[.devices[].outcome] == [\"not_in_file\", \"applied\", \"applied\", \"refused\"] and .changed == 2" \
    "the device in clear is refused, the others are applied"
json_check "$TMP/apply1.json" ".devices[3].reason | test(\"--allow-plain\")" "the refusal names --allow-plain"
json_check "$STATE" "(.[0].essid == \"school\") and (.[0].channel == 6) and (.[0].host_name == \"hall\") and
    (.[1].essid == \"school\") and (.[2].essid == \"lab\")" "the devices took the settings, the refused one did not"
grep -q "apply (plain)" "$TMP/sim.log" && fail "a plain apply went out" || pass "nothing went in clear"
BACKUP=$(jq -r .backup "$TMP/apply1.json")
[ -f "$BACKUP" ] && [ "$(stat -c %a "$BACKUP")" = 600 ] && pass "the apply's backup is there, private" ||
    fail "no private backup at $BACKUP"
json_check "$BACKUP" "[.devices[].mac] == [\"$A\", \"$B\"] and .devices[0].essid == \"lab\"" \
    "the backup holds the devices it changed, as they were"
AUDIT=$(jq -r .audit_log "$TMP/apply1.json")
[ "$(wc -l <"$AUDIT")" -eq 3 ] && pass "one audit line per device" || fail "audit log: $(cat "$AUDIT")"
jq -e -s "map(.mac) == [\"$A\", \"$B\", \"$C\"] and .[0].outcome == \"applied\" and (.[0].changed | index(\"passphrase\"))" \
    "$AUDIT" >/dev/null && pass "the audit log says what changed" || fail "audit log: $(cat "$AUDIT")"
grep -q "words\|pw-a" "$AUDIT" && fail "a secret in the audit log" || pass "no secret in the audit log"

expect_exit 0 "apply with --allow-plain and --verify" ctl apply "$SITE" --allow-plain --verify --verify-timeout 20 --json
json_check "$TMP/last.out" "[.devices[].outcome] == [\"not_in_file\", \"unchanged\", \"unchanged\", \"applied\"]" \
    "only the device left is applied"
json_check "$TMP/last.out" "[.devices[].verified] == [null, null, null, true]" "the search after it saw the new settings"
grep -q "apply (plain) for $C" "$TMP/sim.log" && pass "its settings went in clear" || fail "no plain apply"

before=$(applies)
expect_exit 0 "a second apply on the unchanged site" ctl apply "$SITE"
grep -q "Nothing to change" "$TMP/last.out" && pass "it says nothing changes" || fail "$(cat "$TMP/last.out")"
[ "$(applies)" -eq "$before" ] && pass "and sends nothing" || fail "it sent an apply"

# backup, then plan of that backup on the same devices: nothing to change.
expect_exit 0 "backup after the changes" bash -c "ip netns exec $NS_CTL $(printf '%q' "$BIN/ktr90ctl") backup \
    >$(printf '%q' "$TMP/site/after.json")"
expect_exit 0 "plan of the fresh backup" ctl plan "$TMP/site/after.json"
grep -q "Nothing would change" "$TMP/last.out" && pass "the backup plans to nothing" || fail "$(cat "$TMP/last.out")"

# Restoring is an apply of the backup: secrets included where the backup kept them.
expect_exit 0 "restore the first backup" bash -c "echo pw-a | ip netns exec $NS_CTL \
    $(printf '%q' "$BIN/ktr90ctl") apply $(printf '%q' "$TMP/site/restore.json") --password-stdin --allow-plain"
json_check "$STATE" "(.[0].essid == \"lab\") and (.[0].channel == 1) and (.[0].host_name == \"ap-a\") and
    (.[0].passphrase == \"old words\") and (.[1].passphrase == \"old words\") and (.[2].passphrase == \"old words\")
    and (.[1].essid == \"lab\")" \
    "the devices are as they were"

# A device that takes settings but never acknowledges: the first failure stops the rest
# unless --keep-going; a device that is missing is reported, never waited for.
cat >"$TMP/site/fault.json" <<JSON
{"defaults": {"essid": "fault"}, "devices": [{"mac": "$MUTE"}, {"mac": "$B"}, {"mac": "$MISSING"}]}
JSON
expect_exit 7 "apply with a device that does not acknowledge" ctl apply "$TMP/site/fault.json" --json
json_check "$TMP/last.out" "[.devices[].outcome] == [\"not_acknowledged\", \"not_in_file\", \"skipped\", \"not_in_file\",
    \"not_found\"]" \
    "the failure stops the devices after it"
json_check "$STATE" '.[1].essid == "lab"' "the skipped device was not touched"
# The silent device took the settings all the same: the second try asks for other ones.
sed 's/"fault"/"fault again"/' "$TMP/site/fault.json" >"$TMP/site/fault2.json"
expect_exit 7 "the same with --keep-going" ctl apply "$TMP/site/fault2.json" --json --keep-going
json_check "$TMP/last.out" "[.devices[].outcome] == [\"not_acknowledged\", \"not_in_file\", \"applied\", \"not_in_file\",
    \"not_found\"] and .changed == 1" \
    "--keep-going goes on after the failure"
json_check "$TMP/last.out" '.devices[0].reason | test("no acknowledgement")' "the failure says why"

finish
