#!/usr/bin/python3
"""The modules of ktr90.access_point against a stand-in ktr90ctl that prints the JSON
documents ktr90ctl promises (and its failures), one table row per case: what Ansible then
reports (changed, failed and the message, the difference), and what reached ktr90ctl (its
command line, its standard input, the secrets' environment variables, the site file). No
datagram is sent: the stand-in never opens a socket.

Usage: ansible_module_cases.py COLLECTIONS_DIR (the built collection, ansible_collections/ in it)
"""

import json
import os
import shutil
import subprocess
import sys
import tempfile

COLLECTIONS = sys.argv[1]
TMP = tempfile.mkdtemp(prefix='ktr90-modules.')
STUB = os.path.join(TMP, 'ktr90ctl')
CALLS = os.path.join(TMP, 'calls.jsonl')

# The stand-in: keeps what it was given, then answers as the case says.
with open(STUB, 'w') as f:
    f.write(r'''#!/usr/bin/python3
import json, os, sys
argv = sys.argv[1:]
site = None
for command in ('plan', 'apply'):
    if command in argv:
        with open(argv[argv.index(command) + 1]) as s:
            site = json.load(s)
stdin = sys.stdin.read() if '--password-stdin' in argv else None
env = dict((k, v) for k, v in os.environ.items() if k.startswith('KTR90_ANSIBLE_'))
with open(os.environ['STUB_CALLS'], 'a') as calls:
    calls.write(json.dumps(dict(argv=argv, stdin=stdin, env=env, site=site, lc_all=os.environ.get('LC_ALL'))) + '\n')
answer = json.loads(os.environ['STUB_ANSWER'])
sys.stdout.write(answer.get('stdout', ''))
sys.stderr.write(answer.get('stderr', ''))
sys.exit(answer['rc'])
''')
os.chmod(STUB, 0o700)

HALL = '00-0A-1B-2C-3D-4E'
GYM = '00-0A-1B-2C-3D-4F'
SITE_FILE = os.path.join(TMP, 'site.json')
with open(SITE_FILE, 'w') as f:
    json.dump(dict(defaults=dict(essid='school'), devices=[dict(mac=HALL), dict(mac=GYM)]), f)


def plan(*devices):
    return json.dumps(dict(site='site.json', devices=list(devices),
                           would_change=sum(1 for d in devices if d.get('status') == 'change')))


def applied(*devices, **top):
    document = dict(site='site.json', devices=list(devices), backup=None, audit_log='audit.log',
                    changed=sum(1 for d in devices if d.get('outcome') in ('applied', 'applied_ack_lost')))
    document.update(top)
    return json.dumps(document)


ESSID_CHANGE = [dict(key='essid', old='lab', new='school'), dict(key='passphrase', secret=True)]
# A device's name as a datagram may carry it: an escape sequence, a C1 control, Latin-1.
HOSTILE_CHANGE = [dict(key='host_name', old='ap\x1b[2Jx\x9bcaf\u00e9', new='ap-hall')]


def run(module, params, answer, check=False, diff=False):
    args = dict(params, ktr90ctl=STUB, _ansible_check_mode=check, _ansible_diff=diff)
    path = os.path.join(TMP, 'args.json')
    with open(path, 'w') as f:
        json.dump(dict(ANSIBLE_MODULE_ARGS=args), f)
    if os.path.exists(CALLS):
        os.remove(CALLS)
    env = dict(os.environ, PYTHONPATH=COLLECTIONS, STUB_CALLS=CALLS, STUB_ANSWER=json.dumps(answer),
               HOME=os.path.join(TMP, 'home'))
    done = subprocess.run(['/usr/bin/python3', '-m', 'ansible_collections.ktr90.access_point.plugins.modules.' + module,
                           path], env=env, capture_output=True, text=True, cwd=TMP)
    try:
        result = json.loads(done.stdout)
    except ValueError:
        result = dict(unreadable=done.stdout + done.stderr)
    calls = []
    if os.path.exists(CALLS):
        with open(CALLS) as f:
            calls = [json.loads(line) for line in f]
    return result, calls


def diff_text(result):
    return ''.join(d.get('before', '') + d.get('after', '') for d in result.get('diff') or [])


SECRETS = dict(password='pw-secret', passphrase='pass secret')

# (what, module, params, check, diff, ktr90ctl's answer, [(check's name, predicate on (result, calls))])
CASES = [
    ('check mode with --diff on one device runs plan and shows its changes', 'ktr90_settings',
     dict(mac=HALL, essid='school', channel=6, dhcp=False, **SECRETS), True, True,
     dict(rc=6, stdout=plan(dict(mac=HALL, status='change', enciphered=True, changes=ESSID_CHANGE))),
     [('changed', lambda r, c: r.get('changed') is True and not r.get('failed')),
      ('plan, never apply', lambda r, c: len(c) == 1 and 'plan' in c[0]['argv'] and 'apply' not in c[0]['argv']
       and '--json' in c[0]['argv']),
      ('old and new in the difference', lambda r, c: 'essid: "lab"' in r['diff'][0]['before']
       and 'essid: "school"' in r['diff'][0]['after'] and HALL in r['diff'][0]['after_header']),
      ('a secret shown as changing only', lambda r, c: 'passphrase: (secret, changed)' in r['diff'][0]['after']),
      ('the site file holds the settings as typed', lambda r, c: c[0]['site']['devices'] == [
          dict(mac=HALL, essid='school', channel=6, dhcp=False, passphrase_env='KTR90_ANSIBLE_PASSPHRASE')]),
      ('the passphrase through the environment', lambda r, c: c[0]['env'] == dict(
          KTR90_ANSIBLE_PASSPHRASE='pass secret')),
      ('the password on standard input', lambda r, c: '--password-stdin' in c[0]['argv']
       and c[0]['stdin'] == 'pw-secret\n'),
      ('no secret on the command line or in the result', lambda r, c: not any(
          s in ' '.join(c[0]['argv']) + json.dumps(r) for s in SECRETS.values())),
      ('texts decoded as UTF-8', lambda r, c: c[0]['lc_all'] == 'C.UTF-8')]),
    ('check mode, a device name with control characters', 'ktr90_settings', dict(mac=HALL, host_name='ap-hall'),
     True, True, dict(rc=6, stdout=plan(dict(mac=HALL, status='change', enciphered=True, changes=HOSTILE_CHANGE))),
     [('shown as plain text, the Latin-1 letter kept', lambda r, c: r['diff'][0]['before'] ==
       'host_name: "ap\\u001b[2Jx\\u009bcaf\u00e9"\n')]),
    ('check mode, nothing would change', 'ktr90_settings', dict(mac=HALL, essid='school'), True, True,
     dict(rc=0, stdout=plan(dict(mac=HALL, status='unchanged', enciphered=True, changes=[]),
                            dict(mac=GYM, status='not_in_file'))),
     [('not changed, no difference', lambda r, c: r.get('changed') is False and not r.get('diff')),
      ('only the device asked for', lambda r, c: [d['mac'] for d in r['devices']] == [HALL]),
      ('without a password an empty line, never a prompt', lambda r, c: '--password-stdin' in c[0]['argv']
       and c[0]['stdin'] == '\n')]),
    ('check mode, the device is refused', 'ktr90_settings', dict(mac=HALL, essid='x', password='bad'), True, False,
     dict(rc=7, stdout=plan(dict(mac=HALL, status='refused', reason='wrong password'))),
     [('failed with the device and the reason', lambda r, c: r.get('failed') is True
       and r['msg'] == HALL + ': refused: wrong password')]),
    ('an apply that changed the device', 'ktr90_settings', dict(mac=HALL.lower().replace('-', ':'), essid='school'),
     False, True,
     dict(rc=0, stdout=applied(dict(mac=HALL, outcome='applied', verified=None, changes=ESSID_CHANGE),
                               dict(mac=GYM, outcome='not_in_file'), backup='b.json')),
     [('changed', lambda r, c: r.get('changed') is True and not r.get('failed')),
      ('apply with the backup and the log kept outside the temporary site', lambda r, c: 'apply' in c[0]['argv']
       and c[0]['argv'][c[0]['argv'].index('--backup-dir') + 1] == os.path.join(
           TMP, 'home/.local/state/ktr90/backups')
       and c[0]['argv'][c[0]['argv'].index('--audit-log') + 1] == os.path.join(
           TMP, 'home/.local/state/ktr90/audit.log')),
      ('the MAC matched however it was written', lambda r, c: [d['mac'] for d in r['devices']] == [HALL]),
      ('the difference of what was applied', lambda r, c: 'essid: "school"' in diff_text(r)),
      ('the backup reported', lambda r, c: r.get('backup') == 'b.json')]),
    ('an apply with nothing to change', 'ktr90_settings', dict(mac=HALL, essid='school'), False, True,
     dict(rc=0, stdout=applied(dict(mac=HALL, outcome='unchanged', verified=None, changes=[]))),
     [('not changed', lambda r, c: r.get('changed') is False and not r.get('failed') and not r.get('diff'))]),
    ('an acknowledgement lost, the settings seen by the verify', 'ktr90_settings',
     dict(mac=HALL, essid='school', verify=True, verify_timeout=30), False, False,
     dict(rc=5, stdout=applied(dict(mac=HALL, outcome='applied_ack_lost', verified=True, changes=ESSID_CHANGE))),
     [('changed, not failed', lambda r, c: r.get('changed') is True and not r.get('failed')),
      ('--verify passed on', lambda r, c: '--verify' in c[0]['argv']
       and c[0]['argv'][c[0]['argv'].index('--verify-timeout') + 1] == '30')]),
    ('an apply the verify did not confirm', 'ktr90_settings', dict(mac=HALL, essid='school', verify=True), False,
     False, dict(rc=1, stdout=applied(dict(mac=HALL, outcome='applied', verified=False, changes=ESSID_CHANGE))),
     [('failed, naming the device', lambda r, c: r.get('failed') is True and r['msg'].startswith(HALL + ': applied'))]),
    ('a site where one device was applied and one not acknowledged', 'ktr90_settings',
     dict(site=SITE_FILE, keep_going=True, parallel=True, allow_plain=True, backup_dir=os.path.join(TMP, 'new/b'),
          audit_log=os.path.join(TMP, 'logs/a.log'),
          password='pw-secret', device_passwords={GYM.lower(): 'gym secret'}, passphrase='pass secret'), False, False,
     dict(rc=7, stdout=applied(dict(mac=HALL, outcome='applied', verified=None, changes=ESSID_CHANGE),
                               dict(mac=GYM, outcome='not_acknowledged', reason='no acknowledgement within 3 s',
                                    changes=ESSID_CHANGE))),
     [('failed and changed', lambda r, c: r.get('failed') is True and r.get('changed') is True),
      ('the message names the failed device alone', lambda r, c: r['msg'] ==
       GYM + ': not acknowledged: no acknowledgement within 3 s'),
      ('the site file given, as it is', lambda r, c: c[0]['argv'][c[0]['argv'].index('apply') + 1] == SITE_FILE),
      ('its options passed on', lambda r, c: all(o in c[0]['argv'] for o in (
          '--keep-going', '--parallel', '--allow-plain', '--backup-dir', os.path.join(TMP, 'new/b'), '--audit-log',
          os.path.join(TMP, 'logs/a.log')))),
      ('the backup folder made, private', lambda r, c: os.stat(os.path.join(TMP, 'new/b')).st_mode & 0o777
       == 0o700 and os.path.isdir(os.path.join(TMP, 'logs'))),
      ('secrets through the environment the file names', lambda r, c: c[0]['env'] == dict(
          KTR90_ANSIBLE_PASSPHRASE='pass secret', KTR90_ANSIBLE_PASSWORD_000A1B2C3D4F='gym secret')),
      ('no secret in the result', lambda r, c: 'gym secret' not in json.dumps(r))]),
    ('a device not tried after an earlier failure', 'ktr90_settings', dict(site=SITE_FILE), False, False,
     dict(rc=7, stdout=applied(dict(mac=HALL, outcome='not_found', reason='did not answer'),
                               dict(mac=GYM, outcome='skipped'))),
     [('both named, the skip explained', lambda r, c: r.get('failed') is True and r['msg'] ==
       HALL + ': not found: did not answer; ' + GYM + ': skipped: not tried: an earlier device failed '
       '(keep_going is false)')]),
    ('a site file ktr90ctl refuses', 'ktr90_settings', dict(site=SITE_FILE), False, False,
     dict(rc=2, stderr='ktr90ctl: site.json: devices[1] (00-0A-1B-2C-3D-4F): host_name: longer than 31 characters\n'),
     [('failed with what ktr90ctl said', lambda r, c: r.get('failed') is True and
       'devices[1] (00-0A-1B-2C-3D-4F): host_name: longer than 31 characters' in r['msg'])]),
    ('a password needed but not given', 'ktr90_settings', dict(site=SITE_FILE), False, False,
     dict(rc=2, stderr='ktr90ctl: the password is empty\n'),
     [('failed, saying the option is missing', lambda r, c: r.get('failed') is True and r['msg'] ==
       'ktr90ctl apply failed: ktr90ctl: the password is empty (no password was given: the option password)')]),
    ('a site file that is not there', 'ktr90_settings', dict(site=os.path.join(TMP, 'none.json')), False, False,
     dict(rc=0),
     [('failed before running ktr90ctl', lambda r, c: r.get('failed') is True and 'none.json' in r['msg']
       and c == [])]),
    ('settings options with a site file', 'ktr90_settings', dict(site=SITE_FILE, essid='x'), False, False, dict(rc=0),
     [('refused before running ktr90ctl', lambda r, c: r.get('failed') is True and c == [])]),
    ('the devices as facts, secrets left out', 'ktr90_info', dict(interface=['eth1', 'eth2'], timeout=1.5), False,
     False, dict(rc=0, stdout=json.dumps([dict(mac=HALL, essid='lab', password='pw', passphrase='p',
                                               keys=['00'] * 4, channel=6)])),
     [('the facts', lambda r, c: r['ansible_facts']['ktr90_access_points'] == [dict(mac=HALL, essid='lab', channel=6)]
       and r['access_points'] == r['ansible_facts']['ktr90_access_points'] and r.get('changed') is False),
      ('discover --json with the common options', lambda r, c: c[0]['argv'] == [
          '--interface', 'eth1', '--interface', 'eth2', 'discover', '--json', '--timeout', '1.5'])]),
    ('a search that could not be made', 'ktr90_info', dict(broadcast='127.255.255.255', port=47155), False, False,
     dict(rc=1, stderr='ktr90ctl: cannot open the port\n'),
     [('failed with the reason', lambda r, c: r.get('failed') is True and 'cannot open the port' in r['msg']),
      ('the address and port passed on', lambda r, c: c[0]['argv'][:4] == [
          '--broadcast', '127.255.255.255', '--port', '47155'])]),
]

failures = 0
for what, module, params, check, diff, answer, checks in CASES:
    result, calls = run(module, params, answer, check, diff)
    for name, predicate in checks:
        try:
            good = predicate(result, calls)
        except (KeyError, IndexError, TypeError, ValueError) as e:
            good = False
            name += ' (%r)' % e
        if good:
            print('ok: %s: %s' % (what, name))
        else:
            failures += 1
            print('FAIL: %s: %s\n    result: %s\n    calls: %s' % (what, name, json.dumps(result), json.dumps(calls)),
                  file=sys.stderr)
shutil.rmtree(TMP)
sys.exit(1 if failures else 0)
