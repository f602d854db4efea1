#!/usr/bin/env bash
# The welcome page's ready-to-draw picture lies in ready/ beside the program. A program
# folder where that file is missing, cut short, not a ready picture or a folder still starts
# and shows the welcome page the same to the pixel (drawn from the skin's own picture). The
# walks would find nothing: each has its own private port on the loopback broadcast
# address, where nothing listens; they are stopped once past the welcome page.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
trap e2e_cleanup EXIT
[ -x "$BIN/ktr90-wizard" ] || skip "ktr90-wizard is not built"
READY=$BIN/ready/page-welcome.px
[ -s "$READY" ] || skip "the build has no $READY"

export XDG_CONFIG_HOME=$TMP/config QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$TMP/run
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
CONFIG=$TMP/ktr90.ini
printf '[network]\nBroadcastAddress = 127.255.255.255\nBindAddress = 0.0.0.0\n' >"$CONFIG"
printf '[walk]\ndevice = 02-00-00-00-00-01\npassword = unused\n' >"$TMP/walk.ini"

# A program folder of its own: the program, its network library and what `ready` makes.
program_folder() { # NAME
    mkdir -p "$TMP/$1"
    cp "$BIN/ktr90-wizard" "$BIN/ktr90-network.so" "$TMP/$1/"
}
program_folder missing
program_folder short
mkdir -p "$TMP/short/ready" && head -c 100000 "$READY" >"$TMP/short/ready/page-welcome.px"
program_folder foreign
mkdir -p "$TMP/foreign/ready" && head -c "$(stat -c %s "$READY")" /dev/zero >"$TMP/foreign/ready/page-welcome.px"
program_folder folder
mkdir -p "$TMP/folder/ready/page-welcome.px"

variants=(missing short foreign folder)
for v in "${variants[@]}"; do
    set +e
    timeout 30 "$TMP/$v/ktr90-wizard" --config "$CONFIG" --broadcast 127.255.255.255 --port "$(private_port)" \
        --quit-after-start >"$TMP/$v.start" 2>&1
    got=$?
    set -e
    if [ "$got" -eq 0 ] && grep -q "welcome page shown" "$TMP/$v.start"; then
        pass "ready file $v: the wizard starts to its welcome page"
    else
        fail "ready file $v: exit $got: $(cat "$TMP/$v.start")"
    fi
done

# The walks run side by side, each stopped once its welcome page is on file (the next page's
# picture follows it).
pids=()
for v in reference "${variants[@]}"; do
    program=$TMP/$v/ktr90-wizard
    [ "$v" = reference ] && program=$BIN/ktr90-wizard
    timeout 60 "$program" --config "$CONFIG" --broadcast 127.255.255.255 --port "$(private_port)" \
        --walk "$TMP/walk.ini" --screenshots "$TMP/shots-$v" >"$TMP/$v.walk" 2>&1 &
    pids+=($!)
    BACKGROUND+=($!)
done
for v in reference "${variants[@]}"; do
    for _ in $(seq 300); do
        [ -s "$TMP/shots-$v/02-connection.png" ] && break
        sleep 0.1
    done
done
kill "${pids[@]}" 2>/dev/null || true
for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done

[ -s "$TMP/shots-reference/01-welcome.png" ] || fail "no welcome screenshot from the built program: $(cat "$TMP/reference.walk")"
# The pixels as text, to compare two screenshots.
pixels() { python3 -c 'import sys; sys.path.insert(0, sys.argv[1]); import pngpixels; print(pngpixels.read_png(sys.argv[2]))' \
    "$(dirname "$0")" "$1" 2>/dev/null; }
for v in "${variants[@]}"; do
    if cmp -s <(pixels "$TMP/shots-reference/01-welcome.png") <(pixels "$TMP/shots-$v/01-welcome.png"); then
        pass "ready file $v: the welcome page looks the same to the pixel"
    else
        fail "ready file $v: the welcome page differs from the built program's ($TMP/shots-$v)"
    fi
done
finish
