#!/usr/bin/env python3
"""Cases for guidecheck.py: the ways the wizard's sources make a message, which the check must
find (and the texts it must leave alone), and the ways the guide and a man page can
disagree with a program."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import guidecheck as g  # noqa: E402


def scan(*files):
    """The messages found in (path, text) files: a set of fragment tuples, and the problems."""
    scanner = g.MessageScanner([g.Source(path, text) for path, text in files])
    return {m.key() for m in scanner.scan()}, scanner.problems


# Each case: what it shows, the files, and the messages the check must find there.
MESSAGE_CASES = [
    (
        "a box given a literal",
        [("wizard/a.cpp", 'void A::f() { m_messages.message(w, QStringLiteral("Disk full."), '
          'QStringLiteral("Warning"), Icon::Warning); }')],
        {("Disk full.",)},
    ),
    (
        "a question given a constant of adjacent literals, its caption a constant too",
        [("wizard/a.h", 'class A { static inline const QString kCaption = QStringLiteral("Information"); };'),
         ("wizard/a.cpp", 'const QString A::kText = QStringLiteral("Open it" " anyway?");\n'
          "bool A::f() { return m_messages.question(m_window, kText, kCaption, Icon::Warning); }")],
        {("Open it anyway?",)},
    ),
    (
        "%1 placeholders split a text; .arg() calls after it are not part of it",
        [("wizard/a.cpp", 'void A::f() { m.message(w, QStringLiteral("More than %1 answered. The first %1;\\n'
          'the rest left out.").arg(n).arg(k), QStringLiteral("KTR90 Utility"), Icon::Information); }')],
        {("More than", "answered. The first", "; the rest left out.")},
    ),
    (
        "a notice made as {text, caption, icon}",
        [("wizard/a.cpp", 'Notice A::refusal() { return {QStringLiteral("Wrong password!!"), '
          'QStringLiteral("Warning"), Notice::Icon::Information}; }')],
        {("Wrong password!!",)},
    ),
    (
        "a text handed through a function's parameter is read at every call, however it is made there",
        [("wizard/p.cpp", "Problem problem(Field f, const QString &text)\n"
          '{ return {{text, QStringLiteral("Warning"), Notice::Icon::Warning}, f}; }'),
         ("wizard/m.cpp", 'QString fieldMessage(Field f) { switch (f) { case Field::Mask: return '
          'QStringLiteral("Wrong mask!"); case Field::Ip: break; } return QStringLiteral("Wrong IP!"); }\n'
          'std::optional<Problem> M::check() const { if (bad) return problem(Field::Essid, '
          'QStringLiteral("Wrong ESSID!"));\n return problem(enabled ? Field::Ip : Field::Choice, fieldMessage(f)); }'),
         ("core/refusal.cpp", "std::string refusal(std::string_view field, char32_t c)\n"
          '{ return std::string(field) + ": the character " + describe(c) + " is not allowed"; }'),
         ("wizard/l.cpp", "std::optional<Problem> checkText(const QString &t, Field f, const QString &name)\n"
          "{ return problem(f, QString::fromStdString(refusal(name.toStdString(), *c))); }")],
        {("Wrong ESSID!",), ("Wrong mask!",), ("Wrong IP!",), (": the character", "is not allowed")},
    ),
    (
        "a local built up before the box: its first text; another function's local of that name is not it",
        [("app/main.cpp", "int parse() { QString text = parser.helpText(); return 0; }\n"
          'int main() { if (bad) { QString text = QStringLiteral("Some settings could not be used:\\n");\n'
          "for (auto &p : problems) text += QStringLiteral(\"\\n\") + p;\n"
          'messages.message(nullptr, text, QStringLiteral("KTR90 Utility"), Icon::Warning); } }')],
        {("Some settings could not be used:",)},
    ),
    (
        "either text of a choice",
        [("app/a.cpp", 'void A::f() { m->message(w, ok ? QStringLiteral("Saved.") : QStringLiteral("Not saved."), '
          'QStringLiteral("Information"), Icon::Information); }')],
        {("Saved.",), ("Not saved.",)},
    ),
    (
        "a dialog given a notice's caption: its labels' texts in order, not its object names nor its buttons",
        [("wizard/n.cpp", "N::N(QWidget *parent) : QDialog(parent)\n{\n"
          '    setUpBannerDialog(this, QStringLiteral("Infomation"), kWidth, kHeight);\n'
          '    placedLabel(this, "line1", QStringLiteral("Works best with     "), {36, 82}, text);\n'
          '    placedLabel(this, "line2", QStringLiteral("firmware 1.1."), {38, 110}, text);\n'
          '    placedButton(this, "okButton", QStringLiteral("OK"), {125, 195, 75, 25});\n}')],
        {("Works best with firmware 1.1.",)},
    ),
    (
        "texts that are no message: a label, a log line, a declaration, a comment, a box's own plumbing",
        [("wizard/services.h", "class S { public: virtual void message(QWidget *parent, const QString &text, "
          "const QString &caption, Icon icon) = 0; };"),
         ("app/a.cpp", 'void A::f() { label->setText(QStringLiteral("Hello")); say(QStringLiteral("box %1: %2")'
          ".arg(caption, text));\n"
          '// m.message(w, QStringLiteral("Old"), QStringLiteral("Warning"), W);\n'
          "}\n"
          "void showNotice(S &messages, QWidget *parent, const Notice &notice)\n"
          "{ messages.message(parent, notice.text, notice.caption, icon); }")],
        set(),
    ),
]


class Messages(unittest.TestCase):
    def test_found_as_the_sources_make_them(self):
        for what, files, expected in MESSAGE_CASES:
            with self.subTest(what):
                found, problems = scan(*files)
                self.assertEqual(problems, [])
                self.assertEqual(found, expected)

    def test_a_text_the_check_cannot_read_is_a_failure_not_a_pass(self):
        cases = [
            ("an element of a list", 'void A::f() { m.message(w, texts[i], QStringLiteral("Warning"), W); }'),
            ("a function defined nowhere", 'void A::f() { m.message(w, lookUp(k), QStringLiteral("Warning"), W); }'),
            ("a variable assigned nowhere", 'void A::f() { m.message(w, kGone, QStringLiteral("Warning"), W); }'),
        ]
        for what, text in cases:
            with self.subTest(what):
                found, problems = scan(("wizard/a.cpp", text))
                self.assertEqual(found, set())
                self.assertEqual(len(problems), 1)
                self.assertIn("wizard/a.cpp:1: cannot read the text", problems[0])


class Table(unittest.TestCase):
    ROWS = [
        "Wrong IP address value!",
        "More than … devices answered. The list shows the first …; the others were left out.",
        "…: the character … is not in Latin-1",
    ]

    def verdict(self, fragments, rows=None):
        return g.check_messages([g.Message(fragments, "wizard/x.cpp:1")], self.ROWS if rows is None else rows)

    def test_rows_against_texts(self):
        cases = [
            ("the same text", ["Wrong IP address value!"], 0),
            ("placeholders in the guide as …", ["More than ", " devices answered. The list shows the first ",
                                               ";\nthe others were left out."], 0),
            ("a placeholder in front", ["", ": the character ", " is not in Latin-1"], 0),
            ("a text the table lacks", ["Wrong NetMask IP address value!"], 1),
            ("its pieces out of order", ["the others were left out.", "More than"], 1),
            ("a word changed", ["Wrong IP adress value!"], 1),
        ]
        for what, fragments, problems in cases:
            with self.subTest(what):
                self.assertEqual(len(self.verdict(fragments)), problems)

    def test_a_text_in_two_rows_is_too_loose_to_tell_its_entry(self):
        problems = self.verdict(["value!"], ["Wrong IP value!", "Wrong mask value!"])
        self.assertEqual(len(problems), 1)
        self.assertIn("matches 2 rows", problems[0])

    def test_the_guide_is_read_by_cell_and_entity(self):
        guide = g.Guide(
            '<table class="messages"><tr><th>Message</th><th>What</th></tr>'
            "<tr><td>UDP port 27155 on &hellip; cannot\n  be opened: &hellip;</td><td>Close it.</td></tr></table>"
            "<table><tr><td>Not a message</td></tr></table>"
        )
        self.assertEqual(guide.message_rows, ["UDP port 27155 on … cannot be opened: …"])


HELP = {
    "ktr90-wizard": {"--config", "--port", "--walk", "--help"},
    "ktr90ctl": {"--config", "--port", "--mac", "--passphrase", "--passphrase-stdin", "--help"},
    "ktr90-apsim": {"--config", "--port", "--no-ack", "--help"},
}
MAN = {
    "ktr90-wizard": ".BI \\-\\-config \" FILE\"\n.BI \\-\\-port\n.BI \\-\\-walk \" FILE\"\n.BR \\-\\-help",
    "ktr90ctl": ".B \\-\\-config \\-\\-port \\-\\-mac \\fB\\-\\-passphrase \\-\\fR \\-\\-passphrase\\-stdin \\-\\-help",
    "ktr90-apsim": "\\-\\-config \\-\\-port\n.B \\-\\-no\\-ack\n\\-\\-help",
}
GUIDE = (
    '<h2 id="options-shared">All</h2><p><code>--config FILE</code>, <code>--port PORT</code>, '
    "<code>--help</code></p>"
    '<h2 id="options-ktr90-wizard">ktr90-wizard</h2><table><tr><td><code>--walk FILE</code></td>'
    "<td>Walks.</td></tr></table>"
    '<h2 id="options-ktr90ctl">ktr90ctl</h2><pre>ktr90ctl set --mac X \\\n    --passphrase -</pre>'
    "<p><code>--passphrase-stdin</code> reads it.</p>"
    '<h2 id="options-ktr90-apsim">ktr90-apsim</h2><p><code>--no-ack</code></p>'
)


class Options(unittest.TestCase):
    def problems(self, guide=GUIDE, man=None):
        man_pages = {p: g.man_text(t) for p, t in (man or MAN).items()}
        return g.check_options(HELP, g.Guide(guide), man_pages)

    def test_all_in_step(self):
        self.assertEqual(self.problems(), [])

    def test_each_way_out_of_step(self):
        cases = [
            ("an option only in another program's section",
             GUIDE.replace("<code>--walk FILE</code>", "").replace("<p><code>--no-ack</code>",
                                                                   "<p><code>--no-ack</code> --walk"),
             None, "ktr90-wizard --walk: not in the guide's section"),
            ("an option whose longer sibling is there",
             GUIDE.replace(" \\\n    --passphrase -", ""), None, "ktr90ctl --passphrase: not in the guide"),
            ("an option no program has", GUIDE + "<p>--frobnicate</p>", None,
             "the guide names --frobnicate, an option no program has"),
            ("a command line with another program's option", GUIDE + "<pre>$ ktr90-apsim --walk x</pre>", None,
             "the guide runs ktr90-apsim with --walk"),
            ("a section missing", GUIDE.replace('id="options-ktr90-apsim"', ""), None,
             "the guide has no section for ktr90-apsim"),
            ("an option missing from the man page", GUIDE, dict(MAN, **{"ktr90-apsim": "\\-\\-config \\-\\-port"}),
             "ktr90-apsim --no-ack: not in its man page"),
            ("a man page naming an option the program lacks", GUIDE,
             dict(MAN, **{"ktr90-wizard": MAN["ktr90-wizard"] + "\n.B \\-\\-kiosk"}),
             "ktr90-wizard's man page names --kiosk"),
        ]
        for what, guide, man, expected in cases:
            with self.subTest(what):
                problems = self.problems(guide, man)
                self.assertTrue(any(expected in p for p in problems), problems)


if __name__ == "__main__":
    unittest.main()
