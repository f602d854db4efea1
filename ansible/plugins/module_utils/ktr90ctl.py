# -*- coding: utf-8 -*-
# Copyright (c) The KTR90 setup wizard developers
# MIT License (see the LICENSE file of the package)
"""Running ktr90ctl for the modules of ktr90.access_point.

The modules never speak to a device themselves: every search and every apply is
ktr90ctl's, and they read its JSON documents. Secrets never go on ktr90ctl's command
line, where every user of the machine sees them: they go through its standard input or
through environment variables that a site file names.
"""

from __future__ import absolute_import, division, print_function
__metaclass__ = type

import json
import re

# The options of the doc fragment ktr90.access_point.ktr90ctl.
COMMON_ARGUMENT_SPEC = dict(
    ktr90ctl=dict(type='str', default='ktr90ctl'),
    config=dict(type='path'),
    broadcast=dict(type='str'),
    bind=dict(type='str'),
    port=dict(type='int'),
    interface=dict(type='list', elements='str'),
    timeout=dict(type='float'),
)

# Texts go to the devices in Latin-1 decoded from the locale, so ktr90ctl must decode what
# it reads as UTF-8 whatever the managed host's locale is.
_UTF8_LOCALE = dict(LC_ALL='C.UTF-8')

_MAC_SEPARATORS = re.compile(r'[-:]')


def mac_key(mac):
    """A MAC address for comparing: upper case, the octets joined by "-"."""
    return _MAC_SEPARATORS.sub('-', str(mac).strip()).upper()


def ktr90ctl_argv(module, command, *args):
    """ktr90ctl's command line: the common options, the command, its own options."""
    params = module.params
    program = params['ktr90ctl']
    if '/' not in program:
        program = module.get_bin_path(program, required=True)
    argv = [program]
    for name in ('config', 'broadcast', 'bind', 'port'):
        if params.get(name) is not None:
            argv += ['--' + name, str(params[name])]
    for name in params.get('interface') or []:
        argv += ['--interface', name]
    argv.append(command)
    argv += [str(a) for a in args]
    if params.get('timeout') is not None:
        argv += ['--timeout', '%g' % params['timeout']]
    return argv


class Ktr90ctlResult(object):
    """One run of ktr90ctl: its exit code, its JSON document (None when it printed none
    that could be read) and what it said on standard error."""

    def __init__(self, argv, rc, document, stderr):
        self.argv = argv
        self.rc = rc
        self.document = document
        self.stderr = stderr

    def message(self):
        """What ktr90ctl said, for a failure's msg."""
        said = ' '.join(line.strip() for line in self.stderr.splitlines() if line.strip())
        return said or 'ktr90ctl exited with status %d' % self.rc


def run_ktr90ctl(module, argv, stdin_line=None, environ_update=None):
    """Runs ktr90ctl. `stdin_line` is the line --password-stdin reads; `environ_update` the
    secrets a site file names by passphrase_env, key_env and password_env."""
    env = dict(_UTF8_LOCALE)
    env.update(environ_update or {})
    data = None if stdin_line is None else stdin_line + '\n'
    rc, out, err = module.run_command(argv, data=data, binary_data=True, environ_update=env, check_rc=False)
    document = None
    if out.strip():
        try:
            document = json.loads(out)
        except ValueError:
            document = None
    return Ktr90ctlResult(argv, rc, document, err)
