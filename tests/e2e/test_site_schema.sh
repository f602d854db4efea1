#!/usr/bin/env bash
# The site file's schema, as the package installs it, agrees with ktr90ctl: the guide's
# example and the backups ktr90ctl writes are valid, and files it refuses are refused by the
# schema too. The backups come from a simulator on the loopback broadcast address only.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
trap e2e_cleanup EXIT
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
SCHEMA=$ROOT/docs/site-file.schema.json
python3 -c 'import jsonschema' 2>/dev/null || skip "python3-jsonschema is not installed (scripts/bootstrap installs it)"

BCAST=127.255.255.255
PORT=$(private_port)
export XDG_CONFIG_HOME=$TMP/config
CONFIG=$TMP/ktr90.ini
printf '[network]\nBroadcastAddress = %s\nBindAddress = 0.0.0.0\n' "$BCAST" >"$CONFIG"
"$BIN/ktr90-apsim" --config "$CONFIG" --broadcast "$BCAST" --port "$PORT" --init 4 >"$TMP/sim.log" 2>&1 &
BACKGROUND+=($!)
wait_for_line "$TMP/sim.log" "listening"
ctl() { "$BIN/ktr90ctl" --config "$CONFIG" --broadcast "$BCAST" --port "$PORT" "$@"; }

mkdir -p "$TMP/files"
ctl backup --timeout 1 >"$TMP/files/backup.json"
ctl backup --timeout 1 --with-secrets "$TMP/files/secrets.json" >"$TMP/files/backup-with-secrets.json"
[ "$(jq '.devices | length' "$TMP/files/backup.json")" -eq 4 ] && pass "the backup holds the four devices" ||
    fail "backup: $(cat "$TMP/files/backup.json")"

# The guide's example site file: the first <pre> of the chapter on many access points.
python3 - "$ROOT/docs/guide/userguide.html" >"$TMP/files/guide-example.json" <<'PY'
import html, re, sys
text = open(sys.argv[1], encoding="utf-8").read()
chapter = text[text.index('id="many"'):]
print(html.unescape(re.search(r"<pre>(.*?)</pre>", chapter, re.S).group(1)))
PY

python3 - "$SCHEMA" "$TMP/files" <<'PY' && pass "the schema agrees with ktr90ctl" || fail "the schema disagrees"
import json, os, sys
from jsonschema import Draft202012Validator

schema = json.load(open(sys.argv[1]))
Draft202012Validator.check_schema(schema)
validator = Draft202012Validator(schema)
failed = False
for name in ("guide-example.json", "backup.json", "backup-with-secrets.json"):
    errors = list(validator.iter_errors(json.load(open(os.path.join(sys.argv[2], name)))))
    for error in errors:
        print(f"{name}: {error.message}", file=sys.stderr)
    failed |= bool(errors)

device = {"mac": "00-0A-1B-2C-3D-4E"}
refused = {
    "a passphrase written": {"devices": [dict(device, passphrase="open sesame")]},
    "a password written in the defaults": {"defaults": {"password": "x"}, "devices": []},
    "an unknown device key": {"devices": [dict(device, colour="red")]},
    "an unknown defaults key": {"defaults": {"colour": "red"}, "devices": []},
    "an unknown top key": {"devices": [], "colour": 1},
    "channel 15": {"devices": [dict(device, channel=15)]},
    "a host name of 32": {"devices": [dict(device, host_name="h" * 32)]},
    "a mac in the defaults": {"defaults": {"mac": "00-0A-1B-2C-3D-4F"}, "devices": []},
    "a device without a mac": {"devices": [{"essid": "x"}]},
    "two sources for the keys": {"devices": [dict(device, passphrase_env="A", key_file="k")]},
    "a short address": {"devices": [dict(device, ip="10.0.0")]},
    "an unknown WEP mode": {"devices": [dict(device, wep="WPA")]},
    "no devices": {},
}
for what, document in refused.items():
    if validator.is_valid(document):
        print(f"the schema takes {what}", file=sys.stderr)
        failed = True
sys.exit(1 if failed else 0)
PY
finish
