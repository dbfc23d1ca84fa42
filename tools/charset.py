#!/usr/bin/env python3
"""Every character the game can show, for subsetting its fonts.

    tools/charset.py [-o FILE] [DIR...]

Reads every scene file (*.json) and every C++ source (*.cpp, *.h) under the DIRs (default:
the repository's assets/ and src/) and prints, on one line, each character they contain
that is not ASCII, together with printable ASCII and the full-width digits. Comments count
too: a few spare glyphs cost less than a text that shows boxes.

    pyftsubset game.otf --text-file=chars.txt --output-file=game-small.otf
"""
import argparse
import json
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SUFFIXES = (".json", ".cpp", ".h")
ALWAYS = [chr(c) for c in range(0x20, 0x7F)] + [chr(c) for c in range(0xFF10, 0xFF1A)]


def source_files(dirs):
    for d in dirs:
        for base, _, names in os.walk(d):
            for name in sorted(names):
                if name.endswith(SUFFIXES):
                    yield os.path.join(base, name)


def strings(value):
    if isinstance(value, str):
        yield value
    elif isinstance(value, dict):
        for k, v in value.items():
            yield k
            yield from strings(v)
    elif isinstance(value, list):
        for v in value:
            yield from strings(v)


def collect(dirs):
    chars = set(ALWAYS)
    for path in source_files(dirs):
        with open(path, encoding="utf-8") as f:
            text = f.read()
        if path.endswith(".json"):
            # Read back as the game will, so that a \\uXXXX escape counts as its character.
            try:
                text = "".join(strings(json.loads(text)))
            except ValueError as e:
                sys.exit(f"{path}: {e}")
        chars.update(c for c in text if ord(c) > 0x9F)
    return chars


def main():
    ap = argparse.ArgumentParser(description="The characters the game's texts use.")
    ap.add_argument("dirs", nargs="*", help="folders to read (default: assets/ and src/)")
    ap.add_argument("-o", "--output", help="write here instead of standard output")
    a = ap.parse_args()
    chars = collect(a.dirs or [os.path.join(ROOT, "assets"), os.path.join(ROOT, "src")])
    line = "".join(sorted(chars)) + "\n"
    if not a.output:
        sys.stdout.write(line)
        return
    # Left untouched when unchanged, so that an edit elsewhere in a source does not redo the fonts.
    if os.path.exists(a.output) and open(a.output, encoding="utf-8").read() == line:
        return
    with open(a.output, "w", encoding="utf-8") as f:
        f.write(line)


if __name__ == "__main__":
    main()
