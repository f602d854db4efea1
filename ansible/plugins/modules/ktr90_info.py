#!/usr/bin/python3
# -*- coding: utf-8 -*-
# Copyright (c) The KTR90 setup wizard developers
# MIT License (see the LICENSE file of the package)

from __future__ import absolute_import, division, print_function
__metaclass__ = type

DOCUMENTATION = r'''
---
module: ktr90_info
short_description: The KTR90 access points on the managed host's segment
version_added: 2.2.0
description:
  - Searches the managed host's segment for KTR90 ver. 2.2 access points with C(ktr90ctl discover --json)
    and returns every device that answered, sorted by MAC, as the fact C(ktr90_access_points) and as
    C(access_points).
  - The devices' passwords, passphrases and WEP keys are left out.
  - The search is one broadcast request and its answers; it changes nothing on any device.
author:
  - The KTR90 setup wizard developers (@ktr90)
extends_documentation_fragment:
  - ktr90.access_point.ktr90ctl
  - ansible.builtin.action_common_attributes
  - ansible.builtin.action_common_attributes.facts
attributes:
  check_mode:
    support: full
  diff_mode:
    support: none
  facts:
    support: full
  platform:
    platforms: posix
options: {}
seealso:
  - module: ktr90.access_point.ktr90_settings
'''

EXAMPLES = r'''
- name: The access points of this site
  ktr90.access_point.ktr90_info:
    interface: [eth1]
    timeout: 2

- name: Their MACs and names
  ansible.builtin.debug:
    msg: "{{ ktr90_access_points | items2dict(key_name='mac', value_name='host_name') }}"

- name: Fail when an access point of the inventory did not answer
  ansible.builtin.assert:
    that: item.mac in (ktr90_access_points | map(attribute='mac'))
  loop: "{{ ktr90_devices }}"
'''

RETURN = r'''
access_points:
  description:
    - Every device that answered, sorted by MAC, with the keys of C(ktr90ctl discover --json); a setting's
      key is the key a site file uses for it.
  returned: always
  type: list
  elements: dict
  contains:
    mac:
      description: The device's MAC address, six upper-case hex octets joined by C(-).
      type: str
      sample: 00-0A-1B-2C-3D-4E
    host_name:
      description: Its host name.
      type: str
      sample: ap-hall
    essid:
      description: Its network name.
      type: str
      sample: school
    channel:
      description: Its radio channel.
      type: int
      sample: 6
    dhcp:
      description: Whether it takes its address by DHCP; null when it reports neither.
      type: bool
    ip:
      description: Its IPv4 address.
      type: str
      sample: 10.0.0.20
    mask:
      description: Its subnet mask.
      type: str
      sample: 255.255.255.0
    gateway:
      description: Its gateway.
      type: str
      sample: 10.0.0.1
    wep:
      description: Its WEP mode, C(Disable), C(64Bits), C(128Bits) or C(256Bits).
      type: str
      sample: 128Bits
    firmware:
      description: Its firmware version.
      type: str
      sample: "2.2"
    domain:
      description: The regulatory region it is set up for.
      type: str
      sample: ETSI
    enciphered:
      description: Whether it answered enciphered (current firmware) or in clear (older firmware).
      type: bool
    interface:
      description: The managed host's interface it answered on; null when the search used a loopback address.
      type: str
      sample: eth1
ansible_facts:
  description: The same list as the fact C(ktr90_access_points).
  returned: always
  type: dict
  contains:
    ktr90_access_points:
      description: As I(access_points).
      type: list
      elements: dict
'''

from ansible.module_utils.basic import AnsibleModule
from ansible_collections.ktr90.access_point.plugins.module_utils.ktr90ctl import (
    COMMON_ARGUMENT_SPEC, ktr90ctl_argv, run_ktr90ctl)

# Never in the result, even from a ktr90ctl that printed them.
SECRET_KEYS = frozenset(('password', 'passphrase', 'keys', 'key'))


def argument_spec():
    return dict(COMMON_ARGUMENT_SPEC)


def main():
    module = AnsibleModule(argument_spec=argument_spec(), supports_check_mode=True)
    result = run_ktr90ctl(module, ktr90ctl_argv(module, 'discover', '--json'))
    if result.rc != 0 or not isinstance(result.document, list):
        module.fail_json(msg='ktr90ctl discover failed: ' + result.message(), rc=result.rc)
    devices = [dict((k, v) for k, v in device.items() if k not in SECRET_KEYS)
               for device in result.document if isinstance(device, dict)]
    found = dict(changed=False, access_points=devices, ansible_facts=dict(ktr90_access_points=devices))
    # An empty list, or answers that could not be read: ktr90ctl says why on stderr.
    if result.stderr.strip():
        found['warnings'] = [result.message()]
    module.exit_json(**found)


if __name__ == '__main__':
    main()
