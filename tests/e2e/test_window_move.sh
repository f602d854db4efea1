#!/usr/bin/env bash
# Moving the window that has no title bar, as a user does it: a real X display, the
# wizard in it, and the pointer driven by xdotool. A drag on the page picture moves the
# window by the drag, under a window manager (openbox) and without one; a drag that
# begins on a button leaves it where it is. No search is started: nothing is sent.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
trap e2e_cleanup EXIT
[ -x "$BIN/ktr90-wizard" ] || skip "ktr90-wizard is not built"
for tool in Xvfb openbox xdotool; do
    command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/bootstrap)"
done

BCAST=127.255.255.255
PORT=$(private_port)
export XDG_CONFIG_HOME=$TMP/config XDG_RUNTIME_DIR=$TMP/run
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
CONFIG=$TMP/ktr90.ini
printf '[network]\nBroadcastAddress = %s\nBindAddress = 0.0.0.0\n' "$BCAST" >"$CONFIG"

Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 3>"$TMP/display" >"$TMP/xvfb.log" 2>&1 &
BACKGROUND+=($!)
for _ in $(seq 50); do [ -s "$TMP/display" ] && break; sleep 0.1; done
[ -s "$TMP/display" ] || { fail "Xvfb did not start: $(cat "$TMP/xvfb.log")"; finish; }
export DISPLAY=:$(cat "$TMP/display")

openbox >"$TMP/openbox.log" 2>&1 &
WM=$!
BACKGROUND+=($WM)
sleep 0.5

QT_QPA_PLATFORM=xcb "$BIN/ktr90-wizard" --config "$CONFIG" --broadcast "$BCAST" --port "$PORT" \
    >"$TMP/wizard.log" 2>&1 &
BACKGROUND+=($!)
WINDOW=
for _ in $(seq 100); do
    WINDOW=$(xdotool search --onlyvisible --class ktr90-wizard 2>/dev/null | tail -1 || true)
    [ -n "$WINDOW" ] && break
    sleep 0.1
done
[ -n "$WINDOW" ] || { fail "the wizard's window did not appear: $(cat "$TMP/wizard.log")"; finish; }

position() {
    xdotool getwindowgeometry "$WINDOW" | sed -n 's/.*Position: \([0-9-]*\),\([0-9-]*\).*/\1 \2/p'
}

# drag X Y DX DY: presses at X,Y inside the window, moves the pointer by DX,DY in ten
# steps and lets go.
drag() {
    local x0 y0
    read -r x0 y0 < <(position)
    xdotool mousemove $((x0 + $1)) $((y0 + $2)) mousedown 1
    for _ in $(seq 10); do
        xdotool mousemove_relative -- $(($3 / 10)) $(($4 / 10))
        sleep 0.03
    done
    xdotool mouseup 1
    sleep 0.4
}

# expect_moved WHAT DX DY: the window now lies DX,DY from where it was before the drag.
expect_moved() {
    local what=$1 dx=$2 dy=$3 x y
    read -r x y < <(position)
    if [ "$x" -eq $((BEFORE_X + dx)) ] && [ "$y" -eq $((BEFORE_Y + dy)) ]; then
        pass "$what: the window is at $x,$y"
    else
        fail "$what: the window is at $x,$y, wanted $((BEFORE_X + dx)),$((BEFORE_Y + dy))"
    fi
}

# Design pixels at 96 ppi: the header band over the page picture, and the Setup button.
HEADER_X=150 HEADER_Y=12
SETUP_X=510 SETUP_Y=245

read -r BEFORE_X BEFORE_Y < <(position)
drag $HEADER_X $HEADER_Y 100 80
expect_moved "a drag on the header band under openbox" 100 80

read -r BEFORE_X BEFORE_Y < <(position)
drag $SETUP_X $SETUP_Y 60 40
expect_moved "a drag that begins on the Setup button" 0 0

kill "$WM" 2>/dev/null || true
wait "$WM" 2>/dev/null || true
sleep 0.5
read -r BEFORE_X BEFORE_Y < <(position)
drag 300 150 -80 -60
expect_moved "a drag on the page picture with no window manager" -80 -60

finish
