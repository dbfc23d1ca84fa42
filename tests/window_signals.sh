#!/bin/sh
# A hang-up, quit or terminate signal to the windowed game runs its quit steps: the
# inventory's quit save is the only writer of "jpn".
# usage: window_signals.sh FIRTREE ASSETS
set -u
bin=$1 assets=$2
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
status=0
for sig in HUP QUIT TERM; do
  dir=$(mktemp -d)
  "$bin" window --assets "$assets" --scene GameScene --save-dir "$dir" >"$dir/log" 2>&1 &
  pid=$!
  n=0
  while [ ! -s "$dir/store.json" ] && [ $n -lt 100 ]; do sleep 0.1; n=$((n + 1)); done
  kill -s "$sig" $pid
  wait $pid
  rc=$?
  if grep -q '"jpn"' "$dir/store.json" 2>/dev/null; then
    echo "SIG$sig: quit save written (exit $rc)"
  else
    echo "SIG$sig: no quit save (exit $rc)"
    cat "$dir/log"
    status=1
  fi
  rm -rf "$dir"
done
exit $status
