#!/usr/bin/env bash
# No device password, passphrase or WEP key (given, reported, or made from a passphrase) in
# anything a program writes unless it was asked to show secrets: ktr90ctl (discover as a table and as JSON, set, a refused set,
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
# The keys the device holds now, as its state file says (after an apply: those it was sent).
device_keys() {
    python3 -c 'import json, sys
keys = json.load(open(sys.argv[1]))[0]["keys"]
for group in keys.values() if isinstance(keys, dict) else [keys]:
    print("\n".join(k for k in group if k.strip("0")))' "$STATE"
}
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
SECRETS+=($(device_keys))
# Secrets on standard input, never on the command line: the passphrase or key first, then
# the password.
printf '%s\n%s\n' "$NEWPHRASE" "$PW" | ctl set --mac "$MAC" --password-stdin --wep 64 --passphrase-stdin --verify \
    >"$OUT/set.out" 2>"$OUT/set.err" || fail "set failed: $(cat "$OUT/set.err")"
SECRETS+=($(device_keys))
printf '%s\n%s\n' "$NEWKEY" "$PW" | ctl set --mac "$MAC" --password-stdin --wep 64 --key-stdin \
    >"$OUT/setkey.out" 2>"$OUT/setkey.err" || fail "set --key-stdin failed: $(cat "$OUT/setkey.err")"
# refused NAME CODE MESSAGE INPUT OPTIONS...: set with INPUT on standard input ends with
# exit CODE and says MESSAGE, its output kept as NAME in $OUT.
refused() {
    local name=$1 want=$2 message=$3 input=$4 got=0
    shift 4
    printf '%s\n' "$input" | ctl set --mac "$MAC" "$@" >"$OUT/$name.out" 2>"$OUT/$name.err" || got=$?
    if [ "$got" -eq "$want" ] && grep -qF -- "$message" "$OUT/$name.err"; then
        pass "$name: exit $got, \"$message\""
    else
        fail "$name: exit $got (wanted $want), stderr: $(cat "$OUT/$name.err") (wanted \"$message\")"
    fi
}
# A wrong password (the right one with a character more), a key that is not hex, and a
# passphrase and a key at once.
refused wrongpw 4 "wrong password" "${PW}x" --password-stdin --essid other
refused badkey 2 "--key: not hexadecimal digits" "${NEWKEY}ZZ" --wep 64 --key-stdin
refused both 2 "--passphrase: not with --key" "$(printf '%s\n%s' "$NEWPHRASE" "$NEWKEY")" --wep 128 --passphrase-stdin --key-stdin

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
sleep 0.2
SECRETS+=($(device_keys))
[ "${#SECRETS[@]}" -ge 14 ] || fail "only ${#SECRETS[@]} secrets to look for: ${SECRETS[*]}"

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
printf '%s\n' "$NEWPHRASE" | ctl --port 27188 set --mac "$MAC2" --wep 64 --passphrase-stdin >/dev/null 2>&1 ||
    fail "set on the second simulator"
if wait_for_line "$TMP/apsim2.log" "$NEWPHRASE"; then
    pass "apsim --show-secrets logs the passphrase"
else
    fail "apsim --show-secrets did not log the passphrase"
fi

[ "$FAILURES" -eq 0 ]
