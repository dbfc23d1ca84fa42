#!/bin/bash
# Monkey campaign on the ASan/UBSan build: SEEDS seeds of STEPS steps each, JOBS at a time.
# Each seed runs two kinds: random play (odd seeds from an empty store, even ones from a
# point of the walkthrough) and guided play (from an empty store, following the walkthrough
# at FOLLOW of the steps). KINDS="random guided" picks them. LIMIT (a timeout(1) duration,
# e.g. 30m) stops each run there: it counts the steps it held and what it had reached.
#   bench/reliability/monkey.sh [STEPS] [SEEDS] [FIRST_SEED]     (defaults: 1000000, 10, 1)
# A sanitizer report aborts its run (counted as a crash); a violation leaves its
# reproducing play script beside the logs. The figures count the steps that held; the
# coverage of each kind is summed over its seeds (coverage.py).
set -euo pipefail
cd "$(dirname "$0")/../.."
STEPS=${1:-1000000}
SEEDS=${2:-10}
FIRST=${3:-1}
JOBS=${JOBS:-6}
LIMIT=${LIMIT:-0}
KINDS=${KINDS:-random guided}
FOLLOW=${FOLLOW:-0.05}
source tools/setup.sh
firtree_missing=$(firtree_missing_packages)
if [ -n "$firtree_missing" ]; then firtree_setup; fi
# The asan preset's sanitizers, optimised: a Debug build runs the steps several times slower.
BUILD=build-asan-opt
cmake --preset asan-opt >/dev/null
cmake --build "$BUILD" -j "$JOBS" --target firtree assets >/dev/null

OUT=${OUT:-$(mktemp -d /tmp/firtree-monkey-XXXXXX)}
mkdir -p "$OUT"
echo "monkey: $KINDS x $SEEDS seeds x $STEPS steps, $JOBS at a time, on $BUILD (ASan/UBSan, -O2); logs in $OUT"
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export ASAN_OPTIONS=abort_on_error=1
# Saves sync to disk; a memory file system keeps the campaign about the game.
export TMPDIR=/dev/shm
start=$(date +%s)
jobs_list() {
  for kind in $KINDS; do
    for seed in $(seq "$FIRST" $((FIRST + SEEDS - 1))); do echo "$kind $seed"; done
  done
}
run_one() {
  local kind=$1 seed=$2 extra=()
  if [ "$kind" = guided ]; then
    extra=(--guide tests/play/walkthrough.play --follow "$FOLLOW")
  elif [ $((seed % 2)) -eq 0 ]; then
    extra=(--prefix tests/play/walkthrough.play)
  fi
  timeout "$LIMIT" "$BUILD/firtree" monkey --seed "$seed" --steps "$STEPS" --every 10000 --assets "$BUILD/assets" "${extra[@]}" \
    --out "$OUT/$kind-$seed.play" --coverage "$OUT/$kind-$seed.coverage" >"$OUT/$kind-$seed.log" 2>&1 || true
}
export -f run_one
export BUILD STEPS OUT FOLLOW LIMIT
jobs_list | xargs -P "$JOBS" -L 1 bash -c 'run_one $0 $1'
failed=0
for kind in $KINDS; do
  steps=0 violations=0 crashes=0 stopped=0 seeds=0
  for seed in $(seq "$FIRST" $((FIRST + SEEDS - 1))); do
    log="$OUT/$kind-$seed.log"
    seeds=$((seeds + 1))
    if grep -q ", 0 violations$" "$log"; then
      held=$STEPS
    else
      held=$(sed -n 's/.*, \([0-9]*\) steps held$/\1/p' "$log" | tail -1)
      if grep -q "^monkey: seed $seed, step [0-9]*: " "$log"; then
        violations=$((violations + 1))
        grep "^monkey: seed $seed, step" "$log"
      elif [ "$(tail -1 "$log")" = "monkey: seed $seed, ${held:-0} steps held" ] && [ "$LIMIT" != 0 ]; then
        stopped=$((stopped + 1))
      else
        crashes=$((crashes + 1))
        tail -3 "$log"
      fi
    fi
    steps=$((steps + ${held:-0}))
  done
  echo "monkey ($kind): $steps steps held over $seeds seeds ($stopped stopped at $LIMIT), $crashes crashes or sanitizer reports, $violations violations"
  python3 bench/reliability/coverage.py "$OUT"/"$kind"-*.coverage
  failed=$((failed + crashes + violations))
done
echo "monkey: $(( $(date +%s) - start )) s"
[ "$failed" -eq 0 ]
