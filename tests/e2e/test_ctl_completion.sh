#!/usr/bin/env bash
# ktr90ctl's conventions that need no device: the bash completion the package installs,
# and the per-command help with -h and -v as the simulator takes them. The completion
# must run ktr90ctl only for its usage, so completing never sends a datagram: a wrapper
# in front of the program logs every call.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
trap e2e_cleanup EXIT
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
[ -x "$BIN/ktr90ctl" ] || skip "ktr90ctl is not built"

# --- help and version ---------------------------------------------------------------------------
expect_exit 0 "set --help" "$BIN/ktr90ctl" set --help
head -1 "$TMP/last.out" | grep -qx "Usage: ktr90ctl \[COMMON OPTIONS\] set \[OPTIONS\]" &&
    ! grep -q "wepkeys --bits" "$TMP/last.out" && grep -q -- "--verify-timeout S" "$TMP/last.out" &&
    pass "set --help prints set's usage alone" || fail "$(head -5 "$TMP/last.out")"
for args in "set -h" "help set" "-h set"; do
    # shellcheck disable=SC2086
    "$BIN/ktr90ctl" $args >"$TMP/other.out" 2>&1 && cmp -s "$TMP/other.out" "$TMP/last.out" &&
        pass "\"ktr90ctl $args\" prints the same" || fail "ktr90ctl $args: $(head -3 "$TMP/other.out")"
done
"$BIN/ktr90ctl" --help >"$TMP/whole.out"
for args in -h help; do
    "$BIN/ktr90ctl" $args | cmp -s - "$TMP/whole.out" && pass "\"ktr90ctl $args\" prints the whole usage" ||
        fail "ktr90ctl $args"
done
expect_exit 0 "-v" "$BIN/ktr90ctl" -v
grep -qx "ktr90ctl [0-9.]*" "$TMP/last.out" && pass "-v prints the version" || fail "$(cat "$TMP/last.out")"

# --- completion ------------------------------------------------------------------------------------
mkdir -p "$TMP/path"
cat >"$TMP/path/ktr90ctl" <<WRAP
#!/usr/bin/env bash
printf '%s\n' "\$*" >>"$TMP/calls.log"
exec "$BIN/ktr90ctl" "\$@"
WRAP
chmod +x "$TMP/path/ktr90ctl"
touch "$TMP/calls.log" "$TMP/phrase.txt"

# complete WORDS...: what the completion offers for the last word, one a line, sorted.
complete_words() {
    PATH="$TMP/path:$PATH" bash -c '
        source "$1"
        shift
        COMP_WORDS=("$@")
        COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
        COMP_LINE="$*"
        _ktr90ctl
        printf "%s\n" "${COMPREPLY[@]}" | sort' complete "$ROOT/packaging/completion/ktr90ctl" ktr90ctl "$@"
}
words() { printf '%s\n' "$@" | sort; }
check_completion() { # check_completion WHAT "EXPECTED WORDS" WORDS...
    local what=$1 expected=$2
    shift 2
    # shellcheck disable=SC2086
    if [ "$(complete_words "$@")" = "$(words $expected)" ]; then
        pass "completes $what"
    else
        fail "completes $what: got $(complete_words "$@" | tr '\n' ' '), wanted $expected"
    fi
}
check_completion "the commands" "discover set plan apply backup wepkeys help" ""
check_completion "apply's --a options" "--allow-plain --audit-log" apply --a
check_completion "a command from its start" "set" s
check_completion "the command after a common option" "discover" --port 27160 d
check_completion "set's --v options" "--verify --verify-timeout --version" set --v
check_completion "set's --f options" "--force" --config x.ini set --f
check_completion "discover's options, none of set's" "--json" discover --j
check_completion "the WEP modes in both spellings" "128 128Bits" set --wep 12
check_completion "the key sizes" "64 128 256" wepkeys --bits ""
check_completion "help's commands" "wepkeys" help w
check_completion "--mac to nothing" "" set --mac ""
check_completion "a file for --passphrase-file" "$TMP/phrase.txt" set --passphrase-file "$TMP/phr"
(complete_words --interface "" | grep -qx lo) && pass "completes --interface with the interfaces" ||
    fail "--interface: $(complete_words --interface "")"
if grep -v -e '--help$' "$TMP/calls.log"; then
    fail "the completion ran ktr90ctl for more than its usage"
else
    [ -s "$TMP/calls.log" ] && pass "the completion ran ktr90ctl only for its usage ($(wc -l <"$TMP/calls.log") calls)" ||
        fail "the completion never asked ktr90ctl"
fi

finish
