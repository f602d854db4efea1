#!/usr/bin/env bash
# --quit-after-start checks an installation without a person. A box at start-up (a
# setting that cannot be used, a port that cannot be opened) has nobody to answer it: its
# text goes to stderr and the program exits 1, instead of waiting for a click. No search
# starts, so nothing is sent; the port is a private one on the loopback broadcast address.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
trap e2e_cleanup EXIT
[ -x "$BIN/ktr90-wizard" ] || skip "ktr90-wizard is not built"

PORT=$(private_port)
export XDG_CONFIG_HOME=$TMP/config XDG_RUNTIME_DIR=$TMP/run
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
config() {
    printf '[network]\nBroadcastAddress = 127.255.255.255\nBindAddress = %s\n' "$1" >"$TMP/$2.ini"
    echo "$TMP/$2.ini"
}
GOOD=$(config 0.0.0.0 good)
# An address of the documentation range: no interface here has it.
FOREIGN=$(config 192.0.2.1 foreign)

# what | config | extra options | exit | what stderr must hold
while IFS='|' read -r what file extra want text; do
    set +e
    timeout 30 "$BIN/ktr90-wizard" --config "$file" --port "$PORT" $extra --quit-after-start \
        >"$TMP/out" 2>"$TMP/err"
    got=$?
    set -e
    if [ "$got" -eq 124 ]; then
        fail "$what: still waiting after 30 s"
    elif [ "$got" -ne "$want" ]; then
        fail "$what: exit $got, wanted $want; stderr:"
        sed 's/^/    /' "$TMP/err" >&2
    elif ! grep -qF -- "$text" "$TMP/err" "$TMP/out"; then
        fail "$what: \"$text\" not said; stderr:"
        sed 's/^/    /' "$TMP/err" >&2
    else
        pass "$what (exit $got)"
    fi
done <<EOF_CASES
no box: the welcome page|$GOOD||0|welcome page shown
an interface that does not exist|$GOOD|--interface eth9|1|box "KTR90 Utility": Some settings could not be used
a bind address no interface has|$FOREIGN||1|cannot be opened
EOF_CASES
finish
