# -*- coding: utf-8 -*-
# Copyright (c) The KTR90 setup wizard developers
# MIT License (see the LICENSE file of the package)

from __future__ import absolute_import, division, print_function
__metaclass__ = type


class ModuleDocFragment(object):
    # The options every module of the collection passes on to ktr90ctl as it is.
    DOCUMENTATION = r'''
options:
  ktr90ctl:
    description:
      - The ktr90ctl program on the managed host, by name (looked up on the C(PATH)) or by path.
    type: str
    default: ktr90ctl
  config:
    description:
      - The settings file ktr90ctl reads instead of C(~/.config/ktr90/ktr90.ini) (C(--config)).
      - ktr90ctl refuses a file that others may change.
    type: path
  broadcast:
    description:
      - Where searches go, as a dotted quad (C(--broadcast)). ktr90ctl's default is C(255.255.255.255),
        which reaches the segments of every interface that is up (see I(interface)).
    type: str
  bind:
    description:
      - The local address ktr90ctl listens on (C(--bind)). Keep the default C(0.0.0.0) unless you know why.
    type: str
  port:
    description:
      - The UDP port of the devices (C(--port)); the devices answer on C(27155).
    type: int
  interface:
    description:
      - The network interfaces the search goes out of (C(--interface), once for each).
      - Name the interface of the access points' segment on a machine with more than one.
    type: list
    elements: str
  timeout:
    description:
      - How long the search waits for answers, in seconds (C(--timeout)); ktr90ctl waits 3 seconds by default.
    type: float
notes:
  - The modules run on the managed host, the site's machine on the access points' segment, and call
    ktr90ctl there; a search never leaves its segment, so each site needs a machine of its own.
  - ktr90ctl comes with the ktr90 package, which also installs this collection.
requirements:
  - ktr90ctl 2.2 (package ktr90) on the managed host
'''
