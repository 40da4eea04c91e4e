#!/usr/bin/env python3
"""Lists the catalogue numbers that the engine's code hands to the message routines.

Usage: msgnums.py [--unresolved] SRC_DIR

Each line of the output is "KIND NUMBER FILE:LINE", KIND being msg (a message), mnu (a
menu) or pop (a pop-up). The scan reads every .cpp and .h file under SRC_DIR and looks at
each call of a message routine:

- a literal number at the call (also in a choice "a ? 3037 : 3038");
- a variable of the calling routine that is given a literal number there
  ("int32_t n = 9023; pcmsg(&n);");
- a named constant ("constexpr int32_t kMsgName = 25046", an enum value, a #define);
- a parameter of the calling routine: that routine then counts as a message routine too,
  and its own callers are scanned the same way (a routine of one .cpp file that no header
  declares only in that file).

Numbers that the code computes ("9000 + status") or takes from a record or a table
("r->prompt") are not followed; only numbers written in the code are listed.
"""
import os
import re
import sys

# The message routines: name -> (position of the number among the arguments, kind). The
# task registration takes arrays of label and prompt numbers.
LISTS = {"fk_regtask": [(5, "msg"), (6, "msg")]}
BASE = {
    "pcmsg": (0, "msg"),
    "ntmsg": (0, "msg"),
    "getmsg": (0, "msg"),
    "ms_getmsg": (0, "msg"),
    "ms_getmsgrec": (0, "msg"),
    "ms_display": (0, "msg"),
    "ms_shownum": (0, "msg"),
    "ms_showtxt": (0, "msg"),
    "ms_show16": (0, "msg"),
    "ms_msgtext": (0, "msg"),
    "ms_text16": (0, "msg"),
    "ms_textv": (0, "msg"),
    "ms_inttext16": (0, "msg"),
    "ms_inttext": (0, "msg"),
    "ms_text16p": (0, "msg"),
    "ms_clearmsg": (0, "msg"),
    "mn_getmenu": (0, "mnu"),
    "ms_popitem": (0, "pop"),
    "ev_popfind": (0, "pop"),
}

KEYWORDS = {"if", "for", "while", "switch", "catch", "return", "sizeof", "do", "else",
            "decltype", "static_assert", "alignof", "defined", "new", "delete", "case"}
# Smallest catalogue number: category numbers start at 1.
LOWEST = 1000
# With --unresolved the arguments that give no number are listed on standard error.
UNRESOLVED = False


def strip(text):
    """The text with comments, string and character literals blanked; newlines kept."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            j = min(j + 1, n)
            out.append(c + " " * (j - i - 2) + c if j - i >= 2 else " ")
            i = j
        else:
            out.append(c)
            i += 1
    return "".join(out)


def closing(text, i, open_c, close_c):
    """Index just after the bracket that closes the one at i."""
    depth = 0
    for j in range(i, len(text)):
        if text[j] == open_c:
            depth += 1
        elif text[j] == close_c:
            depth -= 1
            if depth == 0:
                return j + 1
    return len(text)


def split_top(text):
    """Splits an argument list at its top-level commas."""
    parts, depth, cur = [], 0, []
    for c in text:
        if c in "([{<" and c != "<":
            depth += 1
        elif c in ")]}":
            depth -= 1
        if c == "," and depth == 0:
            parts.append("".join(cur))
            cur = []
        else:
            cur.append(c)
    parts.append("".join(cur))
    return [p.strip() for p in parts]


class Function:
    def __init__(self, path, name, params, start, end):
        self.path, self.name, self.params, self.start, self.end = path, name, params, start, end


FUNC_RE = re.compile(r"\b([A-Za-z_]\w*)\s*\(")


def functions(path, text):
    """The function definitions of a stripped file: name, parameter names and body."""
    found = []
    pos = 0
    while True:
        m = FUNC_RE.search(text, pos)
        if m is None:
            break
        name = m.group(1)
        pos = m.end()
        if name in KEYWORDS:
            continue
        close = closing(text, m.end() - 1, "(", ")")
        rest = re.match(r"\s*(?:const\s*)?(?:noexcept\s*)?(?:override\s*)?\{", text[close:])
        if rest is None:
            continue
        body = close + rest.end() - 1
        end = closing(text, body, "{", "}")
        params = []
        for p in split_top(text[m.end():close - 1]):
            p = p.split("=")[0].strip()
            ids = re.findall(r"[A-Za-z_]\w*", re.sub(r"\[[^\]]*\]", "", p))
            params.append(ids[-1] if ids and len(ids) > 1 else "")
        found.append(Function(path, name, params, body, end))
        pos = end  # the body of a definition holds no further definition to list
    return found


def constants(texts):
    """Named integer constants of all files: name -> set of values."""
    out = {}

    def add(name, value):
        out.setdefault(name, set()).add(int(value))

    for text in texts.values():
        for m in re.finditer(r"\bconstexpr\s+[\w:]+\s+([^;]*);", text):
            for part in split_top(m.group(1)):
                d = re.match(r"([A-Za-z_]\w*)\s*(?:=|\{)\s*(\d+)\s*\}?$", part)
                if d:
                    add(d.group(1), d.group(2))
        for m in re.finditer(r"^\s*#\s*define\s+([A-Za-z_]\w*)\s+\(?(\d+)\)?\s*$", text, re.M):
            add(m.group(1), m.group(2))
        for m in re.finditer(r"\benum\b[^{;]*\{([^}]*)\}", text):
            for part in split_top(m.group(1)):
                d = re.match(r"([A-Za-z_]\w*)\s*=\s*(\d+)$", part)
                if d:
                    add(d.group(1), d.group(2))
    return out


def values(expr, body, consts, params, depth=0, file_text=""):
    """Numbers an argument expression can have, and the parameter it passes on (or None)."""
    e = expr.strip()
    while True:
        if e.startswith(("&", "*")):
            e = e[1:].strip()
        elif e.startswith("(") and closing(e, 0, "(", ")") == len(e):
            e = e[1:-1].strip()
        else:
            break
    if re.fullmatch(r"\d+", e):
        return {int(e)}, None
    if re.fullmatch(r"[A-Za-z_]\w*", e):
        if e in params:
            return set(), params.index(e)
        found = set()
        # An array of numbers ("labels[7] = {3065, 3073}") in the routine or its file.
        for where in (body, file_text):
            for m in re.finditer(r"(?<![\w.>])" + e + r"\s*\[[^\]]*\]\s*=?\s*\{([^}]*)\}", where):
                found |= {int(v) for v in re.findall(r"\b\d+\b", m.group(1))}
            if found:
                return found, None
        # Values given to the variable in the calling routine.
        for m in re.finditer(r"(?<![\w.>])" + e + r"\s*(?:=(?!=)|\{)\s*([^;,{}]*)", body):
            if depth < 3:
                found |= values(m.group(1), body, consts, [], depth + 1)[0]
        if not found and e in consts:
            found = set(consts[e])
        return found, None
    if "?" in e and ":" in e:
        q = e.index("?")
        found = set()
        for branch in e[q + 1:].split(":"):
            found |= values(branch, body, consts, [], depth + 1)[0]
        return found, None
    if re.fullmatch(r"[\w\s+-]+", e):
        # A sum of constants ("kBtnLabel + 1"); a variable in it makes it computed.
        total = 0
        for sign, term in re.findall(r"([+-]?)\s*(\w+)", e):
            if re.fullmatch(r"\d+", term):
                v = int(term)
            elif len(consts.get(term, ())) == 1:
                v = next(iter(consts[term]))
            else:
                return set(), None
            total += -v if sign == "-" else v
        return {total}, None
    return set(), None  # computed or taken from data


def scan(src):
    texts = {}
    for root, _, files in os.walk(src):
        for f in sorted(files):
            if f.endswith((".cpp", ".h")):
                path = os.path.join(root, f)
                with open(path, encoding="utf-8", errors="replace") as fh:
                    texts[path] = strip(fh.read())
    headers = "\n".join(t for p, t in texts.items() if p.endswith(".h"))
    consts = constants(texts)
    funcs = {p: functions(p, t) for p, t in texts.items() if p.endswith(".cpp")}
    # routines: (scope, name) -> [(position, kind)]; scope None for routines seen everywhere.
    routines = {(None, k): [v] for k, v in BASE.items()}
    routines.update({(None, k): v for k, v in LISTS.items()})
    results = set()
    changed = True
    while changed:
        changed = False
        for path, fl in funcs.items():
            text = texts[path]
            where = os.path.relpath(path, src)
            for fn in fl:
                body = text[fn.start:fn.end]
                for m in FUNC_RE.finditer(body):
                    name = m.group(1)
                    r = routines.get((path, name)) or routines.get((None, name))
                    if r is None or body[:m.start()].rstrip().endswith((".", "->", "::")):
                        continue
                    close = closing(body, m.end() - 1, "(", ")")
                    args = split_top(body[m.end():close - 1])
                    line = text.count("\n", 0, fn.start + m.start()) + 1
                    for pos, kind in r:
                        if pos >= len(args):
                            continue
                        nums, param = values(args[pos], body, consts, fn.params, 0, text)
                        if not nums and param is None and UNRESOLVED:
                            print("? %s %s:%d" % (args[pos], where, line), file=sys.stderr)
                        for v in nums:
                            if v >= LOWEST:
                                results.add((kind, v, "%s:%d" % (where, line)))
                        if param is not None and fn.name not in BASE and fn.name not in LISTS:
                            declared = re.search(r"\b%s\s*\(" % re.escape(fn.name), headers)
                            key = (None if declared else path, fn.name)
                            if (param, kind) not in routines.get(key, []):
                                routines.setdefault(key, []).append((param, kind))
                                changed = True
    return sorted(results, key=lambda r: (r[0], r[1], r[2]))


def main():
    global UNRESOLVED
    args = sys.argv[1:]
    if args and args[0] == "--unresolved":
        UNRESOLVED = True
        args = args[1:]
    if len(args) != 1:
        sys.exit("usage: msgnums.py [--unresolved] SRC_DIR")
    for kind, number, where in scan(args[0]):
        print(kind, number, where)


if __name__ == "__main__":
    main()
