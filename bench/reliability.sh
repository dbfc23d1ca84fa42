#!/bin/bash
# The reliability campaigns, one after the other: every bench/reliability/*.sh, in name
# order, each printing its own counted figures. Not part of ./test. Builds the default tree
# first; exits non-zero when any campaign found a fault.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
cmake --preset default >/dev/null && cmake --build --preset default -j"$(nproc)" >/dev/null || exit 1
status=0
summary=()
for campaign in "$root"/bench/reliability/*.sh; do
  name=$(basename "$campaign" .sh)
  start=$(date +%s)
  if bash "$campaign"; then result=ok; else result=FAILED; status=1; fi
  summary+=("$name: $result ($(( $(date +%s) - start )) s)")
done
echo "== reliability summary"
printf '  %s\n' "${summary[@]}"
exit $status
