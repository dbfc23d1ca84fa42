#!/bin/bash
# Monkey campaign on the ASan/UBSan build: SEEDS seeds of STEPS steps each, side by side;
# odd seeds start from an empty store, even ones from a point of the walkthrough.
#   bench/reliability/monkey.sh [STEPS] [SEEDS] [FIRST_SEED]     (defaults: 1000000, 10, 1)
# A sanitizer report aborts its run (counted as a crash); a violation leaves its
# reproducing play script beside the logs. The figures count the steps that held.
set -euo pipefail
cd "$(dirname "$0")/../.."
STEPS=${1:-1000000}
SEEDS=${2:-10}
FIRST=${3:-1}
source tools/setup.sh
firtree_missing=$(firtree_missing_packages)
if [ -n "$firtree_missing" ]; then firtree_setup; fi
# The asan preset's sanitizers, optimised: a Debug build runs the steps several times slower.
BUILD=build-asan-opt
cmake --preset asan-opt >/dev/null
cmake --build "$BUILD" -j "$(nproc)" --target firtree assets >/dev/null

OUT=$(mktemp -d /tmp/firtree-monkey-XXXXXX)
echo "monkey: $SEEDS seeds x $STEPS steps on $BUILD (ASan/UBSan, -O2); logs in $OUT"
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export ASAN_OPTIONS=abort_on_error=1
# Saves sync to disk; a memory file system keeps the campaign about the game.
export TMPDIR=/dev/shm
start=$(date +%s)
for seed in $(seq "$FIRST" $((FIRST + SEEDS - 1))); do
  prefix=()
  [ $((seed % 2)) -eq 0 ] && prefix=(--prefix tests/play/walkthrough.play)
  "$BUILD/firtree" monkey --seed "$seed" --steps "$STEPS" --every 10000 --assets "$BUILD/assets" \
    "${prefix[@]}" --out "$OUT/monkey-$seed.play" >"$OUT/seed$seed.log" 2>&1 &
done
wait || true
steps=0 violations=0 crashes=0
for seed in $(seq "$FIRST" $((FIRST + SEEDS - 1))); do
  log="$OUT/seed$seed.log"
  if grep -q ", 0 violations$" "$log"; then
    held=$STEPS
  else
    held=$(sed -n 's/.*, \([0-9]*\) steps held$/\1/p' "$log" | tail -1)
    if grep -q "^monkey: seed $seed, step [0-9]*: " "$log"; then violations=$((violations + 1)); else crashes=$((crashes + 1)); fi
  fi
  steps=$((steps + ${held:-0}))
  tail -1 "$log"
done
echo "monkey: $steps steps held over $SEEDS seeds in $(( $(date +%s) - start )) s, $crashes crashes or sanitizer reports, $violations violations"
[ $((crashes + violations)) -eq 0 ]
