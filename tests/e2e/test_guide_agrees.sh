#!/usr/bin/env bash
# The user guide and the man pages agree with the programs: every option each --help
# prints, and every message box the wizard's sources make, is documented; the guide names
# no option a program lacks. Then the same check on copies of the guide with one entry
# taken out must fail and name what is missing. Runs --help only: nothing is sent.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
trap e2e_cleanup EXIT
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/../.." && pwd)
GUIDE=$ROOT/docs/guide/userguide.html
for program in ktr90-wizard ktr90ctl ktr90-apsim; do
    [ -x "$BIN/$program" ] || skip "$program is not built"
done

if python3 "$HERE/guidecheck_cases.py" >"$TMP/cases.log" 2>&1; then
    pass "the check's own cases"
else
    fail "the check's own cases:"
    sed 's/^/    /' "$TMP/cases.log" >&2
fi

if python3 "$HERE/guidecheck.py" --source "$ROOT" --bin "$BIN" >"$TMP/check.out" 2>"$TMP/check.err"; then
    pass "guide and man pages agree with the programs: $(cat "$TMP/check.out")"
else
    fail "guide and man pages disagree with the programs:"
    sed 's/^/    /' "$TMP/check.err" >&2
fi

# Each line: a text of the guide's row to take out | what the check must then say.
while IFS='|' read -r row expected; do
    python3 - "$GUIDE" "$row" >"$TMP/guide.html" <<'PY'
import re, sys
text = open(sys.argv[1], encoding="utf-8").read()
rows = [m for m in re.finditer(r"<tr>.*?</tr>", text, re.S) if sys.argv[2] in m.group(0)]
if len(rows) != 1:
    sys.exit(f"{len(rows)} rows hold {sys.argv[2]!r}")
sys.stdout.write(text[: rows[0].start()] + text[rows[0].end() :])
PY
    status=0
    python3 "$HERE/guidecheck.py" --source "$ROOT" --bin "$BIN" --guide "$TMP/guide.html" \
        >/dev/null 2>"$TMP/removed.err" || status=$?
    if [ "$status" -eq 1 ] && grep -qF -- "$expected" "$TMP/removed.err"; then
        pass "without the row \"$row\" the check fails: $expected"
    else
        fail "without the row \"$row\": status $status, wanted 1 and \"$expected\":"
        sed 's/^/    /' "$TMP/removed.err" >&2
    fi
done <<'ROWS'
is not in Latin-1|lacks ": the character … is not in Latin-1, the character set of the device's texts"
is a control character|lacks ": the character … is a control character, which the device's texts may not hold"
The settings file cannot be used|lacks "The settings file cannot be used, so nothing was sent:
devices answered.|lacks "More than … devices answered. The list shows the first … ; the others were left out."
This version of Setup Wizard|lacks "This version of Setup Wizard works best with firmware version 1.1.
<code>--port PORT</code>|ktr90-apsim --port: not in the guide's section for ktr90-apsim nor among the shared options
<code>--quit-after-start</code>|ktr90-wizard --quit-after-start: not in the guide's section for ktr90-wizard
ROWS

[ "$FAILURES" -eq 0 ] || exit 1
echo "ok"
