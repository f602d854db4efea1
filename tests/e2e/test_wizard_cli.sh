#!/usr/bin/env bash
# ktr90-wizard's command line: help, version and refusals happen before any window or
# socket exists, so this runs anywhere and sends nothing.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
trap e2e_cleanup EXIT
wizard="$BIN/ktr90-wizard"
[ -x "$wizard" ] || skip "no $wizard"

fail() { echo "FAIL: $*" >&2; exit 1; }

out=$("$wizard" --help) || fail "--help exit status $?"
for option in --config --broadcast --bind --port --interface --version; do
    grep -q -- "$option" <<<"$out" || fail "--help does not mention $option"
done
grep -q "Usage: ktr90-wizard" <<<"$out" || fail "--help usage line: $out"

[ "$("$wizard" --version)" = "ktr90-wizard 2.2.0" ] || fail "--version: $("$wizard" --version)"

for args in "--bogus" "stray-argument" "--config" "--port 0" "--port 65536" "--port x" "--port 271550" "--port" "--interface" "--interface a/1" "--interface ../x" \
    "--broadcast 0x7f.255.255.255" "--broadcast 127.1" "--bind 010.0.0.1" "--bind"; do
    set +e
    err=$("$wizard" $args 2>&1 >/dev/null)
    status=$?
    set -e
    [ "$status" -eq 2 ] || fail "'$args' exit status $status, expected 2"
    grep -q "ktr90-wizard --help" <<<"$err" || fail "'$args' gives no hint: $err"
done
echo "ok"
