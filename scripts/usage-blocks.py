#!/usr/bin/env python3
"""Writes the usage block of every header under an include folder as a program of its own.

    scripts/usage-blocks.py INCLUDE_DIR OUT_DIR [--require FOLDER,...]

A header's usage block is the indented code under its line "// Usage:" (or "// Usage (opens a
window):" for code that needs a display), up to the first comment line that is neither blank
nor indented. Its #include lines go to the top of the program, which includes the header
itself and the C library's usual headers; the rest becomes the body of main, or stands as it is
when the block is a whole program (a line beginning "int main("). Each program is
OUT_DIR/<folder>_<module>.cpp, and one line per program goes to standard output: its file name
and "run" or "compile" (a block that opens a window is only compiled).

A header of a FOLDER given with --require that has no block is an error: the names of such
headers go to standard error and the status is 1.
"""
import pathlib
import re
import sys

MARK = re.compile(r"^// Usage( \(opens a window\))?:$")


def block_of(lines):
    """The block's code lines and whether it opens a window; (None, False) when there is none."""
    for at, line in enumerate(lines):
        match = MARK.match(line)
        if not match:
            continue
        code = []
        for body in lines[at + 1 :]:
            if body == "//":
                code.append("")
            elif body.startswith("//   "):
                code.append(body[5:])
            else:
                break
        while code and code[0] == "":
            code.pop(0)
        while code and code[-1] == "":
            code.pop()
        return code, match.group(1) is not None
    return None, False


def program(header, code):
    includes = [line for line in code if line.startswith("#include")]
    body = [line for line in code if not line.startswith("#include")]
    while body and body[0] == "":
        body.pop(0)
    text = [f"// The usage block of {header}, as a program.", f'#include "{header}"']
    text += includes
    text += ["", "#include <cstdint>", "#include <cstdio>", "#include <cstdlib>", "#include <cstring>", ""]
    if any(line.startswith("int main(") for line in body):
        # A whole program (its own functions and main) stands as it is written.
        return "\n".join(text + body + [""])
    text += ["int main(void) {"]
    text += [("  " + line) if line else "" for line in body]
    text += ["  return 0;", "}", ""]
    return "\n".join(text)


def main(argv):
    args = argv[1:]
    required = set()
    if "--require" in args:
        at = args.index("--require")
        required = set(filter(None, args[at + 1].split(",")))
        del args[at : at + 2]
    if len(args) != 2:
        print(__doc__.strip().splitlines()[2].strip(), file=sys.stderr)
        return 2
    root, out = pathlib.Path(args[0]), pathlib.Path(args[1])
    out.mkdir(parents=True, exist_ok=True)
    missing = []
    for path in sorted(root.rglob("*.h")):
        header = path.relative_to(root).as_posix()
        code, window = block_of(path.read_text().splitlines())
        if code is None:
            if header.split("/")[0] in required:
                missing.append(header)
            continue
        name = header.replace("/", "_")[: -len(".h")] + ".cpp"
        (out / name).write_text(program(header, code))
        print(name, "compile" if window else "run")
    for header in missing:
        print(f"usage-blocks: {header} has no usage block", file=sys.stderr)
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
