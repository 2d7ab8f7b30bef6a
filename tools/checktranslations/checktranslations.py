#!/usr/bin/env python3
"""Fails when an interface text written in the sources has no Russian and Ukrainian row.

Usage: checktranslations.py <source folder> <folder of translation CSVs> [--list-dynamic]

The texts are found by the rules in resources/lang/README.md: the string literals inside
Translate(...), inside the local T(...) helpers and inside UI_TEXT(...) (the mark for texts kept
in tables and translated where they are shown). Every missing text is named with the file and
line it was found at, so the rows can be added straight away. --list-dynamic also prints the
Translate calls whose argument holds no literal (texts that must be marked where they are kept).
"""
import csv
import io
import os
import re
import sys

SOURCE_SUFFIXES = (".cpp", ".h")
TEXT_CALLS = ("Translate", "T", "UI_TEXT")
STRING_WRAPPERS = ("QStringLiteral", "QLatin1String", "QLatin1StringView", "fromUtf8", "fromLatin1", "QString", "")
REQUIRED_LANGUAGES = ("rus", "ukr")
# The translation machinery itself passes texts it was given; it holds no texts of its own.
MACHINERY = ("util/translate.", "storage/translationmanager.", "platform/translatecomponent.")

ESCAPES = {"n": "\n", "t": "\t", "\\": "\\", '"': '"', "'": "'", "r": "\r", "0": "\0"}


def tokenize(code):
    """Yields (kind, value, line): kinds 'str', 'chr', 'id' and 'op'; comments are dropped."""
    i, line, n = 0, 1, len(code)
    while i < n:
        c = code[i]
        if c == "\n":
            line += 1
            i += 1
        elif c.isspace():
            i += 1
        elif code.startswith("//", i):
            while i < n and code[i] != "\n":
                i += 1
        elif code.startswith("/*", i):
            end = code.find("*/", i + 2)
            end = n if end < 0 else end + 2
            line += code.count("\n", i, end)
            i = end
        elif c == "#" and (i == 0 or code[i - 1] == "\n"):
            # Preprocessor lines (includes, defines) hold no interface texts.
            while i < n and code[i] != "\n":
                if code[i] == "\\" and i + 1 < n and code[i + 1] == "\n":
                    line += 1
                    i += 1
                i += 1
        elif c == "R" and code.startswith('R"', i):
            open_end = code.index("(", i)
            delimiter = ")" + code[i + 2:open_end] + '"'
            end = code.index(delimiter, open_end)
            yield ("str", code[open_end + 1:end], line)
            line += code.count("\n", i, end)
            i = end + len(delimiter)
        elif c in "\"'":
            start_line, j, value = line, i + 1, []
            while code[j] != c:
                if code[j] == "\\":
                    value.append(ESCAPES.get(code[j + 1], code[j + 1]))
                    j += 2
                else:
                    value.append(code[j])
                    j += 1
            yield ("str" if c == '"' else "chr", "".join(value), start_line)
            i = j + 1
        elif c.isalnum() or c == "_":
            j = i
            while j < n and (code[j].isalnum() or code[j] == "_"):
                j += 1
            word = code[i:j]
            # u8"...", L"..." and friends: the prefix belongs to the literal.
            if j < n and code[j] == '"' and word in ("u8", "u", "U", "L"):
                i = j
                continue
            yield ("id", word, line)
            i = j
        else:
            yield ("op", c, line)
            i += 1


def extract(path):
    """The interface texts of one file as (text, line), and the lines of Translate calls whose
    argument is built at run time (no literal, or a literal joined to a variable)."""
    with open(path, encoding="utf-8") as f:
        tokens = list(tokenize(f.read()))
    texts, dynamic = [], []
    for k, (kind, value, line) in enumerate(tokens):
        if kind != "id" or value not in TEXT_CALLS:
            continue
        if k + 1 >= len(tokens) or tokens[k + 1][1] != "(" or (k > 0 and tokens[k - 1][1] in (".", ">", ":")):
            continue
        depth, j, found, pending, joined = 0, k + 1, [], None, False
        # The callee of each open parenthesis: a literal counts when it stands directly in the
        # text call or in a string wrapper, not when it is the argument of another call.
        callees = []
        while j < len(tokens):
            t_kind, t_value, t_line = tokens[j]
            if t_kind == "op" and t_value == "(":
                depth += 1
                callees.append(tokens[j - 1][1] if tokens[j - 1][0] == "id" else "")
            elif t_kind == "op" and t_value == ")":
                depth -= 1
                callees.pop()
                if depth == 0:
                    break
            if t_kind == "str" and not all(c in STRING_WRAPPERS for c in callees[1:]):
                pass
            elif t_kind == "str":
                # Adjacent literals are one text.
                pending = (pending[0] + t_value, pending[1]) if pending else (t_value, t_line)
            else:
                if pending:
                    found.append(pending)
                    pending = None
                if t_kind == "op" and t_value == "+" and depth == 1:
                    joined = True
            j += 1
        if pending:
            found.append(pending)
        if value == "Translate" and (joined or not found):
            if not (found == [] and _is_declaration(tokens, k)):
                dynamic.append((line, joined))
            if joined:
                continue
        texts.extend(found)
    return texts, dynamic


def _is_declaration(tokens, k):
    # "QString Translate(const QString& text)": a type name stands before the call.
    return k > 0 and tokens[k - 1][0] == "id" and tokens[k - 1][1] not in ("return", "else")


def load_rows(lang_dir):
    """English text -> (csv file, set of languages translated)."""
    rows = {}
    for name in sorted(os.listdir(lang_dir)):
        if not name.endswith(".csv") or name == "languages.csv":
            continue
        with open(os.path.join(lang_dir, name), encoding="utf-8", newline="") as f:
            lines = [l for l in f if not l.startswith("#")]
        for record in csv.DictReader(lines):
            done = {code for code in REQUIRED_LANGUAGES if (record.get(code) or "").strip()}
            rows.setdefault(record["value"], (name, done))
    return rows


def source_files(src_dir):
    for root, _, files in os.walk(src_dir):
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.join(root, name)


def main(argv):
    if len(argv) < 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    src_dir, lang_dir = argv[1], argv[2]
    rows = load_rows(lang_dir)
    missing, built = [], []
    for path in sorted(source_files(src_dir)):
        relative = os.path.relpath(path, os.path.dirname(os.path.abspath(src_dir)))
        if any(part in relative.replace(os.sep, "/") for part in MACHINERY):
            continue
        texts, dynamic = extract(path)
        for text, line in texts:
            if not text.strip():
                continue
            _, done = rows.get(text, (None, set()))
            lacking = [code for code in REQUIRED_LANGUAGES if code not in done]
            if lacking:
                missing.append((relative, line, text, lacking))
        for line, joined in dynamic:
            built.append((relative, line, joined))
    if "--list-dynamic" in argv:
        for relative, line, joined in built:
            how = "joins a literal to a value" if joined else "has no literal"
            print(f"{relative}:{line}: note: the text given to Translate {how}")
    failed = False
    for relative, line, text, lacking in missing:
        shown = text.replace("\n", "\\n")
        print(f'{relative}:{line}: error: no {"/".join(lacking)} translation for "{shown}"', file=sys.stderr)
        failed = True
    for relative, line, joined in built:
        if joined:
            print(f"{relative}:{line}: error: the text given to Translate is joined at run time; "
                  "translate a whole text with a placeholder (%s) instead", file=sys.stderr)
            failed = True
    if failed:
        print(f"Add the missing rows (English text, Russian, Ukrainian) to a CSV file in {lang_dir}; "
              "see its README.md.", file=sys.stderr)
        if missing:
            print("Rows to fill in (texts already in a file are completed there instead):", file=sys.stderr)
            lines = io.StringIO()
            writer = csv.writer(lines, lineterminator="\n")
            for text in dict.fromkeys(text for _, _, text, _ in missing):
                writer.writerow([text, "", ""])
            print(lines.getvalue(), end="", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
