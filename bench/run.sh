#!/usr/bin/env bash
# bench/run.sh: builds the game (release, as ./run does) and the rigs beside it in
# build/bench/, measures the floor, the peer (when godot3 is installed) and the game in one
# Xvfb, and prints the summary table (figures and their ratios to the floor). The detailed
# tables and the raw data stay in $BENCH_OUT. About 12 minutes. Not part of ./test.
#
#   bench/run.sh                      # everything
#   BENCH_ROUNDS=1 BENCH_RUNS=3 bench/run.sh   # quicker, noisier
#   bench/run.sh --web                # the browser bench instead (bench/web/bench.mjs)
#
# Env: BENCH_OUT (default /tmp/firtree-bench), BENCH_RUNS (start-up runs, 5), BENCH_ROUNDS (CPU
# windows, 2), BENCH_ONLY (sections: startup windows latency sizes walk), GAME (a built
# firtree to measure instead of this tree's), RIGS (where the rigs are built, build/bench).
# --web: SITE (a built site to measure instead of this tree's build-web/site), the rest as
# bench/web/bench.mjs says.
set -euo pipefail
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
ROOT="$(dirname "$HERE")"

if [ "${1:-}" = --web ]; then
  shift
  if [ -z "${SITE:-}" ]; then
    (cd "$ROOT" && source tools/setup.sh && firtree_web_setup >/dev/null && web/build.sh >/dev/null)
    SITE="$ROOT/build-web/site"
  fi
  [ -d "$HERE/web/node_modules/lighthouse" ] || (cd "$HERE/web" && npm ci --no-audit --no-fund --loglevel=error)
  exec node "$HERE/web/bench.mjs" --site "$SITE" "$@"
fi
PACKAGES=(xvfb xauth x11-utils imagemagick hyperfine libxtst-dev)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "The bench needs: sudo apt-get install -y ${missing[*]} (and godot3 for the peer)" >&2
  exit 1
fi

if [ -z "${GAME:-}" ]; then
  (cd "$ROOT" && source tools/setup.sh && firtree_setup >/dev/null)
  GAME="$ROOT/build/firtree"
fi
RIGS="${RIGS:-$ROOT/build/bench}"
mkdir -p "$RIGS"
sdl="$(pkg-config --cflags --libs sdl2 SDL2_image SDL2_ttf)"
# shellcheck disable=SC2086
g++ -O2 -std=c++17 -o "$RIGS/baseline" "$HERE/baseline-sdl/baseline.cpp" $sdl -s
cc -O2 -shared -fPIC -o "$RIGS/present_shim.so" "$HERE/shim/present_shim.c" -ldl
cc -O2 -o "$RIGS/clicker" "$HERE/shim/clicker.c" -lX11 -lXtst

OUT=${BENCH_OUT:-/tmp/firtree-bench}
GAME="$GAME" RIGS="$RIGS" BENCH_OUT="$OUT" BENCH_RUNS="${BENCH_RUNS:-5}" BENCH_ROUNDS="${BENCH_ROUNDS:-2}" \
  "$HERE/measure.sh" 2>"$OUT.log" || { echo "the measuring failed: see $OUT.log" >&2; exit 1; }
python3 "$HERE/analyse.py" "$OUT" >"$OUT/report.md"
python3 "$HERE/analyse.py" "$OUT" --summary
echo
echo "details: $OUT/report.md"
