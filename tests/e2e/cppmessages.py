"""The wizard's message texts, read from its C++ sources for guidecheck.py: a small C++
tokenizer, the functions and constants a text is built from, and the places a text is
given to a box or a notice."""
import os
import re

# The captions of the wizard's boxes and notices (the firmware notice is spelt as it
# always was). A text given right before one of these, or to a box, is a message.
CAPTIONS = {"Warning", "Information", "Infomation", "KTR90 Utility"}
MESSAGE_FOLDERS = ("wizard", "app")
# Where the functions and constants a message is built from may live.
DEFINITION_FOLDERS = ("core", "net", "uikit", "wizard", "app")

def normalized(text):
    return " ".join(text.split())


# ---- C++ tokens ------------------------------------------------------------------------

PUNCTUATORS = sorted(
    "::  ->  ++  --  +=  -=  *=  /=  ==  !=  <=  >=  &&  ||  <<  >>  ...".split(), key=len, reverse=True
)
ESCAPES = {"n": "\n", "t": "\t", "r": "\r", "a": "\a", "b": "\b", "f": "\f", "v": "\v"}


class Token:
    __slots__ = ("kind", "value", "line")

    def __init__(self, kind, value, line):
        self.kind, self.value, self.line = kind, value, line

    def __repr__(self):
        return f"{self.kind}:{self.value!r}"


def unescape(body):
    out, i = [], 0
    while i < len(body):
        c = body[i]
        if c != "\\":
            out.append(c)
            i += 1
            continue
        e = body[i + 1]
        if e == "x":
            m = re.match(r"[0-9A-Fa-f]+", body[i + 2 :])
            out.append(chr(int(m.group(0), 16)))
            i += 2 + len(m.group(0))
        elif e in "uU":
            n = 4 if e == "u" else 8
            out.append(chr(int(body[i + 2 : i + 2 + n], 16)))
            i += 2 + n
        elif e in "01234567":
            digits = re.match(r"[0-7]{1,3}", body[i + 1 :]).group(0)
            out.append(chr(int(digits, 8)))
            i += 1 + len(digits)
        else:
            out.append(ESCAPES.get(e, e))
            i += 2
    return "".join(out)


RAW_STRING = re.compile(r'(?:u8|u|U|L)?R"([^(\s]*)\(')
STRING = re.compile(r'(?:u8|u|U|L)?"((?:[^"\\\n]|\\.)*)"')
CHARACTER = re.compile(r"(?:u8|u|U|L)?'((?:[^'\\\n]|\\.)*)'")
IDENTIFIER = re.compile(r"[A-Za-z_]\w*")
NUMBER = re.compile(r"\.?\d(?:[\w.']|[eEpP][+-])*")


def tokenize(text):
    tokens, i, line, n = [], 0, 1, len(text)
    at_line_start = True
    while i < n:
        c = text[i]
        if c == "\n":
            line += 1
            i += 1
            at_line_start = True
            continue
        if c.isspace():
            i += 1
            continue
        if c == "#" and at_line_start:  # a preprocessor line, with its continuations
            while i < n and text[i] != "\n":
                if text[i] == "\\" and i + 1 < n and text[i + 1] == "\n":
                    line += 1
                    i += 1
                i += 1
            continue
        at_line_start = False
        if text.startswith("//", i):
            end = text.find("\n", i)
            i = n if end < 0 else end
            continue
        if text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            line += text.count("\n", i, end)
            i = end
            continue
        m = RAW_STRING.match(text, i)
        if m:
            close = text.find(")" + m.group(1) + '"', m.end())
            tokens.append(Token("str", text[m.end() : close], line))
            line += text.count("\n", i, close)
            i = close + len(m.group(1)) + 2
            continue
        m = STRING.match(text, i)
        if m:
            tokens.append(Token("str", unescape(m.group(1)), line))
            i = m.end()
            continue
        m = CHARACTER.match(text, i)
        if m:
            tokens.append(Token("chr", m.group(1), line))
            i = m.end()
            continue
        m = IDENTIFIER.match(text, i)
        if m:
            tokens.append(Token("id", m.group(0), line))
            i = m.end()
            continue
        m = NUMBER.match(text, i)
        if m:
            tokens.append(Token("num", m.group(0), line))
            i = m.end()
            continue
        for p in PUNCTUATORS:
            if text.startswith(p, i):
                tokens.append(Token("op", p, line))
                i += len(p)
                break
        else:
            tokens.append(Token("op", c, line))
            i += 1
    return tokens


OPENERS = {"(": ")", "[": "]", "{": "}"}


def match_brackets(tokens):
    """Index of the closing bracket for every opening one."""
    pairs, stack = {}, []
    for k, t in enumerate(tokens):
        if t.kind != "op":
            continue
        if t.value in OPENERS:
            stack.append(k)
        elif t.value in (")", "]", "}") and stack:
            pairs[stack.pop()] = k
    return pairs


def split_top(tokens, separator):
    """Splits a token list at `separator` outside brackets. Template angles are not
    brackets here: a message's expression has no template arguments with commas."""
    parts, depth, current = [], 0, []
    for t in tokens:
        if t.kind == "op" and t.value in OPENERS:
            depth += 1
        elif t.kind == "op" and t.value in (")", "]", "}"):
            depth -= 1
        if depth == 0 and t.kind == "op" and t.value == separator:
            parts.append(current)
            current = []
        else:
            current.append(t)
    parts.append(current)
    return parts


def shown(tokens):
    return " ".join(t.value if t.kind != "str" else '"' + t.value.replace("\n", "\\n") + '"' for t in tokens)


# ---- functions, constants and call sites -------------------------------------------------

NOT_A_FUNCTION = {"if", "for", "while", "switch", "return", "sizeof", "catch", "decltype", "alignof", "static_assert"}
QUALIFIERS = {"const", "noexcept", "override", "final", "volatile", "&", "&&", "mutable"}


class Function:
    def __init__(self, source, name, params, body):
        self.source, self.name, self.params, self.body = source, name, params, body  # body: (open, close)


class Source:
    def __init__(self, path, text):
        self.path = path
        self.tokens = tokenize(text)
        self.pairs = match_brackets(self.tokens)
        self.functions = []
        self._find_functions()
        # Where each name is assigned (name = ...), not as a member of something else.
        self.assigned = {}
        for k in range(1, len(self.tokens) - 1):
            t = self.tokens[k]
            if t.kind == "id" and self.tokens[k + 1].value == "=" and self.tokens[k - 1].value not in (".", "->"):
                self.assigned.setdefault(t.value, []).append(k)

    def qualified_start(self, k):
        """First token of the qualified name ending at token k (a::b::c)."""
        while k >= 2 and self.tokens[k - 1].value == "::" and self.tokens[k - 2].kind == "id":
            k -= 2
        return k

    def _find_functions(self):
        toks, k = self.tokens, 0
        while k < len(toks):
            t = toks[k]
            if (
                t.kind == "id"
                and t.value not in NOT_A_FUNCTION
                and k + 1 < len(toks)
                and toks[k + 1].value == "("
                and self._declares(k)
            ):
                close = self.pairs.get(k + 1)
                if close is None:
                    k += 1
                    continue
                j = close + 1
                while j < len(toks) and (toks[j].value in QUALIFIERS or toks[j].value == "->"):
                    if toks[j].value == "->":  # a trailing return type: up to the body
                        while j < len(toks) and toks[j].value not in ("{", ";"):
                            j += 1
                        break
                    j += 1
                if j < len(toks) and toks[j].value == ":" and (j + 1 >= len(toks) or toks[j + 1].value != ":"):
                    j = self._skip_initializers(j + 1)
                if j < len(toks) and toks[j].value == "{" and j in self.pairs:
                    params = [self._parameter_name(p) for p in split_top(toks[k + 2 : close], ",") if p]
                    self.functions.append(Function(self, t.value, params, (j, self.pairs[j])))
                    k = self.pairs[j] + 1
                    continue
            k += 1

    def _declares(self, k):
        """Whether the name at k, outside any function body, stands where a function is
        declared: after a type (a name, a closing template angle, * or &) or where a
        declaration begins, never after an operator (an initializer's call)."""
        start = self.qualified_start(k)
        if start == 0:
            return True
        before = self.tokens[start - 1]
        if before.kind == "id":
            return before.value not in ("return", "else", "throw", "case", "co_return", "new", "delete")
        # A constructor stands after the end of what came before it (or an access label).
        return before.value in (">", "*", "&", "&&", "~", "}", ";", "{", ":")

    def _skip_initializers(self, j):
        toks = self.tokens
        while j < len(toks):
            while j < len(toks) and (toks[j].kind == "id" or toks[j].value in ("::", "<", ">", ",")):
                j += 1
            if j < len(toks) and toks[j].value in ("(", "{") and j in self.pairs:
                after = self.pairs[j] + 1
                if after < len(toks) and toks[after].value in (",",):
                    j = after + 1
                    continue
                if after < len(toks) and toks[after].value == "{":
                    return after
                j = after
                continue
            return j
        return j

    @staticmethod
    def _parameter_name(tokens):
        declared = split_top(tokens, "=")[0]
        names = [t.value for t in declared if t.kind == "id"]
        return names[-1] if len(names) >= 2 else None

    def enclosing(self, k):
        for f in self.functions:
            if f.body[0] < k < f.body[1]:
                return f
        return None

    def groups(self):
        """Every bracketed group: (opening index, closing index, the argument lists)."""
        for open_, close in sorted(self.pairs.items()):
            if self.tokens[open_].value in ("(", "{"):
                yield open_, close, split_top(self.tokens[open_ + 1 : close], ",")


class Message:
    def __init__(self, fragments, where):
        self.fragments = [f for f in (normalized(x) for x in fragments) if f]
        self.where = where

    def shown(self):
        return " \u2026 ".join(self.fragments)

    def key(self):
        return tuple(self.fragments)


class Unreadable(Exception):
    pass


WRAPPERS = {
    "QStringLiteral", "QString", "QLatin1String", "QLatin1StringView", "QStringView", "fromStdString",
    "fromLatin1", "fromUtf8", "fromLocal8Bit", "tr", "string", "string_view", "translate",
}
CONVERSIONS = {"arg", "toStdString", "c_str", "toLocal8Bit", "toUtf8", "toLatin1", "trimmed"}


class MessageScanner:
    """Finds the texts the wizard shows in boxes, from the sources."""

    def __init__(self, sources):
        self.sources = sources  # every Source read
        self.message_sources = [s for s in sources if s.path.split("/")[0] in MESSAGE_FOLDERS]
        self.messages = {}
        self.problems = []
        self.pass_through = set()  # (function name, parameter index): its callers give the text

    # -- looking things up

    def functions_named(self, name):
        return [f for s in self.sources for f in s.functions if f.name == name]

    def assignments(self, name, source, function):
        """The expressions assigned to the variable `name` in `function` (or, for a constant,
        anywhere outside functions), nearest first."""
        found = []
        scopes = []
        if function is not None:
            scopes.append((source, function.body[0], function.body[1]))
        scopes += [(s, -1, len(s.tokens)) for s in sorted(self.sources, key=lambda s: s is not source)]
        for src, lo, hi in scopes:
            toks = src.tokens
            for k in src.assigned.get(name, []):
                if not lo < k < hi:
                    continue
                inside = src.enclosing(k)
                if lo < 0 and inside is not None:
                    continue  # another function's local of the same name
                end = k + 2
                depth = 0
                while end < len(toks) and not (depth == 0 and toks[end].value in (";", ",", ")", "}")):
                    if toks[end].value in OPENERS:
                        depth += 1
                    elif toks[end].value in (")", "]", "}"):
                        depth -= 1
                    end += 1
                found.append((src, inside, toks[k + 2 : end]))
            if found:
                return found
        return found

    def returns_of(self, function):
        toks, (lo, hi) = function.source.tokens, function.body
        out = []
        for k in range(lo + 1, hi):
            if toks[k].kind == "id" and toks[k].value == "return":
                end = k + 1
                depth = 0
                while end < hi and not (depth == 0 and toks[end].value == ";"):
                    if toks[end].value in OPENERS:
                        depth += 1
                    elif toks[end].value in (")", "]", "}"):
                        depth -= 1
                    end += 1
                out.append(toks[k + 1 : end])
        return out

    # -- reading an expression

    def texts(self, tokens, source, function, depth=0):
        """The texts an expression can have: each a list of fragments, a placeholder between
        two. Raises Unreadable when the expression is not made of literals, constants,
        parameters or calls of functions that return those."""
        if depth > 12:
            raise Unreadable("too deep")
        toks = list(tokens)
        while len(toks) >= 2 and toks[0].value == "(" and match_brackets(toks).get(0) == len(toks) - 1:
            toks = toks[1:-1]
        if not toks:
            raise Unreadable("empty")
        question = split_top(toks, "?")
        if len(question) > 1:  # c ? a : b, either text
            rest = toks[len(question[0]) + 1 :]
            branches = split_top(rest, ":")
            if len(branches) < 2:
                raise Unreadable(shown(toks))
            other = rest[len(branches[0]) + 1 :]
            return self.texts(branches[0], source, function, depth + 1) + self.texts(other, source, function, depth + 1)
        parts = split_top(toks, "+")
        if len(parts) > 1:
            fragments = []
            for part in parts:
                literal = self.literal(part)
                fragments.append(literal if literal is not None else "")
            return [[x for f in fragments for x in re.split(r"%\d+", f)]]
        literal = self.literal(toks)
        if literal is not None:
            return [re.split(r"%\d+", literal)]
        toks = self.without_conversions(toks)
        inner = self.unwrapped(toks)
        if inner is not None:
            return self.texts(inner, source, function, depth + 1)
        if all(t.kind == "id" or t.value == "::" for t in toks):
            return self.variable(toks[-1].value, toks, source, function, depth)
        if any(t.value in (".", "->") for t in toks) and not any(t.value == "(" for t in toks):
            return []  # a member of a value handed on: its maker is found where it is made
        callee = self.call(toks)
        if callee is not None:
            found = self.functions_named(callee)
            if not found:
                raise Unreadable(f"no definition of {callee}()")
            out = []
            for f in found:
                for expression in self.returns_of(f):
                    if expression and expression[0].value == "{":
                        continue  # a value made of several fields: read where its fields are
                    out += self.texts(expression, f.source, f, depth + 1)
            return [t for t in out if any(x.strip() for x in t)]
        raise Unreadable(shown(toks))

    @staticmethod
    def literal(tokens):
        """The text of literals, possibly wrapped (QStringLiteral("a" "b")), with .arg() and
        conversions after them; None for anything else."""
        toks = MessageScanner.without_conversions(list(tokens))
        while True:
            inner = MessageScanner.unwrapped(toks)
            if inner is None:
                break
            toks = MessageScanner.without_conversions(inner)
        if toks and all(t.kind == "str" for t in toks):
            return "".join(t.value for t in toks)
        return None

    @staticmethod
    def unwrapped(toks):
        """The argument of QStringLiteral(x), QString::fromStdString(x) and the like."""
        if len(toks) < 3 or toks[-1].value != ")":
            return None
        pairs = match_brackets(toks)
        k = 0
        while k + 2 < len(toks) and toks[k].kind == "id" and toks[k + 1].value == "::":
            k += 2
        if toks[k].kind == "id" and toks[k].value in WRAPPERS and toks[k + 1].value == "(":
            if pairs.get(k + 1) == len(toks) - 1 and len(split_top(toks[k + 2 : -1], ",")) == 1:
                return toks[k + 2 : -1]
        return None

    @staticmethod
    def without_conversions(toks):
        """x.arg(...).arg(...) and x.toStdString() are x."""
        while len(toks) >= 4 and toks[-1].value == ")":
            opening = [o for o, c in match_brackets(toks).items() if c == len(toks) - 1]
            if not opening:
                break
            o = opening[0]
            if o >= 3 and toks[o - 1].value in CONVERSIONS and toks[o - 2].value in (".", "->"):
                toks = toks[: o - 2]
            else:
                break
        return toks

    @staticmethod
    def call(toks):
        """The function's name when the expression is one call: f(...), a::f(...), x.f(...)."""
        if not toks or toks[-1].value != ")":
            return None
        pairs = match_brackets(toks)
        opening = [o for o, c in pairs.items() if c == len(toks) - 1]
        if not opening or opening[0] == 0 or toks[opening[0] - 1].kind != "id":
            return None
        o = opening[0]
        head = toks[: o - 1]
        # What comes before the name is an object or a qualification, never an operator.
        if any(t.value in ("+", "?", ",", "=") for t in head):
            return None
        return toks[o - 1].value

    def variable(self, name, toks, source, function, depth):
        if function is not None and len(toks) == 1 and name in function.params:
            self.pass_through.add((function.name, function.params.index(name)))
            return []
        found = self.assignments(name, source, function)
        if not found:
            raise Unreadable(f"{name} is assigned nowhere")
        out = []
        for src, fn, expression in found:
            out += self.texts(expression, src, fn, depth + 1)
        return out

    # -- where messages are made

    def add(self, texts, source, token):
        where = f"{source.path}:{source.tokens[token].line}"
        for fragments in texts:
            m = Message(fragments, where)
            if not m.fragments:
                self.problems.append(f"{where}: a message with no fixed text at all")
                continue
            self.messages.setdefault(m.key(), m)

    def read(self, argument, source, at):
        try:
            self.add(self.texts(argument, source, source.enclosing(at)), source, at)
        except Unreadable as e:
            self.problems.append(
                f"{source.path}:{source.tokens[at].line}: cannot read the text of this message ({e}); "
                "give it as a literal, a constant or a function that returns literals"
            )

    def is_caption(self, argument, source, at):
        literal = self.literal(argument)
        if literal is None and len(argument) >= 1 and all(t.kind == "id" or t.value == "::" for t in argument):
            try:
                values = self.variable(argument[-1].value, argument, source, None, 0)
            except Unreadable:
                return False
            return any("".join(v) in CAPTIONS for v in values)
        return literal in CAPTIONS

    def scan(self):
        for source in self.message_sources:
            toks = source.tokens
            for open_, close, args in source.groups():
                # A box: messages.message(parent, TEXT, caption, icon) or .question(...).
                if (
                    toks[open_].value == "("
                    and open_ >= 2
                    and toks[open_ - 1].value in ("message", "question")
                    and toks[open_ - 2].value in (".", "->")
                    and len(args) >= 3
                ):
                    self.read(args[1], source, open_)
                    continue
                # TEXT right before a caption: a notice made as {text, caption, icon} or
                # handed to anything that shows one.
                for i in range(len(args) - 1):
                    if not args[i] or not self.is_caption(args[i + 1], source, open_):
                        continue
                    if len(args[i]) == 1 and args[i][0].value == "this":
                        self.dialog(source, open_)
                    else:
                        self.read(args[i], source, open_)
        # Texts handed through a function's parameter: read at every call of the function.
        done = set()
        while self.pass_through - done:
            name, index = sorted(self.pass_through - done)[0]
            done.add((name, index))
            for source in self.message_sources:
                toks = source.tokens
                for open_, close, args in source.groups():
                    if toks[open_].value != "(" or open_ == 0 or toks[open_ - 1].value != name:
                        continue
                    if source.enclosing(open_) is None or index >= len(args):
                        continue  # a declaration or definition, not a call
                    self.read(args[index], source, open_)
        return sorted(self.messages.values(), key=lambda m: m.where)

    def dialog(self, source, at):
        """A dialog given a notice's caption: its text is that of the labels it places."""
        function = source.enclosing(at)
        if function is None:
            self.problems.append(f"{source.path}:{source.tokens[at].line}: a notice dialog outside a function")
            return
        toks, lines = source.tokens, []
        for open_, close, args in source.groups():
            if not (function.body[0] < open_ < function.body[1]) or toks[open_].value != "(":
                continue
            if open_ == 0 or toks[open_ - 1].kind != "id" or not toks[open_ - 1].value.lower().endswith("label"):
                continue
            for argument in args:
                if argument and argument[0].value == "QStringLiteral":
                    lines.append(self.literal(argument))
        if not lines:
            self.problems.append(f"{source.path}:{toks[at].line}: a notice dialog with no label text")
            return
        self.add([[" ".join(lines)]], source, at)


def read_sources(root):
    sources = []
    for folder in DEFINITION_FOLDERS:
        for base, _, names in os.walk(os.path.join(root, folder)):
            for name in sorted(names):
                if name.endswith((".cpp", ".h")):
                    path = os.path.join(base, name)
                    with open(path, encoding="utf-8") as f:
                        sources.append(Source(os.path.relpath(path, root), f.read()))
    return sources
