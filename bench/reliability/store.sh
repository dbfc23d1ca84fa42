#!/bin/bash
# The save store campaigns: SIGKILL at every store system call of a walkthrough and at
# random moments of it, injected failures of each store call (ENOSPC, EIO, EACCES), hostile
# save folders. Needs a built tree (cmake --build --preset default), gcc and python3; run as
# root for the tmpfs cases. STORE_RANDOM_KILLS (10000) and JOBS (all cores) size it.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
export STORE_OUT=${RELIABILITY_OUT:-/tmp/firtree-reliability}/store
rm -rf "$STORE_OUT"
mkdir -p "$STORE_OUT"
export STORE_SHIM=$STORE_OUT/storeshim.so
gcc -shared -fPIC -O2 -Wall -Wextra -o "$STORE_SHIM" "$here/storeshim.c" -ldl
echo "== save store (binary: ${FIRTREE_BIN:-$root/build/firtree})"
status=0
python3 "$here/store.py" || status=$?
rm -rf "$STORE_OUT"
exit $status
