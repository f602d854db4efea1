#!/usr/bin/env bash
# No device password, passphrase or WEP key in anything a program writes unless it was
# asked to show secrets: ktr90ctl (discover as a table and as JSON, set, a refused set,
# usage errors), ktr90-apsim's log at --verbose, and the wizard's walk (stdout and stderr).
# With --show-secrets they appear where documented: the listing and the simulator's log.
# All of it in a namespace holding only its loopback, on 127.255.255.255.
set -euo pipefail

source "$(dirname "$0")/lib.sh"
trap netns_cleanup EXIT
[ -x "$BIN/ktr90-wizard" ] || skip "ktr90-wizard is not built"
NS=ktr90sec$$
netns_loopback "$NS"

BCAST=127.255.255.255
export XDG_CONFIG_HOME=$TMP/config
export QT_QPA_PLATFORM=offscreen
CONFIG=$TMP/ktr90.ini
printf '[network]\nBroadcastAddress = %s\nBindAddress = 0.0.0.0\n' "$BCAST" >"$CONFIG"
OUT=$TMP/out
mkdir -p "$OUT"

PW=Pw-Secret-91
PHRASE=phrase-Secret-77
KEY=A1B2C3D4E5
NEWPHRASE=NewPhrase-Secret-55
NEWKEY=0F1E2D3C4B
WALKPHRASE=WalkPhrase-Secret-33
SECRETS=("$PW" "$PHRASE" "$KEY" "$NEWPHRASE" "$NEWKEY" "$WALKPHRASE")
MAC=02-77-00-00-00-01
STATE=$TMP/state.json
cat >"$STATE" <<JSON
[{"mac": "$MAC", "host_name": "vault-ap", "firmware": "1.1.2", "enciphered": true, "password": "$PW",
  "domain": "ETSI", "channel": 6, "essid": "vault", "ip": "10.0.0.5", "dhcp": false, "wep": "64Bits",
  "passphrase": "$PHRASE", "keys": ["$KEY", "$KEY", "$KEY", "$KEY"]}]
JSON

inns() { ip netns exec "$NS" "$@"; }
ctl() { inns "$BIN/ktr90ctl" --config "$CONFIG" --broadcast "$BCAST" "$@"; }

inns "$BIN/ktr90-apsim" --config "$CONFIG" --broadcast "$BCAST" --state "$STATE" --verbose \
    >"$OUT/apsim.log" 2>&1 &
BACKGROUND+=($!)
wait_for_line "$OUT/apsim.log" "listening"

ctl discover --timeout 1 >"$OUT/discover.txt" 2>&1
ctl discover --json --timeout 1 >"$OUT/discover.json" 2>&1
grep -q "$MAC" "$OUT/discover.json" || fail "the device was not found: $(cat "$OUT/discover.json")"
# The secrets go by the environment, never on the command line.
export NEWPHRASE NEWKEY BADKEY=${NEWKEY}ZZ
echo "$PW" | ctl set --mac "$MAC" --password-stdin --wep 64 --passphrase-env NEWPHRASE --verify \
    >"$OUT/set.out" 2>"$OUT/set.err" || fail "set failed: $(cat "$OUT/set.err")"
echo "$PW" | ctl set --mac "$MAC" --password-stdin --wep 64 --key-env NEWKEY >"$OUT/setkey.out" 2>"$OUT/setkey.err" ||
    fail "set --key failed: $(cat "$OUT/setkey.err")"
# Refused: a wrong password (the right one with a character more) and bad option values.
echo "${PW}x" | ctl set --mac "$MAC" --password-stdin --essid other >"$OUT/wrongpw.out" 2>"$OUT/wrongpw.err" &&
    fail "a wrong password was accepted"
ctl set --mac "$MAC" --wep 64 --key-env BADKEY >"$OUT/badkey.out" 2>"$OUT/badkey.err" &&
    fail "a bad key was accepted"
ctl set --mac "$MAC" --wep 128 --passphrase-env NEWPHRASE --key-env NEWKEY >"$OUT/both.out" 2>"$OUT/both.err" || true

# The wizard configures the device through its window.
cat >"$TMP/walk.ini" <<INI
[walk]
device = $MAC
password = $PW
wep = 64Bits
passphrase = $WALKPHRASE
INI
inns "$BIN/ktr90-wizard" --config "$CONFIG" --walk "$TMP/walk.ini" >"$OUT/wizard.out" 2>"$OUT/wizard.err" ||
    fail "the walk failed: $(cat "$OUT/wizard.err")"
wait_for_line "$OUT/apsim.log" "apply (enciphered)"

found=0
for f in "$OUT"/*; do
    for s in "${SECRETS[@]}"; do
        if grep -qF -- "$s" "$f"; then
            fail "$(basename "$f") shows the secret $s"
            found=1
        fi
    done
done
[ "$found" -eq 0 ] && pass "no secret in $(ls "$OUT" | wc -l) outputs: $(ls "$OUT" | tr '\n' ' ')"

# Asked for: the listing shows the device's password, passphrase and keys.
ctl discover --json --show-secrets --timeout 1 >"$TMP/shown.json"
ctl discover --show-secrets --timeout 1 >"$TMP/shown.txt"
for s in "$PW" "$WALKPHRASE"; do
    grep -qF -- "$s" "$TMP/shown.json" && pass "discover --json --show-secrets shows $s" ||
        fail "discover --json --show-secrets lacks $s: $(cat "$TMP/shown.json")"
    grep -qF -- "$s" "$TMP/shown.txt" && pass "discover --show-secrets shows $s" ||
        fail "discover --show-secrets lacks $s"
done
# The simulator's log with --show-secrets (a second simulator, its own port).
MAC2=02-77-00-00-00-02
echo "[{\"mac\": \"$MAC2\", \"host_name\": \"open-ap\", \"enciphered\": false}]" >"$TMP/state2.json"
inns "$BIN/ktr90-apsim" --config "$CONFIG" --broadcast "$BCAST" --port 27188 --state "$TMP/state2.json" \
    --show-secrets --verbose >"$TMP/apsim2.log" 2>&1 &
BACKGROUND+=($!)
wait_for_line "$TMP/apsim2.log" "listening"
ctl --port 27188 set --mac "$MAC2" --wep 64 --passphrase-env NEWPHRASE >/dev/null 2>&1 || fail "set on the second simulator"
if wait_for_line "$TMP/apsim2.log" "$NEWPHRASE"; then
    pass "apsim --show-secrets logs the passphrase"
else
    fail "apsim --show-secrets did not log the passphrase"
fi

[ "$FAILURES" -eq 0 ]
