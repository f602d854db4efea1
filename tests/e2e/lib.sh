# Shared by the end-to-end scripts: temp dir, background processes, checks.
# Nothing here picks a broadcast address: each script says where its datagrams go.

BIN=${KTR90_BIN:?KTR90_BIN must name the folder holding ktr90ctl and ktr90-apsim}
TMP=$(mktemp -d "${TMPDIR:-/tmp}/ktr90-e2e.XXXXXX")
BACKGROUND=()
FAILURES=0

e2e_cleanup() {
    local pid
    for pid in "${BACKGROUND[@]}"; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$TMP"
}

fail() {
    echo "FAIL: $*" >&2
    FAILURES=$((FAILURES + 1))
}

pass() {
    echo "ok: $*"
}

# A random locally administered MAC prefix for this run, so devices of this run never
# meet those of another test running on the same port at the same time.
mac_prefix() {
    printf '02-%02X-%02X' $((RANDOM % 256)) $((RANDOM % 256))
}

# wait_for_line FILE PATTERN: until a line matching PATTERN shows up (5 s at most).
wait_for_line() {
    local i
    for i in $(seq 50); do
        grep -q -- "$2" "$1" 2>/dev/null && return 0
        sleep 0.1
    done
    echo "timed out waiting for \"$2\" in $1:" >&2
    cat "$1" >&2
    return 1
}

# expect_exit CODE DESCRIPTION COMMAND...: runs the command, checks its exit code, keeps
# its stderr in $TMP/last.err.
expect_exit() {
    local want=$1 what=$2
    shift 2
    local got=0
    "$@" >"$TMP/last.out" 2>"$TMP/last.err" || got=$?
    if [ "$got" -eq "$want" ]; then
        pass "$what (exit $got)"
    else
        fail "$what: exit $got, wanted $want; stderr:"
        sed 's/^/    /' "$TMP/last.err" >&2
    fi
}

# json_check FILE JQ-EXPRESSION DESCRIPTION: the expression must yield true.
json_check() {
    if [ "$(jq -r "$2" "$1")" = "true" ]; then
        pass "$3"
    else
        fail "$3 ($2 on $1)"
        cat "$1" >&2
    fi
}

finish() {
    if [ "$FAILURES" -ne 0 ]; then
        echo "$FAILURES check(s) failed" >&2
        exit 1
    fi
    echo "all checks passed"
}
