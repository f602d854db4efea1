#!/usr/bin/env bash
# The wizard on Wayland: a headless weston of this run alone, the wizard on Qt's Wayland
# plugin walking from the welcome page to the final page against the simulator on a
# private port (loopback broadcast), and a screenshot taken by the compositor while the
# final page is held on screen: the corners are rounded and the page is the final one.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
trap e2e_cleanup EXIT
HERE=$(dirname "$(readlink -f "$0")")
[ -x "$BIN/ktr90-wizard" ] || skip "ktr90-wizard is not built"
[ -x "$BIN/ktr90-apsim" ] || skip "ktr90-apsim is not built"
for tool in weston weston-screenshooter; do
    command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/bootstrap)"
done
ls /usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so >/dev/null 2>&1 ||
    skip "Qt's Wayland plugin is not installed (scripts/bootstrap)"

BCAST=127.255.255.255
PORT=$(private_port)
export XDG_CONFIG_HOME=$TMP/config XDG_RUNTIME_DIR=$TMP/run
mkdir -p "$XDG_RUNTIME_DIR" "$TMP/shots" "$TMP/screen" && chmod 700 "$XDG_RUNTIME_DIR"
CONFIG=$TMP/ktr90.ini
printf '[network]\nBroadcastAddress = %s\nBindAddress = 0.0.0.0\n' "$BCAST" >"$CONFIG"
MAC=$(mac_prefix)-00-00-01
echo "[{\"mac\": \"$MAC\", \"host_name\": \"wayland-ap\", \"password\": \"vortu\", \"domain\": \"ETSI\"}]" \
    >"$TMP/state.json"
"$BIN/ktr90-apsim" --config "$CONFIG" --broadcast "$BCAST" --port "$PORT" --state "$TMP/state.json" \
    >"$TMP/sim.log" 2>&1 &
BACKGROUND+=($!)
wait_for_line "$TMP/sim.log" "listening on 0.0.0.0:$PORT"

# A plain green desktop without a panel, so the window's outline is plain to see.
printf '[core]\nidle-time=0\n[shell]\nbackground-color=0xff00a000\npanel-position=none\n' >"$TMP/weston.ini"
SOCKET=ktr90-e2e-$$
weston --config="$TMP/weston.ini" --backend=headless-backend.so --use-pixman --socket="$SOCKET" \
    --width=1024 --height=768 --debug >"$TMP/weston.log" 2>&1 &
BACKGROUND+=($!)
for _ in $(seq 50); do [ -S "$XDG_RUNTIME_DIR/$SOCKET" ] && break; sleep 0.1; done
[ -S "$XDG_RUNTIME_DIR/$SOCKET" ] || { fail "weston did not start: $(tail -5 "$TMP/weston.log")"; finish; }
export WAYLAND_DISPLAY=$SOCKET

# In the sanitizer build: Qt's Wayland plugin and the graphics libraries it loads keep a few
# allocations to the end and are unloaded before LeakSanitizer looks, so their stacks cannot
# be named in a suppression. Leaks of the program's own are checked by the same walk on the
# other platforms (e2e_test_wizard_loopback and the rest).
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
printf '[walk]\ndevice = wayland-ap\npassword = vortu\nessid = wayland-net\nhold = 6\n' >"$TMP/walk.ini"
QT_QPA_PLATFORM=wayland "$BIN/ktr90-wizard" --config "$CONFIG" --broadcast "$BCAST" --port "$PORT" \
    --walk "$TMP/walk.ini" --screenshots "$TMP/shots" >"$TMP/wizard.log" 2>&1 &
WIZARD=$!
BACKGROUND+=($WIZARD)
for _ in $(seq 300); do
    grep -q "final page held" "$TMP/wizard.log" 2>/dev/null && break
    kill -0 "$WIZARD" 2>/dev/null || break
    sleep 0.1
done
if grep -q "final page held" "$TMP/wizard.log"; then
    pass "the walk reached the final page on Wayland"
    sleep 1 # the final page's frame reaches the compositor
    (cd "$TMP/screen" && timeout 10 weston-screenshooter) || fail "weston-screenshooter failed"
    SCREEN=$(ls "$TMP/screen"/*.png 2>/dev/null | head -1)
    OWN=$(ls "$TMP/shots"/*-final.png 2>/dev/null | head -1)
    if [ -n "$SCREEN" ] && [ -n "$OWN" ]; then
        if (cd "$HERE" && python3 wayland_corners.py "$SCREEN" "$OWN") >"$TMP/corners.log" 2>&1; then
            pass "the compositor's screenshot: $(tr '\n' ';' <"$TMP/corners.log")"
        else
            fail "the compositor's screenshot:"
            sed 's/^/    /' "$TMP/corners.log" >&2
        fi
    else
        fail "no screenshot (${SCREEN:-none}) or no picture of the final page (${OWN:-none})"
    fi
else
    fail "the walk did not reach the final page:"
    sed 's/^/    /' "$TMP/wizard.log" >&2
fi
status=0
wait "$WIZARD" || status=$?
[ "$status" -eq 0 ] && pass "the walk ended with exit 0" || fail "the walk ended with exit $status"
finish
