#!/bin/sh
# SIGKILL before and after every store system call of a short game (launch, two moves,
# quit): after each, the store is the last save whose rename returned, never torn, and the
# backup beside it is the save before (or the same).
# usage: store_kills.sh FIRTREE STORESHIM ASSETS
set -u
bin=$1 shim=$2 assets=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/game.play" <<'P'
launch GameScene
frames 1
goto room2
frames 1
goto room3
frames 1
P
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ASAN_OPTIONS=verify_asan_link_order=0
run() {  # run DIR [VAR=VALUE...]: the game under the shim on DIR/save
  d=$1
  shift
  mkdir -p "$d/save" "$d/gens"
  env LD_PRELOAD="$shim" SHIM_DIR="$d/save" SHIM_LOG="$d/log" SHIM_GENS="$d/gens" "$@" \
    "$bin" play "$work/game.play" --assets "$assets" --save-dir "$d/save" >/dev/null 2>&1
}
run "$work/clean"
calls=$(grep -vc '^R ' "$work/clean/log")
[ "$calls" -gt 20 ] || { echo "only $calls store calls counted"; exit 1; }
fail=0 kills=0
n=1
while [ $n -le "$calls" ]; do
  for after in "" 1; do
    d="$work/k$n$after"
    run "$d" SHIM_KILL_AT=$n ${after:+SHIM_KILL_AFTER=1}
    kills=$((kills + 1))
    k=$(grep -c '^R ' "$d/log")
    why=""
    if [ "$k" -ge 1 ]; then
      cmp -s "$d/save/store.json" "$work/clean/gens/gen-$k" || why="store is not save $k"
      if [ -z "$why" ] && [ "$k" -ge 2 ]; then
        cmp -s "$d/save/store.json.bak" "$work/clean/gens/gen-$((k - 1))" ||
          cmp -s "$d/save/store.json.bak" "$work/clean/gens/gen-$k" || why="backup missing or not save $((k - 1))"
      fi
    elif [ -e "$d/save/store.json" ]; then
      why="a store before any save returned"
    fi
    if [ -n "$why" ]; then
      echo "kill at call $n ($(grep -v '^R ' "$d/log" | sed -n "${n}p"))${after:+ after it}: $why"
      fail=$((fail + 1))
    fi
    rm -rf "$d"
  done
  n=$((n + 1))
done
echo "$kills kills at $calls store calls, $fail losses"
[ $fail -eq 0 ]
