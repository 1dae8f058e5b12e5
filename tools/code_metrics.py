#!/usr/bin/env python3
"""Figures on the size of the code in src/: what to look at when splitting, not a gate.

Prints the .cpp files over 500 lines, the functions over 80 lines, and the files that include
shell/main_window.h. Functions are found by matching braces after comments, strings and
preprocessor lines are blanked out: good enough for our code, not a C++ parser. A function that is
a table of data may carry the comment `code-metrics: data table` on its first line or the line
above; it is then listed apart and not counted as too long.

Usage: code_metrics.py [SRC_DIR]
"""

import os
import re
import sys

MAX_FILE_LINES = 500
MAX_FUNCTION_LINES = 80
TABLE_MARKER = "code-metrics: data table"
WINDOW_HEADER = "shell/main_window.h"

SCOPE_WORDS = re.compile(r"\b(namespace|class|struct|union|enum)\b")
CONTROL_WORDS = re.compile(r"^\s*(if|for|while|switch|catch|do|else|try)\b")
NAME_BEFORE_PAREN = re.compile(r"([~\w:<>]+)\s*\($")


def blank_out(text):
    """The text with comments, string and character literals and preprocessor lines replaced by
    spaces, newlines kept, so offsets and line numbers stay those of the file."""
    out = []
    i, n = 0, len(text)
    line_start = True
    while i < n:
        c = text[i]
        if line_start and c == "#":
            j = text.find("\n", i)
            while j > 0 and text[j - 1] == "\\":
                j = text.find("\n", j + 1)
            j = n if j < 0 else j
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
            continue
        if c == "/" and text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
            continue
        if c == "/" and text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
            continue
        if c == "R" and text.startswith('R"', i):
            m = re.match(r'R"([^(\s]*)\(', text[i:])
            if m:
                end = text.find(")" + m.group(1) + '"', i)
                j = n if end < 0 else end + len(m.group(1)) + 2
                out.append(re.sub(r"[^\n]", " ", text[i:j]))
                i = j
                continue
        if c in "\"'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            j = min(j + 1, n)
            out.append(" " * (j - i))
            i = j
            continue
        out.append(c)
        if c == "\n":
            line_start = True
        elif not c.isspace():
            line_start = False
        i += 1
    return "".join(out)


def functions_in(text):
    """(name, first line, line count) of every function body, lines counted from 1."""
    code = blank_out(text)
    found = []
    stack = []  # per open brace: "scope", "function", "block" or "init", and the function's start
    header_from = 0
    line_of = lambda offset: code.count("\n", 0, offset) + 1
    for i, c in enumerate(code):
        if c in ";":
            if not stack or stack[-1][0] == "scope":
                header_from = i + 1
        elif c == "{":
            header = code[header_from:i]
            inside_function = any(kind in ("function", "block") for kind, _, _ in stack)
            if inside_function:
                stack.append(("block", 0, ""))
                continue
            flat = " ".join(header.split())
            if SCOPE_WORDS.search(flat) and "(" not in flat:
                stack.append(("scope", 0, ""))
                header_from = i + 1
            elif ")" in flat and re.search(r"[\w>]$", flat) and ":" in flat.rsplit(")", 1)[-1]:
                stack.append(("init", 0, ""))  # a member initialised with braces
            elif ")" in flat and not CONTROL_WORDS.match(flat):
                start = header_from + len(header) - len(header.lstrip())
                name_match = NAME_BEFORE_PAREN.search(flat[: flat.find("(") + 1])
                name = name_match.group(1) if name_match else flat[:40]
                stack.append(("function", line_of(start), name))
            elif flat.startswith("extern"):
                stack.append(("scope", 0, ""))
                header_from = i + 1
            else:
                stack.append(("block", 0, ""))  # data: an initialiser at namespace level
        elif c == "}" and stack:
            kind, first, name = stack.pop()
            if kind == "function":
                found.append((name, first, line_of(i) - first + 1))
            if kind != "init" and (not stack or stack[-1][0] == "scope"):
                header_from = i + 1
    return found


def is_table(lines, first):
    return any(TABLE_MARKER in lines[k] for k in (first - 2, first - 1) if 0 <= k < len(lines))


def main(argv):
    src = os.path.normpath(argv[1] if len(argv) > 1 else
                           os.path.join(os.path.dirname(__file__), "..", "src"))
    long_files, long_functions, tables, window_users = [], [], [], []
    for folder, _, names in os.walk(src):
        for name in sorted(names):
            if not name.endswith((".cpp", ".h")):
                continue
            path = os.path.join(folder, name)
            rel = os.path.relpath(path, src)
            with open(path, encoding="utf-8", errors="replace") as f:
                text = f.read()
            lines = text.split("\n")
            count = len(lines) - (1 if text.endswith("\n") else 0)
            if name.endswith(".cpp") and count > MAX_FILE_LINES:
                long_files.append((count, rel))
            if re.search(r'#\s*include\s*"' + re.escape(WINDOW_HEADER) + '"', text) and \
                    rel != WINDOW_HEADER:
                window_users.append(rel)
            for fn, first, length in functions_in(text):
                if length > MAX_FUNCTION_LINES:
                    entry = (length, "%s:%d %s" % (rel, first, fn))
                    (tables if is_table(lines, first) else long_functions).append(entry)

    print(".cpp files over %d lines: %d" % (MAX_FILE_LINES, len(long_files)))
    for count, rel in sorted(long_files, reverse=True):
        print("  %5d  %s" % (count, rel))
    print("functions over %d lines: %d" % (MAX_FUNCTION_LINES, len(long_functions)))
    for length, where in sorted(long_functions, reverse=True):
        print("  %5d  %s" % (length, where))
    if tables:
        print("data tables over %d lines (marked, not counted): %d" % (MAX_FUNCTION_LINES,
                                                                        len(tables)))
        for length, where in sorted(tables, reverse=True):
            print("  %5d  %s" % (length, where))
    print("files including %s: %d" % (WINDOW_HEADER, len(window_users)))
    for rel in sorted(window_users):
        print("         %s" % rel)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
