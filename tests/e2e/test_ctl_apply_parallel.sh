#!/usr/bin/env bash
# ktr90ctl apply --parallel against one simulator whose devices answer from addresses of
# their own on loopback (127.0.0.x): devices whose acknowledgements can be told apart by
# sender are applied at once, and two that share one address, as factory-new devices do,
# go one after the other. Loopback broadcast and a private port only.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
trap e2e_cleanup EXIT
command -v python3 >/dev/null || skip "python3 is not installed"

BCAST=127.255.255.255
PORT=$(private_port)
export XDG_CONFIG_HOME=$TMP/config
CONFIG=$TMP/ktr90.ini
printf '[network]\nBroadcastAddress = %s\nBindAddress = 0.0.0.0\n' "$BCAST" >"$CONFIG"

P=$(mac_prefix)
HALL=$P-00-00-01 # 127.0.0.31
GYM=$P-00-00-02  # 127.0.0.32
NEW1=$P-00-00-03 # 127.0.0.40, shared with NEW2
NEW2=$P-00-00-04
device() { # MAC ADDRESS
    printf '{"mac": "%s", "ip": "%s", "mask": "255.0.0.0", "gateway": "127.0.0.1", "dhcp": false, "essid": "old"}' \
        "$1" "$2"
}
printf '[%s,\n %s,\n %s,\n %s]\n' "$(device "$HALL" 127.0.0.31)" "$(device "$NEW1" 127.0.0.40)" \
    "$(device "$GYM" 127.0.0.32)" "$(device "$NEW2" 127.0.0.40)" >"$TMP/state.json"
cat >"$TMP/site.json" <<JSON
{"defaults": {"essid": "school"},
 "devices": [{"mac": "$HALL"}, {"mac": "$NEW1"}, {"mac": "$GYM"}, {"mac": "$NEW2"}]}
JSON

# The simulator's log with the time of each line, to see which applies went out together.
cat >"$TMP/stamp.py" <<'PY'
import signal, subprocess, sys, time
log = open(sys.argv[1], "w", buffering=1)
child = subprocess.Popen(sys.argv[2:], stderr=subprocess.PIPE, text=True)
signal.signal(signal.SIGTERM, lambda *_: (child.terminate(), sys.exit(0)))
for line in child.stderr:
    log.write("%.3f %s" % (time.monotonic(), line))
PY
python3 "$TMP/stamp.py" "$TMP/sim.log" "$BIN/ktr90-apsim" --config "$CONFIG" --port "$PORT" \
    --state "$TMP/state.json" --stats &
BACKGROUND+=($!)
wait_for_line "$TMP/sim.log" "listening"

expect_exit 0 "apply --parallel" "$BIN/ktr90ctl" --config "$CONFIG" --broadcast "$BCAST" --port "$PORT" \
    apply "$TMP/site.json" --parallel --json
cp "$TMP/last.out" "$TMP/applied.json"
json_check "$TMP/applied.json" '[.devices[] | .outcome == "applied"] | length == 4 and all' \
    "every device applied and acknowledged, the two sharing an address too"
json_check "$TMP/state.json" '[.[] | .essid == "school"] | all' "every device took the settings"

applied_at() { awk -v mac="$1" 'index($0, "apply (") && index($0, mac) { print $1; exit }' "$TMP/sim.log"; }
python3 - "$(applied_at "$HALL")" "$(applied_at "$GYM")" "$(applied_at "$NEW1")" "$(applied_at "$NEW2")" <<'PY' &&
import sys
hall, gym, new1, new2 = map(float, sys.argv[1:])
first = max(hall, gym, new1) - min(hall, gym, new1)
print(f"first round spread {first:.3f} s; the second of the shared address {new2 - new1:.3f} s after the first")
sys.exit(0 if first < 1.0 and new2 - new1 >= 2.5 else 1)
PY
    pass "the first round went out together, the second device of the shared address after its wait" ||
    fail "apply times: $(grep "apply (" "$TMP/sim.log")"
grep -q "stats: 4 acknowledgement(s) sent in all" "$TMP/sim.log" && pass "four acknowledgements" ||
    fail "$(grep stats "$TMP/sim.log")"

finish
