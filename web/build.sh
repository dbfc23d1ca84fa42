#!/usr/bin/env bash
# Builds the browser version into build-web/site with Debian's emscripten, from the
# desktop build's assets (build/assets), and prints the download by kind.
set -euo pipefail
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
if [ ! -f "$out/build.ninja" ]; then
  cmake --preset web >/dev/null
fi
cmake --build "$out" -j "$(nproc)"
# Debian's python, which has Debian's fonttools.
/usr/bin/python3 web/pack.py --source . --built build/assets --wasm "$out" --out "$out"
