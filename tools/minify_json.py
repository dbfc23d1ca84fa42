#!/usr/bin/env python3
"""tools/minify_json.py IN OUT: the scene file IN written to OUT without the spaces and line
breaks that only people read (the built assets are a third smaller for it)."""
import json
import sys


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: minify_json.py IN OUT")
    src, out = sys.argv[1], sys.argv[2]
    try:
        with open(src, encoding="utf-8") as f:
            data = json.load(f)
    except ValueError as e:
        sys.exit(f"{src}: {e}")
    with open(out, "w", encoding="utf-8") as f:
        json.dump(data, f, ensure_ascii=False, separators=(",", ":"))


if __name__ == "__main__":
    main()
