#!/usr/bin/env bash
# One address text, one verdict: --broadcast and --bind are read the same way by the wizard,
# ktr90ctl and the simulator, and exactly the texts the C library's inet_pton takes are
# addresses. All three run in a network namespace holding nothing but its loopback
# interface, so whatever an accepted address makes them send stays inside it.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
trap netns_cleanup EXIT
for program in ktr90-wizard ktr90ctl ktr90-apsim; do
    [ -x "$BIN/$program" ] || skip "no $BIN/$program"
done
NS=ktr90opts$$
netns_loopback "$NS"
export XDG_CONFIG_HOME=$TMP/config # no settings file: the defaults
PORT=$(private_port)

# The verdict of the system's own reader.
expected() {
    python3 -c 'import socket, sys
try:
    socket.inet_pton(socket.AF_INET, sys.argv[1])
    print("accepted")
except OSError:
    print("refused")' "$1"
}

# verdict PROGRAM OPTION TEXT: "refused" when the program stops with exit 2 naming the
# option's value as no address, else "accepted" (whatever it did next with the address).
verdict() {
    local program=$1 option=$2 text=$3 status=0
    case $program in
    ktr90-wizard) ip netns exec "$NS" timeout 30 "$BIN/ktr90-wizard" --port "$PORT" "$option=$text" --quit-after-start ;;
    ktr90ctl) ip netns exec "$NS" timeout 30 "$BIN/ktr90ctl" --port "$PORT" "$option=$text" discover --timeout 0.2 ;;
    # The simulator runs until stopped: still running after a second, it took the address.
    ktr90-apsim) ip netns exec "$NS" timeout 1 "$BIN/ktr90-apsim" --port "$PORT" "$option=$text" --init 1 --quiet ;;
    esac >/dev/null 2>"$TMP/err" || status=$?
    if [ "$status" -eq 2 ] && grep -qF -- "$option: not an IPv4 address: \"$text\"" "$TMP/err"; then
        echo refused
    else
        echo accepted
    fi
}

check() {
    local option=$1 text=$2 want got program
    want=$(expected "$text")
    for program in ktr90-wizard ktr90ctl ktr90-apsim; do
        got=$(verdict "$program" "$option" "$text")
        if [ "$got" = "$want" ]; then
            pass "$program $option \"$text\": $got"
        else
            fail "$program $option \"$text\": $got, inet_pton: $want; stderr: $(cat "$TMP/err")"
        fi
    done
}

for text in 127.255.255.255 10.1.2.255 0x7f.255.255.255 '$7F.255.255.255' 0177.255.255.255 127.255.255.0255 \
    127.1 '' ' 127.255.255.255' 256.255.255.255 1.2.3.4.5; do
    check --broadcast "$text"
done
for text in 0.0.0.0 127.0.0.1 0x7f.0.0.1 010.0.0.1 127.0.0.1/8; do
    check --bind "$text"
done
finish
