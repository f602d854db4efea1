#!/usr/bin/env python3
"""Keeps the user guide and the man pages in step with the programs.

  guidecheck.py --source ROOT --bin DIR [--guide FILE]

Options: every long option a program's --help prints is in the guide (in the program's own
section or the section of the options all share) and in the program's man page; the
guide and the man pages name no option the program does not have, and a command line the
guide shows for a program uses that program's options only.

Messages: every text the wizard shows in a message box or a notice is found in the
guide's table of messages. The texts are gathered from the C++ sources of wizard/ and
app/ when the check runs, so a new box without a guide entry fails it. A text's %1
placeholders (and values it is built from) match anything; the rest must stand, in order,
in the first cell of exactly one row of the table (in two or more, its fixed text is too
little to tell its entry).

Exit status 0 when all agree, 1 with every disagreement listed.
"""
import argparse
import html.parser
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cppmessages import *  # noqa: E402,F401,F403  (the scanner, shared with the cases)

PROGRAMS = ("ktr90-wizard", "ktr90ctl", "ktr90-apsim")

LONG_OPTION = re.compile(r"(?<![\w-])--[a-z0-9][a-z0-9-]*")


# ---- the guide ---------------------------------------------------------------------------


class Guide(html.parser.HTMLParser):
    """The guide's text, by section (the id of the h2 it stands under), its table of
    messages (class "messages"), and its preformatted and code texts."""

    def __init__(self, text):
        super().__init__(convert_charrefs=True)
        self.sections = {}
        self.section = None
        self.heading = None
        self.message_rows = []  # the text of each row's first cell
        self.commands = []  # the text of every <pre> and <code>
        self._in_messages = False
        self._cell = None
        self._cells_in_row = 0
        self._command = None
        self._skip = 0
        self.feed(text)
        self.close()

    BLOCKS = {"p", "div", "li", "ul", "ol", "table", "tr", "td", "th", "h1", "h2", "h3", "pre", "br"}

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if tag in self.BLOCKS:
            self._apart()
        if tag in ("style", "head"):
            self._skip += 1
        elif tag == "h1":
            self.section = None
        elif tag == "h2":
            self.section = attrs.get("id")
        elif tag == "table" and "messages" in (attrs.get("class") or "").split():
            self._in_messages = True
        elif tag == "tr" and self._in_messages:
            self._cells_in_row = 0
        elif tag in ("td", "th") and self._in_messages:
            self._cells_in_row += 1
            if tag == "td" and self._cells_in_row == 1:
                self._cell = []
        elif tag in ("pre", "code") and self._command is None:
            self._command = (tag, [])
        elif tag == "br" and self._command is not None:
            self._command[1].append("\n")

    def _apart(self):
        """Two cells or paragraphs never run together into one word."""
        if not self._skip:
            self.sections.setdefault(self.section, []).append("\n")

    def handle_endtag(self, tag):
        if tag in self.BLOCKS:
            self._apart()
        if tag in ("style", "head"):
            self._skip -= 1
        elif tag == "table":
            self._in_messages = False
        elif tag == "td" and self._cell is not None:
            self.message_rows.append(normalized("".join(self._cell)))
            self._cell = None
        elif self._command is not None and tag == self._command[0]:
            self.commands.append("".join(self._command[1]))
            self._command = None

    def handle_data(self, data):
        if self._skip:
            return
        self.sections.setdefault(self.section, []).append(data)
        if self._cell is not None:
            self._cell.append(data)
        if self._command is not None:
            self._command[1].append(data)

    def text(self, section=...):
        if section is ...:
            return "".join(x for part in self.sections.values() for x in part)
        return "".join(self.sections.get(section, []))


def matches(message, row):
    position = 0
    for fragment in message.fragments:
        found = row.find(fragment, position)
        if found < 0:
            return False
        position = found + len(fragment)
    return True


def check_messages(messages, rows):
    """Each message must stand in exactly one row: in none, the guide lacks it; in several,
    its fixed text is too little to tell which entry is its."""
    problems = []
    for m in messages:
        hits = [r for r in rows if matches(m, r)]
        if not hits:
            problems.append(f'{m.where}: the guide\'s table of messages lacks "{m.shown()}"')
        elif len(hits) > 1:
            problems.append(f'{m.where}: "{m.shown()}" matches {len(hits)} rows of the guide\'s table of messages')
    return problems


# ---- options -------------------------------------------------------------------------------


def options_in(text):
    return set(LONG_OPTION.findall(text))


def man_text(troff):
    text = troff.replace("\\-", "-").replace("\\e", "\\")
    text = re.sub(r"\\f[BIRP]|\\f\(..|\\f\[[^]]*\]", "", text)
    return re.sub(r"\\\(..|\\[&~ |^]", " ", text)


def command_lines(texts):
    """The guide's command lines, continuation lines joined, with the program each runs."""
    for text in texts:
        joined = re.sub(r"\\\n", " ", text)
        for line in joined.split("\n"):
            words = line.split()
            while words and words[0] in ("$", "sudo"):
                words.pop(0)
            if words and words[0] in PROGRAMS:
                yield words[0], line


def check_options(help_options, guide, man_pages):
    problems = []
    every = set().union(*help_options.values())
    shared = guide.text("options-shared")
    for program, options in sorted(help_options.items()):
        own = guide.text("options-" + program)
        if not own:
            problems.append(f'the guide has no section for {program} (<h2 id="options-{program}">)')
        man = options_in(man_pages[program])
        for option in sorted(options):
            if not re.search(r"(?<![\w-])" + re.escape(option) + r"(?![\w-])", own + shared):
                problems.append(
                    f"{program} {option}: not in the guide's section for {program} nor among the shared options"
                )
            if option not in man:
                problems.append(f"{program} {option}: not in its man page")
        for option in sorted(man - options):
            problems.append(f"{program}'s man page names {option}, which {program} --help does not")
    for option in sorted(options_in(guide.text()) - every):
        problems.append(f"the guide names {option}, an option no program has")
    for program, line in command_lines(guide.commands):
        for option in sorted(options_in(line) - help_options[program]):
            problems.append(f"the guide runs {program} with {option}, which it does not have: {normalized(line)}")
    return problems


def help_text(binary):
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    run = subprocess.run([binary, "--help"], capture_output=True, text=True, env=env, timeout=60)
    if run.returncode != 0:
        raise SystemExit(f"{binary} --help: exit status {run.returncode}: {run.stderr}")
    return run.stdout


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--source", required=True, help="the source tree")
    parser.add_argument("--bin", required=True, help="the folder of the built programs")
    parser.add_argument("--guide", help="the guide's HTML (default: docs/guide/userguide.html)")
    parser.add_argument("--list", action="store_true", help="print the messages and options found")
    args = parser.parse_args(argv)

    guide_path = args.guide or os.path.join(args.source, "docs/guide/userguide.html")
    with open(guide_path, encoding="utf-8") as f:
        guide = Guide(f.read())

    help_options, man_pages = {}, {}
    for program in PROGRAMS:
        help_options[program] = options_in(help_text(os.path.join(args.bin, program)))
        with open(os.path.join(args.source, "packaging/man", program + ".1"), encoding="utf-8") as f:
            man_pages[program] = man_text(f.read())
        if not help_options[program]:
            raise SystemExit(f"{program} --help names no long option: is it the program?")

    scanner = MessageScanner(read_sources(args.source))
    messages = scanner.scan()
    if len(guide.message_rows) == 0:
        scanner.problems.append('the guide has no table of messages (<table class="messages">)')
    if args.list:
        for program, options in sorted(help_options.items()):
            print(f"{program}: {' '.join(sorted(options))}")
        for m in messages:
            print(f"{m.where}: {m.shown()}")

    problems = scanner.problems + check_messages(messages, guide.message_rows)
    problems += check_options(help_options, guide, man_pages)
    for p in problems:
        print("FAIL: " + p, file=sys.stderr)
    checked = f"{len(messages)} messages and the options of {len(PROGRAMS)} programs checked"
    print(f"{checked}; disagreements: {len(problems)}")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
