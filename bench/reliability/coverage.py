#!/usr/bin/env python3
"""Sums the coverage files of monkey runs (firtree monkey --coverage FILE): a thing counts
as reached when any run reached it. Prints the figures and names what no run reached.
    bench/reliability/coverage.py FILE...
"""
import sys

LABELS = {"view": "views", "scene": "scenes", "state": "item states", "fairy": "fairies",
          "flag": "flags", "cutscene": "cut-scenes", "lock": "locks"}


def main(files):
    kinds = {}  # kind -> {name: reached}
    pairs = set()
    for path in files:
        with open(path, encoding="utf-8") as f:
            for line in f:
                kind, rest = line.rstrip("\n").split(" ", 1)
                name, reached = rest.rsplit(" ", 1)
                if kind == "pair":
                    pairs.add(name)
                    continue
                seen = kinds.setdefault(kind, {})
                seen[name] = seen.get(name, False) or reached == "yes"
    figures = [f"{sum(s.values())}/{len(s)} {LABELS.get(k, k)}" for k, s in kinds.items()]
    print(f"coverage over {len(files)} runs: " + ", ".join(figures) +
          f", {len(pairs)} (place, selected item) pairs tapped")
    missed = ["%s %s" % (LABELS.get(k, k), " ".join(sorted(n for n, r in s.items() if not r)))
              for k, s in kinds.items() if not all(s.values())]
    print("never reached: " + ("; ".join(missed) if missed else "nothing"))


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    main(sys.argv[1:])
