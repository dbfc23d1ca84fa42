#!/usr/bin/env bash
# Builds the browser version into build-web/site with Debian's emscripten, from the
# desktop build's assets (build/assets), and prints the download by kind. Build settings
# come as CMake's, and stay for later builds: web/build.sh -DFIRTREE_ADS=h5 (README).
set -euo pipefail
for a in "$@"; do
  [[ $a == -D* ]] || { echo "usage: web/build.sh [-DSETTING=VALUE]..." >&2; exit 2; }
done
cd "$(dirname "$0")/.."
out=build-web
mkdir -p "$out"
# emcc needs the acorn module from Debian's node-acorn, and a cache it can write to.
export NODE_PATH=/usr/share/nodejs
export EM_CACHE="$PWD/$out/emcache"
if [ ! -d "$EM_CACHE" ]; then
  cp -r /usr/share/emscripten/cache "$EM_CACHE.tmp"
  mv "$EM_CACHE.tmp" "$EM_CACHE"
fi
# The presets are read only when configuring: a changed one configures again.
if [ ! -f "$out/build.ninja" ] || [ $# -gt 0 ] || [ CMakePresets.json -nt "$out/build.ninja" ]; then
  cmake --preset web "$@" >/dev/null
fi
cmake --build "$out" -j "$(nproc)"
# Debian's python, which has Debian's fonttools.
/usr/bin/python3 web/pack.py --source . --built build/assets --wasm "$out" --out "$out"
