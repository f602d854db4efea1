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

# skip REASON: this test cannot run here (exit 77, which ctest counts as skipped). A check
# that failed before the skip still fails the test: a skip must never hide it. Whether a
# skip is expected is decided after the run against tests/expected-skips.txt
# (scripts/check-skips), so the reason printed here is what that list is matched with.
skip() {
    if [ "$FAILURES" -ne 0 ]; then
        echo "FAIL: $FAILURES check(s) failed before this skip: $*" >&2
        exit 1
    fi
    echo "SKIP: $*"
    exit 77
}

# private_port: a UDP port of this run alone for the simulator and the programs on this
# machine's own network. Not the devices' port 27155, so no device on the LAN answers
# into the test, no wizard running here lists the simulated devices, and two runs at the
# same time do not meet. A port free right now, else one derived from the process id.
private_port() {
    python3 -c 'import socket
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.bind(("127.0.0.1", 0))
print(s.getsockname()[1])' 2>/dev/null || echo $((47155 + $$ % 1000))
}

# loopback_settings: for a test on this machine's own network. Sets BCAST to the loopback
# broadcast address and PORT to a private port, and writes CONFIG, a settings file that
# names the loopback broadcast address too (XDG_CONFIG_HOME points into the test's folder),
# so a program that missed a --broadcast still cannot reach the LAN.
loopback_settings() {
    BCAST=127.255.255.255
    PORT=$(private_port)
    export XDG_CONFIG_HOME=$TMP/config
    CONFIG=$TMP/ktr90.ini
    printf '[network]\nBroadcastAddress = %s\nBindAddress = 0.0.0.0\n' "$BCAST" >"$CONFIG"
}

# netns_pair NS_A IF_A ADDR_A NS_B IF_B ADDR_B: two network namespaces joined by a veth
# pair, each end with its address (a /24) and the only route, so 255.255.255.255 sent in
# one reaches the other and nothing else. The veth pair is made inside the first
# namespace, so no end ever sits on the host. Skips (exit 77) where that can't be done;
# netns_cleanup removes both again, with whatever still runs in them.
NETNS=()
netns_pair() {
    [ "$(id -u)" -eq 0 ] || skip "needs root to create network namespaces"
    command -v ip >/dev/null || skip "the ip command (iproute2) is not installed"
    ip netns add "$1" 2>/dev/null || skip "ip netns is not available here"
    NETNS+=("$1")
    ip netns add "$4" || skip "ip netns is not available here"
    NETNS+=("$4")
    ip -n "$1" link add "$2" type veth peer name "$5" netns "$4" || skip "cannot create a veth pair"
    ip -n "$1" addr add "$3/24" dev "$2"
    ip -n "$4" addr add "$6/24" dev "$5"
    ip -n "$1" link set lo up
    ip -n "$4" link set lo up
    ip -n "$1" link set "$2" up
    ip -n "$4" link set "$5" up
    # 255.255.255.255 needs a route to pick an interface; the only one here is the veth.
    ip -n "$1" route add default dev "$2"
    ip -n "$4" route add default dev "$5"
}

netns_cleanup() {
    local ns pid
    for ns in "${NETNS[@]}"; do
        for pid in $(ip netns pids "$ns" 2>/dev/null); do
            kill "$pid" 2>/dev/null || true
        done
    done
    e2e_cleanup
    for ns in "${NETNS[@]}"; do
        ip netns del "$ns" 2>/dev/null || true
    done
}

# netns_loopback NS: a network namespace holding nothing but its loopback interface, so
# even 255.255.255.255 goes nowhere. netns_cleanup removes it again.
netns_loopback() {
    [ "$(id -u)" -eq 0 ] || skip "needs root to create network namespaces"
    command -v ip >/dev/null || skip "the ip command (iproute2) is not installed"
    ip netns add "$1" 2>/dev/null || skip "ip netns is not available here"
    NETNS+=("$1")
    ip -n "$1" link set lo up
}

# start_sim_in_ns NS STATE [LOG]: ktr90-apsim with its default settings in namespace NS,
# log in LOG ($TMP/sim.log by default); waits until it listens and checks it broadcasts to
# 255.255.255.255, which inside the namespaces is what the test is about and cannot leave them.
start_sim_in_ns() {
    local log=${3:-$TMP/sim.log}
    ip netns exec "$1" "$BIN/ktr90-apsim" --state "$2" >"$log" 2>&1 &
    BACKGROUND+=($!)
    wait_for_line "$log" "listening"
    grep -q "replying to 255.255.255.255" "$log" && pass "the simulator uses the default address" ||
        fail "$(cat "$log")"
}

# A second segment for namespace HOST: a new namespace NS joined to HOST by the veth pair
# HOST_IF/NS_IF with addresses HOST_ADDR and NS_ADDR (/24). HOST's default route stays where
# it was, so only the segment's own subnet goes through HOST_IF.
#   netns_second_segment NS NS_IF NS_ADDR HOST HOST_IF HOST_ADDR
netns_second_segment() {
    local ns=$1 ns_if=$2 ns_addr=$3 host=$4 host_if=$5 host_addr=$6
    ip netns add "$ns" || skip "ip netns is not available here"
    NETNS+=("$ns")
    ip -n "$host" link add "$host_if" type veth peer name "$ns_if" netns "$ns"
    ip -n "$host" addr add "$host_addr/24" dev "$host_if"
    ip -n "$ns" addr add "$ns_addr/24" dev "$ns_if"
    ip -n "$ns" link set lo up
    ip -n "$ns" link set "$ns_if" up
    ip -n "$host" link set "$host_if" up
    ip -n "$ns" route add default dev "$ns_if"
}
