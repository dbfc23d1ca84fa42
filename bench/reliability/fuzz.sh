#!/bin/bash
# libFuzzer campaign on the store, the scene loader and the play-script parser, on an
# ASan/UBSan build made with Debian's clang (installed by the project's set-up script).
#   bench/reliability/fuzz.sh [RUNS_PER_TARGET] [WORKERS]     (defaults: 10000000, 4)
# Each target runs WORKERS processes of RUNS/WORKERS counted runs on one working corpus
# seeded from tests/fuzz/corpus; the figures are the runs libFuzzer itself reports.
set -euo pipefail
cd "$(dirname "$0")/../.."
RUNS=${1:-10000000}
WORKERS=${2:-4}
source tools/setup.sh
missing=$(firtree_missing_packages clang)
if [ -n "$missing" ]; then firtree_setup clang; fi

BUILD=build-fuzz
cmake --preset fuzz >/dev/null
cmake --build "$BUILD" -j "$(nproc)" --target fuzz_store fuzz_scene fuzz_play >/dev/null

OUT=$(mktemp -d /tmp/firtree-fuzz-XXXXXX)
echo "fuzz: $RUNS runs per target, $WORKERS workers each; logs and findings in $OUT"
# One target: WORKERS processes on a shared working corpus; prints its figures.
campaign() {
  local target=$1 work="$OUT/$1" start runs=0 n reports
  mkdir -p "$work/corpus" "$work/findings"
  cp tests/fuzz/corpus/"$target"/* "$work/corpus/"
  start=$(date +%s)
  for w in $(seq 1 "$WORKERS"); do
    "$BUILD/tests/fuzz_$target" -runs=$((RUNS / WORKERS)) -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$work/findings/" "$work/corpus" >"$work/worker$w.log" 2>&1 &
  done
  wait
  for w in $(seq 1 "$WORKERS"); do
    n=$(sed -n 's/^stat::number_of_executed_units: *\([0-9]*\).*/\1/p' "$work/worker$w.log" | tail -1)
    runs=$((runs + ${n:-0}))
  done
  reports=$(find "$work/findings" -type f | wc -l)
  echo "fuzz_$target: $runs runs in $(( $(date +%s) - start )) s, $reports reports (crash, leak, timeout)," \
    "corpus $(ls "$work/corpus" | wc -l) inputs" | tee "$work/figures"
}

# The three targets side by side.
for target in store scene play; do campaign "$target" & done
wait
! grep -q ", [1-9][0-9]* reports" "$OUT"/*/figures
