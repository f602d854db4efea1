#!/usr/bin/env bash
# The collection's modules as they read ktr90ctl's JSON documents and exit codes, against a
# stand-in ktr90ctl (ansible_module_cases.py); then its documentation as ansible-doc shows
# it, the options documented against those each module takes, and the example playbooks.
set -uo pipefail
source "$(dirname "$0")/lib.sh"
trap e2e_cleanup EXIT
BUILD=$(cd "$BIN/.." && pwd)
HERE=$(cd "$(dirname "$0")" && pwd)
COLLECTIONS=$BUILD/ansible/collections
for tool in ansible-doc ansible-playbook; do
    command -v "$tool" >/dev/null || skip "no $tool (scripts/bootstrap installs ansible-core)"
done
[ -f "$COLLECTIONS/ansible_collections/ktr90/access_point/MANIFEST.json" ] ||
    { fail "the collection was not built into $COLLECTIONS (target ktr90-ansible-collection)"; finish; }
export ANSIBLE_CONFIG=$TMP/ansible.cfg ANSIBLE_HOME=$TMP/ansible-home ANSIBLE_LOCAL_TEMP=$TMP/ansible-local \
    ANSIBLE_COLLECTIONS_PATH=$COLLECTIONS ANSIBLE_NOCOLOR=1
: >"$ANSIBLE_CONFIG"

/usr/bin/python3 "$HERE/ansible_module_cases.py" "$COLLECTIONS" || fail "the modules' cases"

# Every module of the collection is listed, and its page shows its options and examples.
modules=$(cd "$COLLECTIONS/ansible_collections/ktr90/access_point/plugins/modules" && ls *.py | sed 's/\.py$//')
listed=$(ansible-doc -l ktr90.access_point 2>"$TMP/doc.err" | awk '{print $1}' | sort)
[ "$listed" = "$(sed 's/^/ktr90.access_point./' <<<"$modules" | sort)" ] &&
    pass "ansible-doc lists every module: $(echo $listed)" || fail "ansible-doc -l: '$listed' $(cat "$TMP/doc.err")"
for m in $modules; do
    ansible-doc "ktr90.access_point.$m" >"$TMP/$m.doc" 2>&1 ||
        fail "ansible-doc ktr90.access_point.$m: $(cat "$TMP/$m.doc")"
    grep -q "^EXAMPLES:" "$TMP/$m.doc" && grep -q "^RETURN VALUES:" "$TMP/$m.doc" &&
        grep -q "^- ktr90ctl" "$TMP/$m.doc" &&
        ! grep -qi "warning" "$TMP/$m.doc" && pass "ansible-doc shows $m: its options, examples and return values" ||
        fail "ansible-doc $m: $(head -20 "$TMP/$m.doc")"
    # What the page documents is what the module takes: name, type, default, choices, no_log.
    ansible-doc --json "ktr90.access_point.$m" >"$TMP/$m.json" 2>/dev/null
    /usr/bin/python3 "$HERE/ansible_doc_agrees.py" "$COLLECTIONS" "$m" "$TMP/$m.json" &&
        pass "$m: the documented options are the ones it takes" || fail "$m: documentation and options differ"
done

for book in "$HERE"/../../ansible/examples/*.yml; do
    [ "$(basename "$book")" = inventory.yml ] && continue
    ansible-playbook -i "$HERE/../../ansible/examples/inventory.yml" --syntax-check "$book" >"$TMP/syntax" 2>&1 &&
        pass "ansible-playbook --syntax-check $(basename "$book")" ||
        fail "syntax-check $(basename "$book"): $(cat "$TMP/syntax")"
done
finish
