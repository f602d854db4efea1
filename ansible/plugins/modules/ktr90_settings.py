#!/usr/bin/python3
# -*- coding: utf-8 -*-
# Copyright (c) The KTR90 setup wizard developers
# MIT License (see the LICENSE file of the package)

from __future__ import absolute_import, division, print_function
__metaclass__ = type

DOCUMENTATION = r'''
---
module: ktr90_settings
short_description: The wanted settings of KTR90 access points, one device or a whole site
version_added: 2.2.0
description:
  - Brings KTR90 ver. 2.2 access points on the managed host's segment to the wanted settings with
    C(ktr90ctl apply --json), either one device by I(mac) with the settings given as options, or every device
    of a ktr90ctl site file (I(site)) on the managed host.
  - ktr90ctl searches once and sends settings only to the devices whose settings differ from the wanted
    ones, each waiting for its acknowledgement. C(changed) is true only when a device was applied.
  - In check mode the module runs C(ktr90ctl plan --json), which searches and sends no settings. With C(--diff)
    each device that would change, or did, shows each setting old and new (from the plan in check mode, from
    the apply's report otherwise), and a passphrase or WEP keys only as changing.
  - Before ktr90ctl sends anything it writes a backup of every device it is about to change (a site file
    that C(ktr90ctl apply) restores) and appends each device's outcome to an audit log; neither holds a secret.
  - A device that fails (not found, wrong password, not set up for a region, no acknowledgement) fails the
    task, with the device's MAC and the reason in C(msg).
author:
  - The KTR90 setup wizard developers (@ktr90)
extends_documentation_fragment:
  - ktr90.access_point.ktr90ctl
  - ansible.builtin.action_common_attributes
attributes:
  check_mode:
    support: full
  diff_mode:
    support: full
  platform:
    platforms: posix
options:
  mac:
    description:
      - The device to set, by its MAC address (C(00-0A-1B-2C-3D-4E)), with the wanted settings as the options
        below. Settings not given keep the device's values.
      - Exactly one of I(mac) and I(site) is required.
    type: str
  site:
    description:
      - A ktr90ctl site file on the managed host, its C(defaults) and C(devices) with their settings; every
        device it lists is brought to its settings at once. Devices found but not in the file are listed
        with the status C(not_in_file) and never touched.
      - Its secrets are named in it by reference (C(passphrase_file), C(passphrase_env), C(key_file),
        C(key_env), C(password_file), C(password_env)). I(passphrase) and I(key) given to this module are put in
        the environment of ktr90ctl as C(KTR90_ANSIBLE_PASSPHRASE) and C(KTR90_ANSIBLE_KEY), for the file's
        C(passphrase_env) or C(key_env) to name.
      - The setting options (I(essid) to I(wep)) go with I(mac) only.
    type: path
  password:
    description:
      - The device's password, for the devices that have one. Given to ktr90ctl on its standard input
        (C(--password-stdin)), never on its command line; with I(site), for every device whose password the
        site file does not name.
      - Without it, a device that has a password fails; ktr90ctl never asks for one on a terminal here.
    type: str
  device_passwords:
    description:
      - With I(site), the passwords of devices whose password differs from the site's, by MAC. Each is put
        in the environment of ktr90ctl as C(KTR90_ANSIBLE_PASSWORD_) followed by the MAC's twelve hex digits in
        upper case (C(KTR90_ANSIBLE_PASSWORD_000A1B2C3D4F)), for the device's C(password_env) in the site file
        to name.
    type: dict
  essid:
    description: The network name (ESSID), 1 to 32 Latin-1 characters.
    type: str
  channel:
    description: The radio channel, one the device's region allows.
    type: int
  host_name:
    description: The device's host name.
    type: str
  dhcp:
    description:
      - Whether the device takes its address by DHCP. C(false) with I(ip), I(mask) and I(gateway) sets
        static addressing.
    type: bool
  ip:
    description:
      - The device's static IPv4 address, a dotted quad. Not the subnet's network or broadcast address,
        C(0.0.0.0) or C(255.255.255.255).
    type: str
  mask:
    description: The subnet mask, a dotted quad with contiguous ones (C(255.255.255.0)).
    type: str
  gateway:
    description: The gateway; ktr90ctl warns of one outside the subnet.
    type: str
  wep:
    description:
      - The WEP mode; both spellings are taken. A mode with a key needs I(passphrase) or I(key) unless the
        device already holds keys of that size.
    type: str
    choices: ['off', '64', '128', '256', 'Disable', '64Bits', '128Bits', '256Bits']
  passphrase:
    description:
      - The passphrase the four WEP keys are made from. Given to ktr90ctl through an environment variable
        that a temporary site file names, never on its command line; never shown in the difference.
    type: str
  key:
    description:
      - WEP key 1 in hex (keys 2 to 4 become zero keys), of the size of I(wep). Passed like I(passphrase).
    type: str
  keep_going:
    description: Go on with the other devices after one failed (C(--keep-going)); without it the apply stops there.
    type: bool
    default: false
  parallel:
    description:
      - Apply the devices whose acknowledgements can be told apart at the same time (C(--parallel)); devices
        that share an address still go one after the other.
    type: bool
    default: false
  verify:
    description:
      - Search again after the applies until every device answers with its new settings (C(--verify)); a device
        whose acknowledgement was lost then counts as applied when it shows them.
    type: bool
    default: false
  verify_timeout:
    description: How long I(verify) searches, in seconds; ktr90ctl's default is 90 (a device may take 60 to restart).
    type: float
  allow_plain:
    description:
      - Send a passphrase or keys in clear to a device that answered in clear (older firmware) (C(--allow-plain)).
        Without it such a device is refused with the reason.
    type: bool
    default: false
  backup_dir:
    description:
      - The folder of the backups C(ktr90ctl apply) writes (C(--backup-dir)), made (mode 0700) where it is missing.
        With I(site) the default is the site file's folder; with I(mac), C(~/.local/state/ktr90/backups) of the
        remote user.
    type: path
  audit_log:
    description:
      - The audit log ktr90ctl appends each device's outcome to (C(--audit-log)); its folder is made where it is
        missing. With I(mac) the default is
        C(~/.local/state/ktr90/audit.log) of the remote user; with I(site), ktr90ctl's own.
    type: path
notes:
  - A device restarts when it takes new settings. A second run on an unchanged site sends nothing.
seealso:
  - module: ktr90.access_point.ktr90_info
'''

EXAMPLES = r'''
- name: The hall's access point
  ktr90.access_point.ktr90_settings:
    mac: 00-0A-1B-2C-3D-4E
    essid: school
    channel: 6
    host_name: ap-hall
    dhcp: false
    ip: 10.0.0.20
    mask: 255.255.255.0
    gateway: 10.0.0.1
    wep: "128"
    passphrase: "{{ vault_wep_passphrase }}"
    password: "{{ vault_ap_password }}"
    interface: [eth1]

- name: Every access point of the site file, the passphrase named there as KTR90_ANSIBLE_PASSPHRASE
  ktr90.access_point.ktr90_settings:
    site: /etc/ktr90/site.json
    passphrase: "{{ vault_wep_passphrase }}"
    password: "{{ vault_ap_password }}"
    keep_going: true
    verify: true
'''

RETURN = r'''
devices:
  description:
    - Each device of the plan or the apply, sorted by MAC, as ktr90ctl reports it; with I(mac), that device only.
  returned: when ktr90ctl printed its report
  type: list
  elements: dict
  contains:
    mac:
      description: The device's MAC address.
      type: str
      sample: 00-0A-1B-2C-3D-4E
    status:
      description:
        - In check mode, what an apply would do, C(unchanged), C(change), C(not_found), C(refused) or C(not_in_file).
      type: str
      sample: change
    outcome:
      description:
        - Otherwise, what the apply did, C(applied), C(applied_ack_lost), C(not_acknowledged), C(unchanged),
          C(not_found), C(refused), C(not_in_file), C(skipped) or C(unknown).
      type: str
      sample: applied
    changes:
      description: The settings that differ, each with C(key), C(old) and C(new); a secret with C(secret) true instead.
      type: list
      elements: dict
      sample: [{"key": "essid", "old": "lab", "new": "school"}, {"key": "passphrase", "secret": true}]
    reason:
      description: Why the device failed.
      type: str
      sample: wrong password
    verified:
      description: With I(verify), whether the device showed its new settings; null without.
      type: bool
backup:
  description: The backup ktr90ctl wrote before its first apply, null when it applied nothing.
  returned: when not in check mode
  type: str
audit_log:
  description: The audit log the outcomes went to.
  returned: when not in check mode
  type: str
'''

import json
import os
import re
import tempfile

from ansible.module_utils.basic import AnsibleModule
from ansible_collections.ktr90.access_point.plugins.module_utils.ktr90ctl import (
    COMMON_ARGUMENT_SPEC, ktr90ctl_argv, mac_key, run_ktr90ctl)

SETTING_OPTIONS = ('essid', 'channel', 'host_name', 'dhcp', 'ip', 'mask', 'gateway', 'wep')

# The environment variables the secrets reach ktr90ctl through; a site file names them.
PASSPHRASE_ENV = 'KTR90_ANSIBLE_PASSPHRASE'
KEY_ENV = 'KTR90_ANSIBLE_KEY'
PASSWORD_ENV_PREFIX = 'KTR90_ANSIBLE_PASSWORD_'

# What a device's entry in ktr90ctl's report says when the device failed.
FAILED_STATUSES = frozenset(('not_found', 'refused'))
FAILED_OUTCOMES = frozenset(('not_acknowledged', 'not_found', 'refused', 'skipped', 'unknown'))
APPLIED_OUTCOMES = frozenset(('applied', 'applied_ack_lost'))

# ktr90ctl's exit codes that still come with a report worth reading.
EXIT_DONE = 0
EXIT_ACK_LOST = 5
EXIT_CHANGES_PENDING = 6
EXIT_SOME_DEVICES_FAILED = 7


def argument_spec():
    options = dict(COMMON_ARGUMENT_SPEC)
    options.update(
        mac=dict(type='str'),
        site=dict(type='path'),
        password=dict(type='str', no_log=True),
        device_passwords=dict(type='dict', no_log=True),
        essid=dict(type='str'),
        channel=dict(type='int'),
        host_name=dict(type='str'),
        dhcp=dict(type='bool'),
        ip=dict(type='str'),
        mask=dict(type='str'),
        gateway=dict(type='str'),
        wep=dict(type='str', choices=['off', '64', '128', '256', 'Disable', '64Bits', '128Bits', '256Bits']),
        passphrase=dict(type='str', no_log=True),
        key=dict(type='str', no_log=True),
        keep_going=dict(type='bool', default=False),
        parallel=dict(type='bool', default=False),
        verify=dict(type='bool', default=False),
        verify_timeout=dict(type='float'),
        allow_plain=dict(type='bool', default=False),
        backup_dir=dict(type='path'),
        audit_log=dict(type='path'),
    )
    return options


def write_private(path, text):
    fd = os.open(path, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o600)
    with os.fdopen(fd, 'w') as f:
        f.write(text)


def one_device_site(module, folder):
    """A site file of the one device of `mac`, in `folder` (private to this run). Its
    secrets are named by environment variable, so neither the file nor ktr90ctl's command
    line holds them."""
    device = dict(mac=module.params['mac'])
    for name in SETTING_OPTIONS:
        if module.params[name] is not None:
            device[name] = module.params[name]
    if module.params['passphrase'] is not None:
        device['passphrase_env'] = PASSPHRASE_ENV
    if module.params['key'] is not None:
        device['key_env'] = KEY_ENV
    path = os.path.join(folder, 'site.json')
    write_private(path, json.dumps(dict(defaults={}, devices=[device]), indent=2, ensure_ascii=False) + '\n')
    return path


def password_variable(mac):
    return PASSWORD_ENV_PREFIX + mac_key(mac).replace('-', '')


def secrets_environment(params):
    env = {}
    for mac, password in (params['device_passwords'] or {}).items():
        env[password_variable(mac)] = str(password)
    if params['passphrase'] is not None:
        env[PASSPHRASE_ENV] = params['passphrase']
    if params['key'] is not None:
        env[KEY_ENV] = params['key']
    return env


def private_folder(path):
    """`path`, made (private to the remote user) where it is missing: ktr90ctl writes into
    a folder that is there, and a playbook names one that may not be yet."""
    if path and not os.path.isdir(path):
        os.makedirs(path, 0o700)
    return path


def private_state_folder(*names):
    """~/.local/state/ktr90/NAMES..."""
    return private_folder(os.path.join(os.path.expanduser('~'), '.local', 'state', 'ktr90', *names))


# DEL and the C1 controls, which JSON leaves as they are and a terminal may obey.
_UNSAFE_FOR_TERMINALS = re.compile(u'[\u007f-\u009f]')


def shown(value):
    """A value of a device or of the playbook as one line of plain text: JSON escapes the
    C0 controls, and DEL and C1 are escaped the same way."""
    return _UNSAFE_FOR_TERMINALS.sub(lambda m: '\\u%04x' % ord(m.group()), json.dumps(value, ensure_ascii=False))


def device_diff(device):
    before, after = [], []
    for change in device.get('changes') or []:
        if change.get('secret'):
            before.append('%s: (secret)\n' % change.get('key'))
            after.append('%s: (secret, changed)\n' % change.get('key'))
        else:
            before.append('%s: %s\n' % (change.get('key'), shown(change.get('old'))))
            after.append('%s: %s\n' % (change.get('key'), shown(change.get('new'))))
    return dict(before=''.join(before), after=''.join(after),
                before_header='%s (now)' % device.get('mac'), after_header='%s (wanted)' % device.get('mac'))


def failure_text(device, state):
    reason = device.get('reason')
    if state == 'skipped' and not reason:
        reason = 'not tried: an earlier device failed (keep_going is false)'
    return '%s: %s%s' % (device.get('mac'), state.replace('_', ' '), ': ' + reason if reason else '')


def main():
    module = AnsibleModule(
        argument_spec=argument_spec(),
        supports_check_mode=True,
        mutually_exclusive=[('mac', 'site'), ('passphrase', 'key')] + [('site', name) for name in SETTING_OPTIONS],
        required_one_of=[('mac', 'site')],
        required_by=dict(device_passwords='site'),
    )
    params = module.params
    check = module.check_mode

    if params['site'] is not None:
        site = params['site']
        if not os.path.isfile(site):
            module.fail_json(msg='no site file %s on the managed host' % site)
    else:
        site = one_device_site(module, tempfile.mkdtemp(prefix='ktr90-site-', dir=module.tmpdir))

    # Always from standard input: ktr90ctl would otherwise ask on the terminal, and under
    # Ansible's ssh -tt there is one that nobody reads. Without a password, an empty line,
    # which ktr90ctl refuses for a device that has one.
    options = ['--json', '--password-stdin']
    if not check:
        backup_dir, audit_log = params['backup_dir'], params['audit_log']
        if params['mac'] is not None:
            # The site file of one device lives in a temporary folder: the backup must not.
            backup_dir = backup_dir or private_state_folder('backups')
            audit_log = audit_log or os.path.join(private_state_folder(), 'audit.log')
        for flag in ('keep_going', 'parallel', 'verify', 'allow_plain'):
            if params[flag]:
                options.append('--' + flag.replace('_', '-'))
        if params['verify_timeout'] is not None:
            options += ['--verify-timeout', '%g' % params['verify_timeout']]
        if backup_dir:
            options += ['--backup-dir', private_folder(backup_dir)]
        if audit_log:
            private_folder(os.path.dirname(audit_log))
            options += ['--audit-log', audit_log]

    argv = ktr90ctl_argv(module, 'plan' if check else 'apply', site, *options)
    result = run_ktr90ctl(module, argv, stdin_line=params['password'] or '',
                          environ_update=secrets_environment(params))
    report = result.document if isinstance(result.document, dict) else None
    usable = (EXIT_DONE, EXIT_CHANGES_PENDING, EXIT_SOME_DEVICES_FAILED) if check else \
        (EXIT_DONE, EXIT_ACK_LOST, EXIT_SOME_DEVICES_FAILED)
    if report is None or not isinstance(report.get('devices'), list):
        said = result.message()
        hint = ' (no password was given: the option password)' \
            if params['password'] is None and 'password' in said.lower() else ''
        module.fail_json(msg='ktr90ctl %s failed: %s%s' % ('plan' if check else 'apply', said, hint),
                         rc=result.rc)

    devices = [d for d in report['devices'] if isinstance(d, dict)]
    if params['mac'] is not None:
        devices = [d for d in devices if mac_key(d.get('mac', '')) == mac_key(params['mac'])]

    state_key = 'status' if check else 'outcome'
    failed_states = FAILED_STATUSES if check else FAILED_OUTCOMES
    failures = []
    for device in devices:
        state = device.get(state_key, '')
        if state in failed_states:
            failures.append(failure_text(device, state))
        elif not check and device.get('verified') is False:
            failures.append('%s: applied, but a search did not show the new settings' % device.get('mac'))
    if check:
        touched = [d for d in devices if d.get('status') == 'change']
    else:
        touched = [d for d in devices if d.get('outcome') in APPLIED_OUTCOMES]

    out = dict(changed=bool(touched), devices=devices)
    if not check:
        out['backup'] = report.get('backup')
        out['audit_log'] = report.get('audit_log')
    if module._diff:
        out['diff'] = [device_diff(d) for d in touched if d.get('changes')]
    if result.rc not in usable and not failures:
        failures.append(result.message())
    if failures:
        module.fail_json(msg='; '.join(failures), rc=result.rc, **out)
    module.exit_json(**out)


if __name__ == '__main__':
    main()
