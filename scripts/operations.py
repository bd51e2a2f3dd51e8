#!/usr/bin/env python3
"""Writes the index of every installed operation from the installed headers.

    scripts/operations.py            writes docs/operations.md and docs/vorn4019.3
    scripts/operations.py --check    writes nothing; status 1, naming the file, when either
                                     differs from what the headers give

The installed headers are the HEADERS that each library folder's CMakeLists.txt gives
vorn_library(), in the order the root CMakeLists.txt adds the folders.
An operation is a function declared at the top level of one of them (or in namespace vorn); what
it does is the first sentence of the comment above it ("The same ..." names the operation it
follows), or the comment of the one before it where it has none.
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
MARKDOWN = ROOT / "docs" / "operations.md"
MANUAL = ROOT / "docs" / "vorn4019.3"

DECLARATION = re.compile(r"^(?:inline\s+)?[A-Za-z_][\w\s\*&:<>,]*?[\s\*&]([A-Za-z_]\w*)\s*\(")
SKIP = ("#", "struct ", "using ", "constexpr ", "inline constexpr", "extern ", "}", "namespace ", "template", "enum ")


def library_folders():
    """The folders the root CMakeLists.txt adds, in its order, that make a library."""
    folders = re.findall(r"^add_subdirectory\((\w+)\)", (ROOT / "CMakeLists.txt").read_text(), re.M)
    return [f for f in folders if "vorn_library(" in (ROOT / f / "CMakeLists.txt").read_text()]


def installed_headers():
    headers = []
    for folder in library_folders():
        text = (ROOT / folder / "CMakeLists.txt").read_text()
        for match in re.finditer(r"HEADERS\s+([\w.\s]+?)\)", text):
            headers += [f"{folder}/{name}" for name in match.group(1).split()]
    return headers


def first_sentence(comment):
    text = " ".join(comment)
    match = re.match(r"(.+?[.!?])(\s|$)", text)
    return match.group(1) if match else text


def banner(lines):
    """The header's first line: "ARRAY: a growable array ..." up to its first full stop."""
    comment = []
    for line in lines:
        if not line.startswith("//") or line == "//":
            break
        comment.append(line[2:].strip())
    return first_sentence(comment)


def operations(lines):
    found = []
    comment, last = [], ""
    depth = 0  # braces of records and functions, not of namespace vorn
    namespace = ""
    pending = None
    for line in lines:
        stripped = line.strip()
        if pending is not None:
            pending += " " + stripped
            if ";" in stripped or "{" in stripped:
                pending = None
            continue
        if line.startswith("namespace vorn"):
            namespace = "vorn::"
            continue
        if line.startswith("} // namespace"):
            namespace = ""
            continue
        if depth > 0:
            depth += line.count("{") - line.count("}")
            continue
        if line.startswith("//"):
            comment.append(line[2:].strip())
            continue
        if not stripped:
            comment = []
            continue
        if line.startswith(("struct ", "enum ")) and "{" in line and "};" not in line:
            depth = line.count("{") - line.count("}")
            comment = []
            continue
        if line.startswith(SKIP) or line.startswith(" "):
            comment = []
            continue
        match = DECLARATION.match(line)
        if match:
            name = namespace + match.group(1)
            text = first_sentence(comment) if comment else last
            if text.startswith("The same") and found:
                text = "As " + found[-1][0] + text[len("The same") :]
            last = text
            found.append((name, text))
            comment = []
            if ";" not in line and "{" not in line:
                pending = line
            elif "{" in line and "}" not in line:
                depth = line.count("{") - line.count("}")
            continue
        comment = []
    return found


def index():
    modules = []
    for header in installed_headers():
        lines = (ROOT / header).read_text().splitlines()
        modules.append((header, banner(lines), operations(lines)))
    return modules


def markdown(modules):
    count = sum(len(ops) for _, _, ops in modules)
    out = [
        "<!-- Made by scripts/operations.py from the installed headers; do not edit. -->",
        "# Operations",
        "",
        f"Every operation of the installed headers ({count}), one line each, grouped by folder and",
        "header: its name, what it does (the first sentence of its comment there) and its header, which",
        "says the rest. Also a manual page: `man 3 vorn4019`. After changing a header, run",
        "`scripts/operations.py`; the tests fail while this page is out of date.",
    ]
    folder = None
    for header, title, ops in modules:
        if header.split("/")[0] != folder:
            folder = header.split("/")[0]
            out += ["", f"## {folder}/"]
        out += ["", f"### `{header}`: {title}", "", "| operation | what it does | header |", "|---|---|---|"]
        out += [f"| `{name}` | {text.replace('|', '&#124;')} | `{header}` |" for name, text in ops]
    return "\n".join(out) + "\n"


def roff(text):
    text = text.replace("\\", "\\e").replace("-", "\\-")
    return ("\\&" + text) if text[:1] in (".", "'") else text


def manual(modules):
    out = [
        '.\\" Made by scripts/operations.py from the installed headers; do not edit.',
        '.TH VORN4019 3 "" "VORN4019" "Library Functions Manual"',
        ".SH NAME",
        "vorn4019 \\- every operation of the VORN4019 library, one line each",
        ".SH SYNOPSIS",
        ".nf",
        "#include \\(dqfolder/module.h\\(dq",
        "c++ \\-std=c++20 program.cpp $(pkg\\-config \\-\\-cflags \\-\\-libs vorn4019)",
        ".fi",
        ".SH DESCRIPTION",
        "Each header is the manual of its module: what it is for, who owns what, its threading rule,",
        "a usage block and every operation with its arguments, result and refusals.",
        "This page lists the operations by header, with the first sentence of each.",
    ]
    for header, title, ops in modules:
        out += [".SS " + roff(header), roff(title)]
        for name, text in ops:
            out += [".TP", ".B " + roff(name), roff(text)]
    out += [".SH SEE ALSO", ".BR vorn4019 (6),", ".BR vorn4019\\-record (1)"]
    return "\n".join(out) + "\n"


def main(argv):
    modules = index()
    wanted = {MARKDOWN: markdown(modules), MANUAL: manual(modules)}
    if argv[1:] == ["--check"]:
        stale = [path for path, text in wanted.items() if not path.exists() or path.read_text() != text]
        for path in stale:
            print(f"operations: {path.relative_to(ROOT)} is out of date: run scripts/operations.py", file=sys.stderr)
        return 1 if stale else 0
    if argv[1:]:
        print(__doc__.strip().splitlines()[2].strip(), file=sys.stderr)
        return 2
    for path, text in wanted.items():
        path.write_text(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
