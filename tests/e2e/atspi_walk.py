"""Drives the wizard through the AT-SPI bus as a screen reader user would: finds the
window by its name, presses Setup and Next by their accessible actions while no device
answers, hears the wait notice and the error display announced, dismisses the error by its
action, starts the simulator (by creating the file GO) and searches again, checks the page
descriptions and the listed device, answers the password dialog through its text field,
reads the drop-down lists of the identity and WEP pages, and applies from the summary.

On the list page and on every page after it, name, description, text and value of every
object of the program, hidden ones included, are written to DUMP (one "page: ..." line an
object), where the caller looks for secrets; the list page's tree as a reader reads it goes
to DUMP.tree."""

import sys
import time

import pyatspi
from gi.repository import GLib

WINDOW = "KTR90 Utility"
APP, HOST, CHANNEL, PASSWORD, WEP, GO, SIM_LOG, DUMP = sys.argv[1:9]
WAIT_NOTICE = "Checking the network connection"
ERROR_DISPLAY = "No Access Point Found"

# Every event heard: (type, source name, source role, detail1).
heard = []


def listen(event):
    try:
        heard.append((event.type, event.source.name, event.source.getRoleName(), event.detail1))
    except Exception:  # the source went away meanwhile
        pass


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def pump(seconds):
    """Lets the bus deliver its events for `seconds`."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        while context.pending():
            context.iteration(False)
        time.sleep(0.02)


def until(what, probe, seconds=10.0):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        try:
            found = probe()
        except Exception:  # the tree changes under us while the wizard works
            found = None
        if found:
            return found
        pump(0.1)
    fail("timed out waiting for " + what)


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def walk(node):
    yield node
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from walk(child)


def find_app():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == APP:
            return app
    return None


def find_window():
    app = find_app()
    for window in app or []:
        if window is not None and window.name == WINDOW:
            return window
    return None


def find_shown(root, role, name=None):
    for node in walk(root):
        if node.getRole() == role and (name is None or node.name == name) and showing(node):
            return node
    return None


def do_press(node, what):
    action = node.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    if "Press" not in names:
        fail('%s has no Press action: %s' % (what, names))
    action.doAction(names.index("Press"))


def press(root, name, role=pyatspi.ROLE_PUSH_BUTTON):
    button = until('a shown button named "%s"' % name, lambda: find_shown(root, role, name))
    do_press(button, '"%s"' % name)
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


def readable(node):
    """Everything a client of the bus can read of `node`: name, description, text, value."""
    texts = [node.name or "", node.description or ""]
    try:
        text = node.queryText()
        texts.append(text.getText(0, text.characterCount))
    except NotImplementedError:
        texts.append("")
    try:
        texts.append(str(node.queryValue().currentValue))
    except NotImplementedError:
        texts.append("")
    return texts


def dump_all(page):
    """Every object of the program, shown or hidden, into DUMP."""
    count = 0
    with open(DUMP, "a", encoding="utf-8") as out:
        for node in walk(find_app()):
            name, description, text, value = readable(node)
            out.write("%s: %s name=%r description=%r text=%r value=%r\n"
                      % (page, node.getRoleName(), name, description, text, value))
            count += 1
    print("ok: %d objects read on the %s page" % (count, page))


def tree(node, depth, out):
    if depth > 0 and not showing(node):
        return
    line = "%s%s \"%s\"" % ("  " * depth, node.getRoleName(), node.name)
    if node.description:
        line += " — %s" % node.description
    out.append(line)
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            tree(child, depth + 1, out)


def expect_announced(name):
    """An event from the object named `name` that a screen reader speaks it by."""
    events = [e for e in heard if e[1] == name]
    spoken = [e for e in events if e[0] in ANNOUNCING]
    if not spoken:
        fail('"%s" was not announced; its events: %s' % (name, events))
    print('ok: "%s" announced: %s' % (name, sorted({e[0] for e in spoken})))


# The events by which Qt's bridge tells of a notice that shows, and a screen reader speaks
# one: its name set anew, and an alert.
ANNOUNCING = ("object:property-change:accessible-name", "object:announcement", "window:activate")

pyatspi.Registry.registerEventListener(listen, "object:property-change:accessible-name", "object:announcement",
                                       "object:state-changed:showing", "window:activate")
window = until('the window "%s" of %s on the bus' % (WINDOW, APP), find_window, 20.0)
print('ok: the window is named "%s"' % window.name)
expect_page(window, "Welcome to the KTR90 ver. 2.2 Setup Wizard")
press(window, "Setup")
expect_page(window, "How will the access point be connected?")

# Nobody answers yet: the wait notice, then the error display.
press(window, "Next")
until("the error display", lambda: find_shown(window, pyatspi.ROLE_ALERT, ERROR_DISPLAY), 15.0)
pump(0.5)
expect_announced(WAIT_NOTICE)
expect_announced(ERROR_DISPLAY)
press(window, ERROR_DISPLAY, pyatspi.ROLE_ALERT)
until("the error display to go", lambda: not find_shown(window, pyatspi.ROLE_ALERT, ERROR_DISPLAY))
print("ok: the error display went by its press action")

open(GO, "w").close()
until("the simulator to listen", lambda: "listening" in open(SIM_LOG, encoding="utf-8").read())
press(window, "Next")
expect_page(window, "Access Points Found", 15.0)

listbox = until("the device list", lambda: find_shown(window, pyatspi.ROLE_LIST))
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
lines = []
tree(window, 0, lines)
with open(DUMP + ".tree", "w", encoding="utf-8") as f:
    f.write("\n".join(lines) + "\n")
dump_all("list")

# Yes asks for the device's password in a dialog of its own.
press(window, "Yes")
field = until("the password dialog's field", lambda: find_shown(find_app(), pyatspi.ROLE_PASSWORD_TEXT), 10.0)
field.queryEditableText().setTextContents(PASSWORD)
dump_all("password dialog")
press(find_app(), "OK")
expect_page(window, "Wireless Identity")
dump_all("identity")
expect_drop_down(window, "Channel", CHANNEL)
press(window, "Next")
expect_page(window, "IP Settings")
dump_all("addressing")
press(window, "Next")
expect_page(window, "WEP Security")
dump_all("WEP")
expect_drop_down(window, "WEP", WEP)
press(window, "Next")
expect_page(window, "WEP Key")
dump_all("key")
press(window, "Next")
expect_page(window, "Confirm NEW Settings")
dump_all("summary")
press(window, "Yes")
press(find_app(), "OK")  # the notice that the settings are being sent
expect_page(window, "Setup Complete", 15.0)
print("all AT-SPI checks passed")
