#!/usr/bin/env bash
# Ctrl-C in the middle of ktr90ctl apply, on a real terminal (a pseudo-terminal made by
# python3's pty module): the device in flight is finished when its acknowledgement came,
# else reported as unknown; nothing more is sent; the exit status is 130 and the terminal
# keeps its echo. Loopback broadcast and a private port only.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
trap e2e_cleanup EXIT
command -v python3 >/dev/null || skip "python3 is not installed"

BCAST=127.255.255.255
PORT=$(private_port)
export XDG_CONFIG_HOME=$TMP/config
CONFIG=$TMP/ktr90.ini
printf '[network]\nBroadcastAddress = %s\nBindAddress = 0.0.0.0\n' "$BCAST" >"$CONFIG"

# pty_run.py ACTIONS COMMAND...: runs COMMAND on a new pseudo-terminal; ACTIONS are
# ["shell", CMD] (run it and wait for it) and ["type", TEXT]. Prints the exit status and
# whether echo is on afterwards (JSON).
cat >"$TMP/pty_run.py" <<'PY'
import json, os, pty, select, subprocess, sys, termios, time
actions = json.loads(sys.argv[1])
pid, master = pty.fork()
if pid == 0:
    os.execvp(sys.argv[2], sys.argv[2:])
output = b""
def drain(seconds):
    global output
    end = time.time() + seconds
    while time.time() < end:
        if select.select([master], [], [], 0.05)[0]:
            try:
                output += os.read(master, 4096)
            except OSError:
                return
for kind, value in actions:
    if kind == "shell":
        subprocess.run(value, shell=True, check=True, timeout=20)
    elif kind == "type":
        os.write(master, value.encode())
drain(0.2)
_, status = os.waitpid(pid, 0)
drain(0.1)
print(json.dumps({"exit": os.waitstatus_to_exitcode(status),
                  "echo_after": bool(termios.tcgetattr(master)[3] & termios.ECHO),
                  "output": output.decode("utf-8", "replace")}))
PY
# until_line FILE PATTERN: a shell command waiting (10 s at most) for the line, as JSON text.
until_line() {
    printf 'for i in $(seq 200); do grep -q -- %q %q && exit 0; sleep 0.05; done; exit 1' "$2" "$1" | jq -Rs .
}
# ctl_apply SITE OUT [OPTIONS]: the command line of an apply, its JSON to OUT.
ctl_apply() {
    printf 'exec %q --config %q --broadcast %s --port %s apply %q --json %s >%q' "$BIN/ktr90ctl" "$CONFIG" \
        "$BCAST" "$PORT" "$1" "${*:3}" "$2"
}
outcome() { jq -r --arg mac "$2" '.devices[] | select(.mac == $mac) | .outcome' "$1"; }
# Applies a device of that simulator took ("no such device here" for another's left out).
applies() { grep -c "apply (.*: host " "$1" || true; }

P=$(mac_prefix)
QUICK=$P-00-00-01 # acknowledges at once
SLOW1=$P-00-00-02 # never acknowledges
SLOW2=$P-00-00-03
echo "[{\"mac\": \"$QUICK\", \"essid\": \"old\", \"dhcp\": true}]" >"$TMP/quick.json"
# The slow ones answer from addresses of their own, so --parallel puts them in one round.
cat >"$TMP/slow.json" <<JSON
[{"mac": "$SLOW1", "essid": "old", "ip": "127.0.0.51", "mask": "255.0.0.0", "gateway": "127.0.0.1", "dhcp": false},
 {"mac": "$SLOW2", "essid": "old", "ip": "127.0.0.52", "mask": "255.0.0.0", "gateway": "127.0.0.1", "dhcp": false}]
JSON
"$BIN/ktr90-apsim" --config "$CONFIG" --port "$PORT" --state "$TMP/quick.json" >"$TMP/quick.log" 2>&1 &
BACKGROUND+=($!)
"$BIN/ktr90-apsim" --config "$CONFIG" --port "$PORT" --state "$TMP/slow.json" --no-ack >"$TMP/slow.log" 2>&1 &
BACKGROUND+=($!)
wait_for_line "$TMP/quick.log" "listening"
wait_for_line "$TMP/slow.log" "listening"

# --- Ctrl-C while a device that never acknowledges is in flight: unknown ---------------------
cat >"$TMP/site1.json" <<JSON
{"defaults": {"essid": "first"}, "devices": [{"mac": "$QUICK"}, {"mac": "$SLOW1"}, {"mac": "$SLOW2"}]}
JSON
python3 "$TMP/pty_run.py" "[[\"shell\", $(until_line "$TMP/slow.log" "for $SLOW1: host")], [\"type\", \"\u0003\"]]" \
    sh -c "$(ctl_apply "$TMP/site1.json" "$TMP/one.json")" >"$TMP/one.pty"
json_check "$TMP/one.pty" '.exit == 130' "Ctrl-C ends apply with 130"
json_check "$TMP/one.pty" '.echo_after' "the terminal keeps its echo"
[ "$(outcome "$TMP/one.json" "$QUICK")" = applied ] && pass "the device before it is applied" ||
    fail "$(cat "$TMP/one.json")"
[ "$(outcome "$TMP/one.json" "$SLOW1")" = unknown ] && pass "the device in flight is unknown" ||
    fail "$(cat "$TMP/one.json")"
[ "$(outcome "$TMP/one.json" "$SLOW2")" != applied ] && [ "$(applies "$TMP/slow.log")" -eq 1 ] &&
    pass "nothing more was sent" || fail "$(cat "$TMP/slow.log")"

# --- Ctrl-C after the device in flight acknowledged: it is finished as applied ----------------
cat >"$TMP/site2.json" <<JSON
{"defaults": {"essid": "second"}, "devices": [{"mac": "$QUICK"}, {"mac": "$SLOW2"}]}
JSON
python3 "$TMP/pty_run.py" \
    "[[\"shell\", $(until_line "$TMP/quick.log" ': host .*essid "second"')], [\"shell\", \"sleep 0.5\"],
      [\"type\", \"\u0003\"]]" \
    sh -c "$(ctl_apply "$TMP/site2.json" "$TMP/two.json")" >"$TMP/two.pty"
json_check "$TMP/two.pty" '.exit == 130 and .echo_after' "130 again, and the echo on"
[ "$(outcome "$TMP/two.json" "$QUICK")" = applied ] &&
    pass "a device whose acknowledgement came before Ctrl-C is finished as applied" || fail "$(cat "$TMP/two.json")"
[ "$(applies "$TMP/slow.log")" -eq 1 ] && pass "the next device was not tried" || fail "$(cat "$TMP/slow.log")"

# --- in rounds (--parallel): every device of the round in flight is unknown -------------------
cat >"$TMP/site3.json" <<JSON
{"defaults": {"essid": "third"}, "devices": [{"mac": "$SLOW1"}, {"mac": "$SLOW2"}]}
JSON
python3 "$TMP/pty_run.py" "[[\"shell\", $(until_line "$TMP/slow.log" ': host .*essid "third"')], [\"type\", \"\u0003\"]]" \
    sh -c "$(ctl_apply "$TMP/site3.json" "$TMP/three.json" --parallel)" >"$TMP/three.pty"
json_check "$TMP/three.pty" '.exit == 130 and .echo_after' "130 in rounds, and the echo on"
json_check "$TMP/three.json" '[.devices[] | select(.outcome != "not_in_file") | .outcome == "unknown"]
       | length == 2 and all' \
    "both devices of the round in flight are unknown"
[ "$(grep -c ': host .*essid "third"' "$TMP/slow.log")" -eq 2 ] && pass "both went out in one round" ||
    fail "$(cat "$TMP/slow.log")"

finish
