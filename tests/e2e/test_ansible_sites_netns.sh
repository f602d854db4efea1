#!/usr/bin/env bash
# The collection ktr90.access_point as a user runs it: the real ansible-playbook on the
# example playbooks, two sites each reached over SSH. Five network namespaces:
#
#   controller (ansible-playbook, ssh) --mgmt1-- site1 (sshd, ktr90ctl) --seg0-- devices1 (ktr90-apsim)
#                                      \-mgmt2-- site2 (sshd, ktr90ctl) --seg0-- devices2 (ktr90-apsim)
#
# Every sshd listens in its site's namespace only, on keys made here; the searches go to
# 255.255.255.255 inside the site's namespace, where the only way out is its segment.
set -uo pipefail
source "$(dirname "$0")/lib.sh"
trap netns_cleanup EXIT

BUILD=$(cd "$BIN/.." && pwd)
EXAMPLES=$(cd "$(dirname "$0")/../../ansible/examples" && pwd)
COLLECTIONS=$BUILD/ansible/collections
[ "$(id -u)" -eq 0 ] || skip "needs root to create network namespaces and run sshd in them"
for tool in ansible-playbook ssh ssh-keygen /usr/sbin/sshd unshare; do
    command -v "$tool" >/dev/null || skip "no $tool (scripts/bootstrap installs ansible-core and openssh-server)"
done
[ -f "$COLLECTIONS/ansible_collections/ktr90/access_point/MANIFEST.json" ] ||
    { fail "the collection was not built into $COLLECTIONS (target ktr90-ansible-collection)"; finish; }

NS_CTL=ktr90ans$$
netns_loopback "$NS_CTL"
mkdir -p "$TMP/ssh"
ssh-keygen -q -t ed25519 -N '' -C ktr90-test -f "$TMP/ssh/client" || fail "ssh-keygen"
cp "$TMP/ssh/client.pub" "$TMP/ssh/authorized_keys"
: >"$TMP/ssh/known_hosts"

# site_machine N: namespace site$N joined to the controller (10.98.N.0/24) and to its own
# device segment (10.97.N.0/24, namespace devices$N), with an sshd on 10.98.N.2:22.
# The sshd gets a /run of its own (a private mount namespace) for its privilege separation
# folder, so nothing of it lands on this machine's /run.
site_machine() {
    local n=$1 site=ktr90as$1x$$ devices=ktr90ad$1x$$
    netns_pair "$devices" seg0 "10.97.$n.2" "$site" seg0 "10.97.$n.1"
    ip -n "$NS_CTL" link add "mgmt$n" type veth peer name mgmt netns "$site"
    ip -n "$NS_CTL" addr add "10.98.$n.1/24" dev "mgmt$n"
    ip -n "$site" addr add "10.98.$n.2/24" dev mgmt
    ip -n "$NS_CTL" link set "mgmt$n" up
    ip -n "$site" link set mgmt up

    ssh-keygen -q -t ed25519 -N '' -C "site$n" -f "$TMP/ssh/host$n"
    echo "10.98.$n.2 $(cut -d' ' -f1,2 "$TMP/ssh/host$n.pub")" >>"$TMP/ssh/known_hosts"
    cat >"$TMP/ssh/sshd$n.conf" <<EOF
ListenAddress 10.98.$n.2
HostKey $TMP/ssh/host$n
AuthorizedKeysFile $TMP/ssh/authorized_keys
PidFile none
StrictModes no
UsePAM no
PermitRootLogin prohibit-password
PasswordAuthentication no
KbdInteractiveAuthentication no
AllowUsers $(id -un)
PrintMotd no
Subsystem sftp /usr/lib/openssh/sftp-server
LogLevel ERROR
EOF
    ip netns exec "$site" unshare --mount --propagation private sh -c \
        'mount -t tmpfs -o mode=0755 ktr90-run /run && mkdir -m 0755 /run/sshd && exec /usr/sbin/sshd -D -e -f "$1"' \
        sh "$TMP/ssh/sshd$n.conf" >"$TMP/sshd$n.log" 2>&1 &
    BACKGROUND+=($!)
}

# The devices: site 1 has two, one with a password of its own; site 2 has one.
MAC_HALL=02-97-01-00-00-01
MAC_GYM=02-97-01-00-00-02
MAC_LIBRARY=02-97-02-00-00-01
device() { # MAC PASSWORD: as they come from the factory
    printf '{"mac": "%s", "host_name": "factory", "essid": "default", "channel": 1, "domain": "ETSI",
      "ip": "192.168.0.50", "mask": "255.255.255.0", "gateway": "192.168.0.1", "dhcp": false,
      "wep": "Disable", "password": "%s", "enciphered": true}' "$1" "$2"
}
echo "[$(device $MAC_HALL north-pw), $(device $MAC_GYM gym-pw)]" >"$TMP/devices1.json"
echo "[$(device $MAC_LIBRARY south-pw)]" >"$TMP/devices2.json"
chmod 600 "$TMP"/devices*.json

for n in 1 2; do
    site_machine "$n"
    start_sim_in_ns "ktr90ad${n}x$$" "$TMP/devices$n.json" "$TMP/sim$n.log"
done

# ktr90ctl on the site machines, through a wrapper that keeps every command line it was given.
mkdir -p "$TMP/bin"
cat >"$TMP/bin/ktr90ctl" <<EOF
#!/bin/sh
printf '%s\n' "\$*" >>"$TMP/argv.log"
exec "$BIN/ktr90ctl" "\$@"
EOF
chmod 755 "$TMP/bin/ktr90ctl"
printf '[network]\nInterfaces = seg0\n' >"$TMP/site1.ini"
chmod 600 "$TMP/site1.ini"

# Site 1 names its segment in a settings file, site 2 on the command line.
SSH_ARGS="-F /dev/null -i $TMP/ssh/client -o IdentitiesOnly=yes -o BatchMode=yes \
-o UserKnownHostsFile=$TMP/ssh/known_hosts -o StrictHostKeyChecking=yes"
cat >"$TMP/inventory.yml" <<EOF
ktr90_sites:
  vars:
    ansible_user: $(id -un)
    ansible_ssh_common_args: "$SSH_ARGS"
    ansible_python_interpreter: /usr/bin/python3
    ktr90ctl_program: $TMP/bin/ktr90ctl
    ktr90_timeout: 1
  hosts:
    site1:
      ansible_host: 10.98.1.2
      ktr90_config: $TMP/site1.ini
      ktr90_backup_dir: $TMP/site1-backups
      ktr90_audit_log: $TMP/site1-audit.log
      ktr90_site_file: $TMP/site1/site.json
      ktr90_defaults: {essid: north, channel: 6, wep: "128"}
      ktr90_passphrase: north passphrase
      ktr90_password: north-pw
      gym_password: gym-pw
      ktr90_device_passwords:
        $MAC_GYM: "{{ gym_password }}"
      ktr90_devices:
        - {mac: $MAC_HALL, host_name: ap-hall, dhcp: false, ip: 10.97.1.20, mask: 255.255.255.0, gateway: 10.97.1.1}
        - {mac: $MAC_GYM, host_name: ap-gym}
    site2:
      ansible_host: 10.98.2.2
      ktr90_interface: [seg0]
      ktr90_backup_dir: $TMP/site2-backups
      ktr90_audit_log: $TMP/site2-audit.log
      ktr90_site_file: $TMP/site2/site.json
      ktr90_defaults: {essid: south, channel: 11}
      ktr90_password: south-pw
      ktr90_devices:
        - {mac: $MAC_LIBRARY, host_name: ap-library, dhcp: true}
EOF

# Ansible keeps everything of its own in this run's folder; this machine's settings stay out.
: >"$TMP/ansible.cfg"
export ANSIBLE_CONFIG=$TMP/ansible.cfg ANSIBLE_HOME=$TMP/ansible-home ANSIBLE_LOCAL_TEMP=$TMP/ansible-local \
    ANSIBLE_REMOTE_TEMP=$TMP/ansible-remote ANSIBLE_SSH_CONTROL_PATH_DIR=$TMP/cp ANSIBLE_COLLECTIONS_PATH=$COLLECTIONS \
    ANSIBLE_NOCOLOR=1 ANSIBLE_RETRY_FILES_ENABLED=0 ANSIBLE_HOST_KEY_CHECKING=1 ANSIBLE_DEPRECATION_WARNINGS=0

# playbook NAME PLAYBOOK ARGS...: ansible-playbook from the controller's namespace, output in $TMP/NAME.out.
playbook() {
    local name=$1 book=$2
    shift 2
    ip netns exec "$NS_CTL" ansible-playbook -i "$TMP/inventory.yml" "$EXAMPLES/$book" "$@" >"$TMP/$name.out" 2>&1
    echo "--- ansible-playbook $book $* ($name)"
    cat "$TMP/$name.out"
}
# recap NAME HOST: the host's line of the play recap, as "ok=3 changed=1 unreachable=0 failed=0 ...".
recap() {
    sed -n "s/^$2 *: //p" "$TMP/$1.out" | tr -s ' '
}
expect_recap() { # NAME HOST PATTERN DESCRIPTION
    if [[ "$(recap "$1" "$2")" =~ $3 ]]; then pass "$4"; else fail "$4: recap of $2 is '$(recap "$1" "$2")'"; fi
}
applies() { grep -c '^.*apply (' "$TMP/sim$1.log"; }

# Both sshd answer before anything else is tried, or the test says why not.
for n in 1 2; do
    for _ in $(seq 50); do
        ip netns exec "$NS_CTL" ssh $SSH_ARGS "$(id -un)@10.98.$n.2" true 2>"$TMP/ssh$n.err" && break
        sleep 0.1
    done
    ip netns exec "$NS_CTL" ssh $SSH_ARGS "$(id -un)@10.98.$n.2" true 2>>"$TMP/ssh$n.err" &&
        pass "ssh reaches site $n's machine" ||
        { fail "ssh to site $n: $(cat "$TMP/ssh$n.err" "$TMP/sshd$n.log")"; finish; }
done

# Each site's devices as facts, asked the way an ad-hoc command asks them.
ip netns exec "$NS_CTL" ansible ktr90_sites -i "$TMP/inventory.yml" -m ktr90.access_point.ktr90_info \
    -a "ktr90ctl=$TMP/bin/ktr90ctl interface=seg0 timeout=1" >"$TMP/info.out" 2>&1
grep -q "^site1 | SUCCESS" "$TMP/info.out" && grep -q "^site2 | SUCCESS" "$TMP/info.out" &&
    [ "$(grep -c '"mac": "02-97-01-' "$TMP/info.out")" -eq 4 ] &&
    [ "$(grep -c '"mac": "02-97-02-' "$TMP/info.out")" -eq 2 ] &&
    ! grep -q '"password"\|"passphrase"\|"keys"' "$TMP/info.out" &&
    pass "ktr90_info over SSH: each site's own devices (in the result and the facts), without secrets" ||
    fail "ktr90_info: $(cat "$TMP/info.out")"

# The first run sets every device of both sites.
playbook first two_sites.yml -v
expect_recap first site1 "changed=1 .*failed=0" "site 1: the first run changes its devices"
expect_recap first site2 "changed=1 .*failed=0" "site 2: the first run changes its device"
json_check "$TMP/devices1.json" "(.[0] | .essid == \"north\" and .channel == 6 and .host_name == \"ap-hall\" and
    .ip == \"10.97.1.20\" and .gateway == \"10.97.1.1\" and .dhcp == false and .wep == \"128Bits\" and
    .passphrase == \"north passphrase\") and (.[1] | .essid == \"north\" and .host_name == \"ap-gym\" and
    .passphrase == \"north passphrase\" and .ip == \"192.168.0.50\")" \
    "site 1's devices took the site's and their own settings, the passphrase too"
json_check "$TMP/devices2.json" '.[0] | .essid == "south" and .channel == 11 and .host_name == "ap-library" and
    .dhcp == true and .wep == "Disable"' "site 2's device took its settings"
[ "$(applies 1)" -eq 2 ] && [ "$(applies 2)" -eq 1 ] && pass "one apply per device" ||
    fail "applies: site 1 $(applies 1), site 2 $(applies 2)"
grep -q "ktr90_access_points" "$TMP/first.out" && grep -q "$MAC_LIBRARY" "$TMP/first.out" &&
    pass "ktr90_info gave the devices as facts" || fail "no ktr90_access_points in the output"

# Secrets: not in Ansible's output (no_log), never on ktr90ctl's command line.
for secret in "north passphrase" north-pw gym-pw south-pw; do
    if grep -qF "$secret" "$TMP/first.out" "$TMP/argv.log"; then
        fail "the secret \"$secret\" shows: $(grep -lF "$secret" "$TMP/first.out" "$TMP/argv.log")"
    else
        pass "the secret \"$secret\" is in neither the output nor a command line"
    fi
done
grep -q -- "--config $TMP/site1.ini discover" "$TMP/argv.log" && grep -q -- "--interface seg0 apply" "$TMP/argv.log" &&
    pass "the modules passed the settings file and the interface on to ktr90ctl" || fail "argv: $(cat "$TMP/argv.log")"

# The second run finds nothing to change and sends nothing.
playbook second two_sites.yml
expect_recap second site1 "changed=0 .*failed=0" "site 1: the second run changes nothing"
expect_recap second site2 "changed=0 .*failed=0" "site 2: the second run changes nothing"
[ "$(applies 1)" -eq 2 ] && [ "$(applies 2)" -eq 1 ] && pass "the second run sent no settings" ||
    fail "applies after the second run: site 1 $(applies 1), site 2 $(applies 2)"

# Check mode with --diff: the changes are shown, nothing is sent.
cp "$TMP/devices1.json" "$TMP/devices1.before"
renamed='{"ktr90_defaults": {"essid": "renamed", "channel": 6, "wep": "128"}}'
playbook check two_sites.yml --check --diff --limit site1 -e "$renamed"
expect_recap check site1 "changed=1 .*failed=0" "check mode reports the change"
grep -q -- '^-essid: "north"' "$TMP/check.out" && grep -q -- '^+essid: "renamed"' "$TMP/check.out" &&
    grep -q "$MAC_GYM (wanted)" "$TMP/check.out" && pass "--diff shows the ESSID old and new, per device" ||
    fail "no ESSID difference in the check run's output"
[ "$(applies 1)" -eq 2 ] && cmp -s "$TMP/devices1.json" "$TMP/devices1.before" &&
    pass "check mode sent nothing (no apply in the simulator's log, its state unchanged)" ||
    fail "check mode: $(applies 1) applies at site 1"

# The same change through the site file, for real.
playbook sitefile site_files.yml --limit site1 -e "$renamed"
expect_recap sitefile site1 "changed=[1-9] .*failed=0" "the site file applies"
json_check "$TMP/devices1.json" \
    'all(.[]; .essid == "renamed") and .[0].ip == "10.97.1.20" and .[1].host_name == "ap-gym"' \
    "the site file's apply renamed both devices and kept their own settings"
[ "$(applies 1)" -eq 4 ] && pass "one apply per device of the site file" || fail "applies at site 1: $(applies 1)"

# A wrong password fails that device alone, with its MAC and why.
playbook wrongpw two_sites.yml --limit site1 -e gym_password=not-the-password \
    -e '{"ktr90_defaults": {"essid": "again", "channel": 6, "wep": "128"}}'
expect_recap wrongpw site1 "failed=1" "a wrong password fails the task"
grep -qF "$MAC_GYM: refused: wrong password" "$TMP/wrongpw.out" &&
    pass "the failure names the device and the wrong password" || fail "no \"$MAC_GYM: refused: wrong password\""
json_check "$TMP/devices1.json" '.[0].essid == "again" and .[1].essid == "renamed"' \
    "the other device was still applied, the refused one kept its settings"
grep -qF not-the-password "$TMP/wrongpw.out" && fail "the wrong password shows in the output" ||
    pass "the wrong password is not shown"

finish
