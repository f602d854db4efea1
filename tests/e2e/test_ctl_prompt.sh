#!/usr/bin/env bash
# ktr90ctl's prompts on a real terminal (a pseudo-terminal made by python3's pty module):
# secrets typed without echo and read in the locale's encoding, the terminal's echo back
# after Ctrl-C at the password prompt, and no core dumps while a password is held.
# The device for the password prompt answers inside a network namespace of this test's
# own that holds only a loopback interface.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
trap netns_cleanup EXIT

command -v python3 >/dev/null || skip "python3 is not installed"
export LANG=C.UTF-8 LC_ALL=C.UTF-8

# run_on_pty SCRIPT-ACTIONS COMMAND...: runs COMMAND on a new pseudo-terminal and acts on
# it; prints the exit status, whether echo is on after the run, and all output (JSON).
cat >"$TMP/pty_run.py" <<'PY'
import json, os, pty, select, signal, subprocess, sys, termios, time

actions = json.loads(sys.argv[1])
command = sys.argv[2:]
pid, master = pty.fork()
if pid == 0:
    os.execvp(command[0], command)

output = b""
def read_until(pattern, seconds=10):
    global output
    end = time.time() + seconds
    while pattern.encode() not in output and time.time() < end:
        ready, _, _ = select.select([master], [], [], 0.1)
        if ready:
            try:
                output += os.read(master, 4096)
            except OSError:
                break
    return pattern.encode() in output

report = {"found": True}
for action in actions:
    kind, value = action
    if kind == "wait":
        report["found"] = report["found"] and read_until(value)
    elif kind == "type":
        os.write(master, value.encode())
    elif kind == "run":
        subprocess.run(value, shell=True, check=True)
        time.sleep(0.2)  # the datagram reaches the waiting program's port
    elif kind == "proc":
        # What the kernel says about the waiting process.
        limits = open(f"/proc/{pid}/limits").read()
        report["core_limit"] = [l.split()[4:6] for l in limits.splitlines() if l.startswith("Max core file size")][0]
        report["proc_owner"] = os.stat(f"/proc/{pid}/status").st_uid
        report["echo_while_asking"] = bool(termios.tcgetattr(master)[3] & termios.ECHO)
read_until("\0", 5)  # the rest, up to the end of the output
_, status = os.waitpid(pid, 0)
report["echo_after"] = bool(termios.tcgetattr(master)[3] & termios.ECHO)
report["exit"] = os.waitstatus_to_exitcode(status)
report["output"] = output.decode("utf-8", "replace")
print(json.dumps(report))
PY
run_on_pty() { python3 "$TMP/pty_run.py" "$@"; }

# --- a passphrase typed at the prompt, in UTF-8, makes the wizard's keys --------------------
# The keys of "café crème" in Latin-1 (63 61 66 E9 20 63 72 E8 6D 65) by the 40-bit generator.
run_on_pty '[["wait", "Passphrase: "], ["type", "café crème\n"], ["wait", "10DB36A5CA"]]' \
    "$BIN/ktr90ctl" wepkeys --bits 64 - >"$TMP/asked.json"
json_check "$TMP/asked.json" '.exit == 0 and (.output | contains("DB117B0A2B") and contains("CC8A62D013")
       and contains("5751414E40") and contains("10DB36A5CA"))' "the typed passphrase gives the Latin-1 keys"
json_check "$TMP/asked.json" '.output | contains("café") | not' "the passphrase is not echoed"
json_check "$TMP/asked.json" '.echo_after' "echo is on again after the prompt"
printf 'café crème\n' | "$BIN/ktr90ctl" wepkeys --bits 64 --passphrase-stdin >"$TMP/stdin.txt"
[ "$(sed -n 4p "$TMP/stdin.txt")" = 10DB36A5CA ] && pass "--passphrase-stdin reads the same passphrase" ||
    fail "--passphrase-stdin: $(cat "$TMP/stdin.txt")"
expect_exit 2 "a passphrase outside Latin-1 is refused" bash -c \
    "printf '10 €\\n' | $(printf '%q' "$BIN/ktr90ctl") wepkeys --bits 64 --passphrase-stdin"
grep -q "PASSPHRASE: the character U+20AC" "$TMP/last.err" && pass "names the field and the character" ||
    fail "$(cat "$TMP/last.err")"

# --- while asking: no core dump; run as nobody so the kernel's ownership of /proc shows it -----
run_on_pty '[["wait", "Passphrase: "], ["proc", ""], ["type", "x\n"], ["wait", "\n"]]' \
    setpriv --reuid=65534 --regid=65534 --clear-groups "$BIN/ktr90ctl" wepkeys --bits 64 - >"$TMP/proc.json"
json_check "$TMP/proc.json" '.core_limit == ["0", "0"]' "core file size limit 0 while asking"
json_check "$TMP/proc.json" '.proc_owner == 0' "not dumpable: /proc/PID/status of a nobody process belongs to root"
# The same probe on a shell that keeps the defaults shows its own user, so the probe can tell.
run_on_pty '[["wait", "ready"], ["proc", ""], ["type", "x\n"]]' \
    setpriv --reuid=65534 --regid=65534 --clear-groups sh -c 'echo ready; read -r x' >"$TMP/control.json"
json_check "$TMP/control.json" '.proc_owner == 65534' "a dumpable process of nobody shows as nobody's"
json_check "$TMP/proc.json" '.echo_while_asking == false' "no echo while asking"

# --- Ctrl-C at the password prompt gives the echo back -------------------------------------------
netns_loopback ktr90prompt$$
BCAST=127.255.255.255
CONFIG=$TMP/ktr90.ini
printf '[network]\nBroadcastAddress = %s\nBindAddress = 0.0.0.0\n' "$BCAST" >"$CONFIG"
export XDG_CONFIG_HOME=$TMP/config
MAC=02-77-00-00-00-01
echo "[{\"mac\": \"$MAC\", \"host_name\": \"locked\", \"password\": \"pw\", \"enciphered\": true}]" >"$TMP/state.json"
ip netns exec ktr90prompt$$ "$BIN/ktr90-apsim" --config "$CONFIG" --state "$TMP/state.json" >"$TMP/sim.log" 2>&1 &
BACKGROUND+=($!)
wait_for_line "$TMP/sim.log" "listening"

run_on_pty '[["wait", "Password for"], ["type", "\u0003"]]' \
    ip netns exec ktr90prompt$$ "$BIN/ktr90ctl" --config "$CONFIG" set --mac "$MAC" --essid x --timeout 1 \
    >"$TMP/ctrlc.json"
json_check "$TMP/ctrlc.json" '.found' "the password prompt came"
json_check "$TMP/ctrlc.json" '.exit == 130' "Ctrl-C ends with 130"
json_check "$TMP/ctrlc.json" '.echo_after' "Ctrl-C at the password prompt gives the terminal its echo back"
grep -q "apply" "$TMP/sim.log" && fail "an apply reached the device" || pass "nothing was sent after Ctrl-C"

# --- Ctrl-D at the password prompt: no password given, a usage error, nothing sent -------------
run_on_pty '[["wait", "Password for"], ["type", "\u0004"], ["wait", "nothing was sent"]]' \
    ip netns exec ktr90prompt$$ "$BIN/ktr90ctl" --config "$CONFIG" set --mac "$MAC" --essid x --timeout 1 \
    >"$TMP/ctrld.json"
json_check "$TMP/ctrld.json" '.found and .exit == 2 and (.output | contains("no password given"))
       and (.output | contains("wrong password") | not)' "Ctrl-D at the password prompt: no password given, status 2"
json_check "$TMP/ctrld.json" '.echo_after' "the terminal has its echo back after Ctrl-D"
grep -q "apply" "$TMP/sim.log" && fail "an apply reached the device" || pass "nothing was sent after Ctrl-D"

# --- an acknowledgement that came before the apply does not count ----------------------------
# A device that never acknowledges; while ktr90ctl asks for the password, a stray "qvrack"
# arrives. It must not be taken for the answer to the apply sent afterwards.
QUIET=02-77-00-00-00-02
echo "[{\"mac\": \"$QUIET\", \"password\": \"pw\", \"enciphered\": true}]" >"$TMP/quiet.json"
ip netns exec ktr90prompt$$ "$BIN/ktr90-apsim" --config "$CONFIG" --state "$TMP/quiet.json" --no-ack \
    >"$TMP/quiet.log" 2>&1 &
BACKGROUND+=($!)
wait_for_line "$TMP/quiet.log" "listening"
cat >"$TMP/stray_ack.py" <<'PY'
import socket
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.setsockopt(socket.SOL_SOCKET, socket.SO_BROADCAST, 1)
s.sendto(b"qvrack", ("127.255.255.255", 27155))
PY
run_on_pty "[[\"wait\", \"Password for\"], [\"run\", \"ip netns exec ktr90prompt$$ python3 $TMP/stray_ack.py\"],
             [\"type\", \"pw\\n\"], [\"wait\", \"within 3 s\"]]" \
    ip netns exec ktr90prompt$$ "$BIN/ktr90ctl" --config "$CONFIG" set --mac "$QUIET" --essid y --timeout 1 \
    >"$TMP/stray.json"
json_check "$TMP/stray.json" '.found and .exit == 1 and (.output | contains("no acknowledgement"))' \
    "a stray acknowledgement before the apply is not taken for its answer"

finish
