#!/usr/bin/env bash
# The wizard's window searching while 10,000 garbage datagrams a second flood its port for
# the whole wait, with two simulated devices answering among them; then the window alone
# listing a burst of 1000 devices; then 50,000 valid replies from distinct fake devices
# during one wait; last, one reply's cost through the real port, with layout and painting
# (1000 fakes' replies at once, five runs). Loopback broadcast and a private port only.
# Usage: tests/bench/flood.sh [BIN_DIR] [RATE] [PARTS]
#   BIN_DIR default build/release/bin; PARTS: any of "garbage burst replies perreply"
#   (default all of them; "garbage" is the baseline and the garbage flood).
set -euo pipefail
BIN=${1:-build/release/bin}
RATE=${2:-10000}
PARTS=${3:-garbage burst replies perreply}
want() { [[ " $PARTS " == *" $1 "* ]]; }
BCAST=127.255.255.255
# A private UDP port for this run (not the devices' 27155): no device on the LAN answers
# into it, no wizard running here lists these devices, and two runs do not meet.
PORT=$(python3 -c 'import socket
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.bind(("127.0.0.1", 0))
print(s.getsockname()[1])' 2>/dev/null || echo $((47155 + $$ % 1000)))
TMP=$(mktemp -d "${TMPDIR:-/tmp}/ktr90-flood.XXXXXX")
SIM=
cleanup() {
    [ -n "$SIM" ] && { kill "$SIM" 2>/dev/null || true; wait "$SIM" 2>/dev/null || true; }
    rm -rf "$TMP"
}
trap cleanup EXIT
export XDG_CONFIG_HOME=$TMP/config QT_QPA_PLATFORM=offscreen
printf '[network]\nBroadcastAddress = %s\n' "$BCAST" >"$TMP/ktr90.ini"

simulate() { # DEVICES
    "$BIN/ktr90-apsim" --config "$TMP/ktr90.ini" --broadcast "$BCAST" --port "$PORT" --init "$1" --quiet \
        >"$TMP/sim.log" 2>&1 &
    SIM=$!
    sleep 0.5
}
stop_sim() { kill "$SIM"; wait "$SIM" 2>/dev/null || true; SIM=; }

if want garbage; then
    # What the search itself costs (pictures and fonts met for the first time), so the
    # flood's own memory shows as the difference.
    echo "== baseline: the same search without garbage"
    simulate 2
    "$BIN/flood_wizard" "$PORT" 0 3.5 2
    stop_sim
    echo "== flood: $RATE garbage datagrams/s for 3.5 s, two devices among them"
    simulate 2
    "$BIN/flood_wizard" "$PORT" "$RATE" 3.5 2
    stop_sim
fi
if want burst; then
    echo "== burst: 1000 devices answering one discovery, no garbage"
    simulate 1000
    "$BIN/flood_wizard" "$PORT" 0 0 1000
    stop_sim
fi
if want replies; then
    echo "== fake replies: 50,000 valid replies from distinct MACs during one wait, one real device"
    simulate 1
    "$BIN/flood_wizard" "$PORT" 20000 2.5 1 replies
    stop_sim
fi
if want perreply; then
    echo "== per reply: 1000 fakes' replies at once through the real port, five runs"
    for _ in 1 2 3 4 5; do
        "$BIN/flood_wizard" "$PORT" 1000 0 0 perreply
    done
fi
