#!/usr/bin/env bash
# ktr90ctl apply on a real terminal (a pseudo-terminal made by python3's pty module): the
# site's devices that share a password and have none in the file are asked for it once,
# without echo; a progress line per device shows on the terminal, and the report follows.
# The devices answer inside a network namespace of this test's own holding only loopback.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
trap netns_cleanup EXIT
command -v python3 >/dev/null || skip "python3 is not installed"
export LANG=C.UTF-8 LC_ALL=C.UTF-8

NS=ktr90sprompt$$
netns_loopback "$NS"
export XDG_CONFIG_HOME=$TMP/config
CONFIG=$TMP/ktr90.ini
printf '[network]\nBroadcastAddress = 127.255.255.255\nBindAddress = 0.0.0.0\n' >"$CONFIG"
P=$(mac_prefix)
cat >"$TMP/state.json" <<JSON
[{"mac": "$P-00-00-01", "domain": "ETSI", "channel": 1, "essid": "lab", "password": "site-pw"},
 {"mac": "$P-00-00-02", "domain": "ETSI", "channel": 1, "essid": "lab", "password": "site-pw"},
 {"mac": "$P-00-00-03", "domain": "ETSI", "channel": 1, "essid": "lab"}]
JSON
ip netns exec "$NS" "$BIN/ktr90-apsim" --config "$CONFIG" --state "$TMP/state.json" >"$TMP/sim.log" 2>&1 &
BACKGROUND+=($!)
wait_for_line "$TMP/sim.log" "listening"
echo "{\"defaults\": {\"essid\": \"school\"}, \"devices\": [{\"mac\": \"$P-00-00-01\"}, {\"mac\": \"$P-00-00-02\"},
      {\"mac\": \"$P-00-00-03\"}]}" >"$TMP/site.json"

# Types the password at the first prompt; reports the output, the exit status and whether
# echo was off while it asked.
python3 - "$TMP/pty.json" ip netns exec "$NS" "$BIN/ktr90ctl" --config "$CONFIG" apply "$TMP/site.json" \
    --timeout 1 <<'PY'
import json, os, pty, select, sys, termios, time
pid, master = pty.fork()
if pid == 0:
    os.execvp(sys.argv[2], sys.argv[2:])
output, echo_while_asking, end = b"", None, time.time() + 30
while time.time() < end:
    ready, _, _ = select.select([master], [], [], 0.1)
    if ready:
        try:
            chunk = os.read(master, 4096)
        except OSError:
            break
        if not chunk:
            break
        output += chunk
        if echo_while_asking is None and b"Password for" in output:
            echo_while_asking = bool(termios.tcgetattr(master)[3] & termios.ECHO)
            os.write(master, b"site-pw\n")
_, status = os.waitpid(pid, 0)
json.dump({"exit": os.waitstatus_to_exitcode(status), "echo_while_asking": echo_while_asking,
           "output": output.decode("utf-8", "replace")}, open(sys.argv[1], "w"))
PY
json_check "$TMP/pty.json" '.exit == 0' "apply on a terminal ends well"
json_check "$TMP/pty.json" '[.output | scan("Password for")] | length == 1' "one password prompt for the site"
json_check "$TMP/pty.json" '.echo_while_asking == false' "the password is typed without echo"
json_check "$TMP/pty.json" '.output | contains("site-pw") | not' "the password is not shown"
json_check "$TMP/pty.json" '[.output | scan("\\[[123]/3\\] [0-9A-F-]+: applied")] | length == 3' \
    "a progress line per device"
json_check "$TMP/pty.json" '.output | contains("3 devices changed.")' "the report at the end"
json_check "$TMP/state.json" '[.[].essid] == ["school", "school", "school"]' "every device took the settings"
finish
