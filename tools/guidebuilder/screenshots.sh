#!/usr/bin/env bash
# Pictures of the wizard's pages for the user guide, rendered by the wizard itself: it
# walks offscreen against two simulated access points. Everything stays on this machine:
# the simulator and the wizard use the loopback broadcast address 127.255.255.255.
# Usage: screenshots.sh BIN_DIR OUT_DIR
set -euo pipefail
BIN=$1
OUT=$2
BCAST=127.255.255.255
# A private UDP port for this run (not the devices' 27155): no device on the LAN answers
# into it, no wizard running here lists these devices, and two runs do not meet.
PORT=$(python3 -c 'import socket
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.bind(("127.0.0.1", 0))
print(s.getsockname()[1])' 2>/dev/null || echo $((47155 + $$ % 1000)))
TMP=$(mktemp -d "${TMPDIR:-/tmp}/ktr90-guide.XXXXXX")
SIM=
cleanup() {
    [ -n "$SIM" ] && { kill "$SIM" 2>/dev/null || true; wait "$SIM" 2>/dev/null || true; }
    [ -n "${KEEP:-}" ] || rm -rf "$TMP"
}
trap cleanup EXIT

# MACs of this run only, so a walk never picks a device another program simulates on
# the same port at the same time.
PREFIX=$(printf '02-%02X-%02X' $((RANDOM % 256)) $((RANDOM % 256)))
CONFIG=$TMP/ktr90.ini
printf '[network]\nBroadcastAddress = %s\nBindAddress = 0.0.0.0\n' "$BCAST" >"$CONFIG"
cat >"$TMP/state.json" <<JSON
[
  {"mac": "$PREFIX-00-00-01", "host_name": "office-ap", "firmware": "1.1.2", "enciphered": true,
   "password": "vortu", "domain": "ETSI", "channel": 6, "essid": "office", "ip": "192.168.1.2",
   "mask": "255.255.255.0", "gateway": "192.168.1.1", "dhcp": false, "wep": "Disable"},
  {"mac": "$PREFIX-00-00-02", "host_name": "lobby-ap", "firmware": "1.0.3", "enciphered": false,
   "password": "", "domain": "ETSI", "channel": 1, "essid": "lobby", "ip": "192.168.1.3",
   "mask": "255.255.255.0", "gateway": "192.168.1.1", "dhcp": true, "wep": "Disable"}
]
JSON
"$BIN/ktr90-apsim" --config "$CONFIG" --broadcast "$BCAST" --port "$PORT" --state "$TMP/state.json" 2>"$TMP/sim.log" &
SIM=$!
for _ in $(seq 50); do
    grep -q listening "$TMP/sim.log" 2>/dev/null && break
    sleep 0.1
done
grep -q listening "$TMP/sim.log" || { echo "screenshots: the simulator did not start:" >&2; cat "$TMP/sim.log" >&2; exit 1; }

walk() { # NAME DEVICE-MAC EXTRA-INI-LINES
    cat >"$TMP/$1.ini" <<INI
[walk]
device = $2
$3
INI
    rm -rf "${TMP:?}/$1"
    QT_QPA_PLATFORM=offscreen "$BIN/ktr90-wizard" --config "$CONFIG" --broadcast "$BCAST" --port "$PORT" \
        --walk "$TMP/$1.ini" --screenshots "$TMP/$1" 2>"$TMP/$1.log" || {
        echo "screenshots: the $1 walk failed:" >&2
        cat "$TMP/$1.log" >&2
        exit 1
    }
}
walk current "$PREFIX-00-00-01" "password = vortu
essid = office
channel = 11
host_name = office-ap
dhcp = false
ip = 192.168.1.50
mask = 255.255.255.0
gateway = 192.168.1.1
wep = 128Bits
passphrase = open sesame"
mkdir -p "$OUT"
# Kept under fixed names (the walk numbers its pictures in the order it passes them). The
# older-firmware device answers last, so it is selected first and its notice is pictured.
for f in "$TMP"/current/*.png; do
    name=$(basename "$f" .png)
    cp "$f" "$OUT/${name#*-}.png"
done
ls "$OUT"
