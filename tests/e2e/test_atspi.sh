#!/usr/bin/env bash
# The wizard as a screen reader sees it, through the real AT-SPI bus: a private D-Bus
# session with its accessibility bus, a virtual X display, the simulator on a private port
# (loopback broadcast), and a script that presses Setup, Next and Yes by their accessible
# actions, reads the list page and the drop-down lists of the identity and WEP pages.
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
echo "[{\"mac\": \"$MAC\", \"host_name\": \"$HOST\", \"domain\": \"ETSI\", \"channel\": $CHANNEL}]" >"$TMP/state.json"
"$BIN/ktr90-apsim" --config "$CONFIG" --broadcast "$BCAST" --port "$PORT" --state "$TMP/state.json" \
    >"$TMP/sim.log" 2>&1 &
BACKGROUND+=($!)
wait_for_line "$TMP/sim.log" "listening on 0.0.0.0:$PORT"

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
timeout 50 "$PY" "$(dirname "$(readlink -f "$0")")/atspi_walk.py" ktr90-wizard "$HOST" "$CHANNEL" "$TMP/tree.txt"
status=\$?
kill \$wizard 2>/dev/null
wait \$wizard 2>/dev/null
exit \$status
INNER
if timeout 55 dbus-run-session -- bash "$TMP/session.sh" >"$TMP/reader.log" 2>&1; then
    sed 's/^/    /' "$TMP/reader.log"
    pass "Setup, Next and Yes pressed through AT-SPI; the list page and the drop-down lists read as expected"
    echo "The list page as a screen reader reads it:"
    sed 's/^/    /' "$TMP/tree.txt"
else
    fail "the AT-SPI walk failed:"
    sed 's/^/    /' "$TMP/reader.log" >&2
    echo "wizard:" >&2
    sed 's/^/    /' "$TMP/wizard.log" >&2
fi
finish
