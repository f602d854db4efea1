#!/usr/bin/env bash
# The wizard as a screen reader sees it, through the real AT-SPI bus: a private D-Bus
# session with its accessibility bus, a virtual X display, the simulator on a private port
# (loopback broadcast), and a script that presses the buttons by their accessible actions:
# a search nobody answers (the wait notice and the error display must be announced on the
# bus), then one the simulator answers, the list page, the password dialog, the drop-down
# lists of the identity and WEP pages, and the apply. On every page from the list on, no
# object of the program, hidden ones included, may give away the device's password, its
# passphrase or a key it holds masked (those the device reported and those made from its
# passphrase, which the simulator's state holds after the apply).
set -euo pipefail
source "$(dirname "$0")/lib.sh"
trap e2e_cleanup EXIT
[ -x "$BIN/ktr90-wizard" ] || skip "ktr90-wizard is not built"
[ -x "$BIN/ktr90-apsim" ] || skip "ktr90-apsim is not built"
for tool in Xvfb dbus-run-session; do
    command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/bootstrap)"
done
[ -x /usr/libexec/at-spi-bus-launcher ] || skip "at-spi2-core is not installed (scripts/bootstrap)"
# The system's Python, which holds the Debian bindings.
PY=/usr/bin/python3
"$PY" -c 'import pyatspi' 2>/dev/null || skip "python3-pyatspi is not installed (scripts/bootstrap)"

BCAST=127.255.255.255
PORT=$(private_port)
export XDG_CONFIG_HOME=$TMP/config XDG_RUNTIME_DIR=$TMP/run
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
CONFIG=$TMP/ktr90.ini
printf '[network]\nBroadcastAddress = %s\nBindAddress = 0.0.0.0\n' "$BCAST" >"$CONFIG"
MAC=$(mac_prefix)-00-00-01
HOST=reader-ap
CHANNEL=9
PASSWORD=Reader-Pw-41
PHRASE=reader-phrase-73
WEP=64Bits
cat >"$TMP/state.json" <<JSON
[{"mac": "$MAC", "host_name": "$HOST", "domain": "ETSI", "channel": $CHANNEL, "password": "$PASSWORD",
  "passphrase": "$PHRASE", "wep": "$WEP", "enciphered": true,
  "keys": {"64": ["A1A2A3A4A5", "B1B2B3B4B5", "C1C2C3C4C5", "D1D2D3D4D5"],
           "128": ["E1E2E3E4E5E6E7E8E9EAEBECED", "F1F2F3F4F5F6F7F8F9FAFBFCFD", "0A1A2A3A4A5A6A7A8A9AAABACA",
                   "0B1B2B3B4B5B6B7B8B9BABBBCB"]}}]
JSON
secrets_of() { # STATE: the password, the passphrase and every key of its device, one a line
    "$PY" -c 'import json, sys
d = json.load(open(sys.argv[1]))[0]
print(d["password"]); print(d["passphrase"])
for group in d["keys"].values():
    for key in group:
        if key.strip("0"):
            print(key); print(key.lower())' "$1"
}
secrets_of "$TMP/state.json" >"$TMP/secrets.txt"
# The simulator starts when the walk, after its unanswered search, creates $TMP/go.
(
    while [ ! -e "$TMP/go" ]; do sleep 0.1; done
    exec "$BIN/ktr90-apsim" --config "$CONFIG" --broadcast "$BCAST" --port "$PORT" --state "$TMP/state.json" \
        >"$TMP/sim.log" 2>&1
) &
BACKGROUND+=($!)
: >"$TMP/sim.log"

# A display of this run alone.
Xvfb -displayfd 3 -nolisten tcp -screen 0 800x600x24 3>"$TMP/display" >"$TMP/xvfb.log" 2>&1 &
BACKGROUND+=($!)
for _ in $(seq 50); do [ -s "$TMP/display" ] && break; sleep 0.1; done
[ -s "$TMP/display" ] || { fail "Xvfb did not start: $(cat "$TMP/xvfb.log")"; finish; }
export DISPLAY=:$(cat "$TMP/display")

# Inside the private session: the wizard with its accessibility bridge on, then the reader.
cat >"$TMP/session.sh" <<INNER
set -u
export NO_AT_BRIDGE=0 GTK_A11Y=atspi QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1
"$BIN/ktr90-wizard" --config "$CONFIG" --broadcast "$BCAST" --port "$PORT" >"$TMP/wizard.log" 2>&1 &
wizard=\$!
timeout 80 "$PY" "$(dirname "$(readlink -f "$0")")/atspi_walk.py" ktr90-wizard "$HOST" "$CHANNEL" "$PASSWORD" \
    "$WEP" "$TMP/go" "$TMP/sim.log" "$TMP/objects.txt"
status=\$?
kill \$wizard 2>/dev/null
wait \$wizard 2>/dev/null
exit \$status
INNER
if timeout 85 dbus-run-session -- bash "$TMP/session.sh" >"$TMP/reader.log" 2>&1; then
    sed 's/^/    /' "$TMP/reader.log"
    pass "a search unanswered and announced, one answered, its device configured, all through AT-SPI"
    echo "The list page as a screen reader reads it:"
    sed 's/^/    /' "$TMP/objects.txt.tree"
    # The keys made from the device's passphrase are the ones the apply carried.
    secrets_of "$TMP/state.json" >>"$TMP/secrets.txt"
    sort -u -o "$TMP/secrets.txt" "$TMP/secrets.txt"
    leaks=$(grep -F -f "$TMP/secrets.txt" "$TMP/objects.txt" || true)
    if [ -z "$leaks" ]; then
        pass "no secret of $(wc -l <"$TMP/secrets.txt") in $(wc -l <"$TMP/objects.txt") objects read on 7 pages"
    else
        fail "objects that give a secret away:"
        head -n 20 <<<"$leaks" >&2
    fi
else
    fail "the AT-SPI walk failed:"
    sed 's/^/    /' "$TMP/reader.log" >&2
    echo "wizard:" >&2
    sed 's/^/    /' "$TMP/wizard.log" >&2
fi
finish
