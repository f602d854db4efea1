"""Drives the wizard through the AT-SPI bus as a screen reader user would: finds the
window by its name, presses Setup, Next and Yes by their accessible actions, checks the
page descriptions and the listed device, dumps the list page's tree as read, and goes on
to the identity and WEP pages to read their drop-down lists."""

import sys
import time

import pyatspi

WINDOW = "KTR90 Utility"
APP = sys.argv[1]
HOST = sys.argv[2]
CHANNEL = sys.argv[3]
DUMP = sys.argv[4]


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def until(what, probe, seconds=10.0):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        try:
            found = probe()
        except Exception:  # the tree changes under us while the wizard works
            found = None
        if found:
            return found
        time.sleep(0.1)
    fail("timed out waiting for " + what)


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def walk(node):
    yield node
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from walk(child)


def find_window():
    for app in pyatspi.Registry.getDesktop(0):
        if app is None or app.name != APP:
            continue
        for window in app:
            if window is not None and window.name == WINDOW:
                return window
    return None


def find_button(window, name):
    for node in walk(window):
        if node.getRole() == pyatspi.ROLE_PUSH_BUTTON and node.name == name and showing(node):
            return node
    return None


def press(window, name):
    button = until('a shown button named "%s"' % name, lambda: find_button(window, name))
    action = button.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    if "Press" not in names:
        fail('"%s" has no Press action: %s' % (name, names))
    action.doAction(names.index("Press"))
    print('ok: pressed "%s" through its action' % name)


def expect_page(window, description, seconds=10.0):
    until('the page "%s" (description now "%s")' % (description, window.description),
          lambda: window.description == description, seconds)
    print('ok: the window describes the page as "%s"' % description)


def choice(box):
    """What a screen reader reads as a drop-down list's value: the selected entries of
    the list of items that is its child."""
    items = box.getChildAtIndex(0) if box.childCount else None
    if items is None:
        return []
    entries = [items.getChildAtIndex(i) for i in range(items.childCount)]
    return [e.name for e in entries if e is not None and e.getState().contains(pyatspi.STATE_SELECTED)]


def expect_drop_down(window, name, value):
    boxes = until("a drop-down list on the page", lambda: [
        n for n in walk(window) if n.getRole() == pyatspi.ROLE_COMBO_BOX and showing(n)])
    shown = [(b.name, choice(b)) for b in boxes]
    if shown != [(name, [value])]:
        fail('the page\'s drop-down lists read %s, wanted one named "%s" reading "%s"' % (shown, name, value))
    print('ok: the drop-down list is named "%s" and reads "%s"' % (name, value))


def dump(node, depth, out):
    if depth > 0 and not showing(node):
        return
    role = node.getRoleName()
    line = "%s%s \"%s\"" % ("  " * depth, role, node.name)
    if node.description:
        line += " — %s" % node.description
    out.append(line)
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            dump(child, depth + 1, out)


window = until('the window "%s" of %s on the bus' % (WINDOW, APP), find_window, 20.0)
print('ok: the window is named "%s"' % window.name)
expect_page(window, "Welcome to the KTR90 ver. 2.2 Setup Wizard")
press(window, "Setup")
expect_page(window, "How will the access point be connected?")
press(window, "Next")
expect_page(window, "Access Points Found", 15.0)

listbox = until("the device list", lambda: next(
    (n for n in walk(window) if n.getRole() == pyatspi.ROLE_LIST and showing(n)), None))
if listbox.name != "Selection":
    fail('the device list is named "%s"' % listbox.name)
entries = [listbox.getChildAtIndex(i).name for i in range(listbox.childCount)]
if entries != [" " + HOST]:
    fail("the list reads %s, wanted the device %s" % (entries, HOST))
print("ok: the list reads the device %s" % HOST)
labels = {n.name: n.description for n in walk(window)
          if n.getRole() in (pyatspi.ROLE_LABEL, pyatspi.ROLE_STATIC) and showing(n)}
if labels.get("MAC Address", "").count("-") != 5:
    fail("no MAC address read on the list page: %s" % labels)
print("ok: the value labels read %s" % labels)

tree = []
dump(window, 0, tree)
with open(DUMP, "w", encoding="utf-8") as f:
    f.write("\n".join(tree) + "\n")

press(window, "Yes")
expect_page(window, "Wireless Identity")
expect_drop_down(window, "Channel", CHANNEL)
press(window, "Next")
expect_page(window, "IP Settings")
press(window, "Next")
expect_page(window, "WEP Security")
expect_drop_down(window, "WEP", "Disable")
print("all AT-SPI checks passed")
