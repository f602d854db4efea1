#!/usr/bin/python3
"""A module's documentation (ansible-doc --json, its doc fragments merged in) against the
options the module takes (its argument_spec()): the same names, and for each the same type,
element type, default and choices. Prints every difference; exit 1 when there is one.

Usage: ansible_doc_agrees.py COLLECTIONS_DIR MODULE DOC_JSON
"""

import importlib
import json
import sys

collections, name, doc_json = sys.argv[1:4]
sys.path.insert(0, collections)
module = importlib.import_module('ansible_collections.ktr90.access_point.plugins.modules.' + name)
taken = module.argument_spec()
with open(doc_json) as f:
    documented = json.load(f)['ktr90.access_point.' + name]['doc']['options']

problems = []
for option in sorted(set(taken) | set(documented)):
    if option not in documented:
        problems.append('%s: taken but not documented' % option)
        continue
    if option not in taken:
        problems.append('%s: documented but not taken' % option)
        continue
    doc, arg = documented[option], taken[option]
    for field, fallback in (('type', 'str'), ('elements', None), ('default', None), ('choices', None)):
        if doc.get(field, fallback) != arg.get(field, fallback):
            problems.append('%s: %s is %r in the documentation, %r in the module' % (
                option, field, doc.get(field, fallback), arg.get(field, fallback)))
for problem in problems:
    print('%s: %s' % (name, problem), file=sys.stderr)
sys.exit(1 if problems else 0)
