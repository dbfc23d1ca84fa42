#!/bin/sh
# A hang-up, quit or terminate signal to the windowed game, and the loss of its X display
# (when Xvfb is there), run its quit steps: the inventory's quit save is the only writer of
# "jpn".
# usage: window_signals.sh FIRTREE ASSETS
set -u
bin=$1 assets=$2
export SDL_AUDIODRIVER=dummy
status=0
# quits WHAT HOW: starts the game, waits for its first save, ends it by HOW (a signal name,
# or "display" to stop the X server), then looks for the quit save.
quits() {
  dir=$(mktemp -d)
  "$bin" window --assets "$assets" --scene GameScene --save-dir "$dir" >"$dir/log" 2>&1 &
  pid=$!
  n=0
  while [ ! -s "$dir/store.json" ] && [ $n -lt 100 ]; do sleep 0.1; n=$((n + 1)); done
  if [ "$2" = display ]; then kill "$xvfb"; else kill -s "$2" $pid; fi
  wait $pid
  rc=$?
  if grep -q '"jpn"' "$dir/store.json" 2>/dev/null; then
    echo "$1: quit save written (exit $rc)"
  else
    echo "$1: no quit save (exit $rc)"
    cat "$dir/log"
    status=1
  fi
  rm -rf "$dir"
}
for sig in HUP QUIT TERM; do SDL_VIDEODRIVER=dummy quits "SIG$sig" "$sig"; done
if command -v Xvfb >/dev/null; then
  fd=$(mktemp)
  Xvfb -displayfd 1 -screen 0 540x960x24 >"$fd" 2>/dev/null &
  xvfb=$!
  n=0
  while [ ! -s "$fd" ] && [ $n -lt 100 ]; do sleep 0.1; n=$((n + 1)); done
  DISPLAY=:$(head -n1 "$fd") SDL_VIDEODRIVER=x11 quits "lost display" display
  rm -f "$fd"
else
  echo "lost display: not tried (no Xvfb)"
fi
exit $status
