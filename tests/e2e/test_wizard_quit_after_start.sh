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
# Mistyped files: each would have searched with the defaults, on 255.255.255.255. The box
# names the line and the mend, and the wizard stops before its port is opened.
printf '[network]\nBroadcastAdress = 127.255.255.255\n' >"$TMP/misspelt.ini"
printf '[netwrk]\nBroadcastAddress = 127.255.255.255\n' >"$TMP/section.ini"
printf '[network]\nBroadcastAddress = 127.255.255\n' >"$TMP/value.ini"
printf '[network]\nBroadcastAddress 127.255.255.255\n' >"$TMP/line.ini"
cp "$GOOD" "$TMP/shared.ini" && chmod 664 "$TMP/shared.ini"

# what | config | extra options | exit | what stderr must hold
while IFS='|' read -r what file extra want text; do
    set +e
    # --broadcast: a wizard that wrongly took a mistyped file still stays on loopback.
    timeout 30 "$BIN/ktr90-wizard" --config "$file" --broadcast 127.255.255.255 --port "$PORT" $extra --quit-after-start \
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
a misspelt key|$TMP/misspelt.ini||1|misspelt.ini:2: unknown key "BroadcastAdress" in [network]; did you mean BroadcastAddress?
an unknown section|$TMP/section.ini||1|section.ini:1: unknown section [netwrk]; did you mean [network]?
a bad value|$TMP/value.ini||1|value.ini:2: [network] BroadcastAddress: expected an IPv4 address
a line that is not key = value|$TMP/line.ini||1|line.ini:2: expected key = value
--config naming no file|$TMP/absent.ini||1|absent.ini: cannot be read: No such file or directory
a file others may change|$TMP/shared.ini||1|shared.ini: others may change it (mode 0664)
EOF_CASES

# The problem is shown in the box, not only on stderr, with the way out.
set +e
timeout 30 "$BIN/ktr90-wizard" --config "$TMP/misspelt.ini" --broadcast 127.255.255.255 --port "$PORT" \
    --quit-after-start >/dev/null 2>"$TMP/err"
set -e
if grep -qF 'box "KTR90 Utility": The settings file cannot be used, so nothing was sent:' "$TMP/err" &&
    grep -qF 'Mend the line named and start KTR90 Utility again.' "$TMP/err"; then
    pass "a mistyped settings file is shown in the start box"
else
    fail "no start box for a mistyped settings file; stderr:"
    sed 's/^/    /' "$TMP/err" >&2
fi
finish
