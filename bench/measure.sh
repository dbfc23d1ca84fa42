#!/usr/bin/env bash
# bench/measure.sh: the raw figures of three programs under one Xvfb: baseline-sdl (the
# floor), peer-godot (the Godot 3 peer, when godot3 is installed) and the game
# (`firtree window`). Every program runs under present_shim.so (LD_PRELOAD), which logs each
# present (SDL_RenderPresent or glXSwapBuffers) with CLOCK_MONOTONIC/CLOCK_REALTIME stamps
# and can _exit after a present. Raw data only: analyse.py turns $OUT into the tables.
# bench/run.sh builds the rigs and runs both.
#
# Env: GAME=path/to/build/firtree (required)  RIGS=folder of baseline, present_shim.so, clicker
#      BENCH_OUT=${TMPDIR:-/tmp}/perf-out  BENCH_RUNS=7 (start-up runs)
#      BENCH_ROUNDS=3 (rounds of the CPU windows)  BENCH_WINDOW=30  BENCH_CLICKS=40
#      BENCH_ONLY="startup windows latency sizes walk" (the sections to run)
set -uo pipefail

HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
OUT=${BENCH_OUT:-/tmp/perf-out}
RUNS=${BENCH_RUNS:-7}
ROUNDS=${BENCH_ROUNDS:-3}
WINDOW=${BENCH_WINDOW:-30}
CLICKS=${BENCH_CLICKS:-40}
GAME=${GAME:?set GAME to a built firtree binary}
RIGS=${RIGS:?set RIGS to the folder of the built rigs}
SHIM="$RIGS/present_shim.so"
CLICKER="$RIGS/clicker"
SDL_BIN="$RIGS/baseline"
PROJ="$HERE/peer-godot"
WALK="$HERE/../tests/play/walkthrough.play"
# The peer is optional: without godot3 its runs are skipped.
peer() { command -v godot3 >/dev/null; }

if [[ -z "${BENCH_IN_XVFB:-}" ]]; then
  for t in xvfb-run hyperfine python3 xwininfo import; do command -v "$t" >/dev/null || { echo "missing $t" >&2; exit 1; }; done
  [[ -x $SDL_BIN && -x $SHIM && -x $CLICKER ]] || { echo "build the rigs first (bench/run.sh)" >&2; exit 1; }
  rm -rf "$OUT" && mkdir -p "$OUT"
  export BENCH_IN_XVFB=1
  exec timeout --signal=TERM --kill-after=10 2400 \
    xvfb-run -a -s "-screen 0 1080x1920x24" "$HERE/measure.sh" "$@"
fi

export XDG_DATA_HOME="$OUT/xdg/data" XDG_CONFIG_HOME="$OUT/xdg/config" XDG_CACHE_HOME="$OUT/xdg/cache"
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$OUT/plog"
XVFB_PID=$(pgrep -n -x Xvfb -P "$PPID" || true)
RAW="$OUT/raw.tsv"   # one fact a line: section<TAB>program<TAB>key<TAB>value...
: >"$RAW"
log() { printf '%s %s\n' "$(date +%T)" "$*" >&2; }
rec() { local IFS=$'\t'; printf '%s\n' "$*" >>"$RAW"; }

run_ns()  { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{s += $1} END {printf "%.0f", s}'; }
ticks()   { [[ -r /proc/$1/stat ]] && sed 's/^.*) //' "/proc/$1/stat" | awk '{print $12 + $13}' || echo 0; }
ctxsw()   { cat /proc/"$1"/task/*/status 2>/dev/null | awk '/ctxt_switches/ {s += $2} END {printf "%.0f", s}'; }
kb()      { awk -v k="$2" '$1 == k":" {print $2}' "/proc/$1/${3:-status}" 2>/dev/null; }
nthreads(){ ls /proc/"$1"/task 2>/dev/null | wc -l; }
now_us()  { local t=$EPOCHREALTIME; echo "${t/./}"; }
stop_pid() {
  local pid=$1 i
  kill -TERM "$pid" 2>/dev/null
  for i in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
}

# Program command lines. $1 = extra flags for baseline/godot (after --), the game takes a scene.
b_cmd() { echo "$SDL_BIN --png $HERE/assets/sprite.png $*"; }
g_cmd() { echo "godot3 --path $PROJ -- $*"; }
f_cmd() { echo "$GAME window --lang en --save-dir $1 ${2:+--scene $2}"; }

# ------------------------------------------------------------------ (a) start-up
# one stamped run: prog tag plog env... -- cmd ; records t0/t1 (exec and reap, realtime us) and
# the program's own stamp if it prints one.
one_run() {
  local prog=$1 tag=$2 plog=$3; shift 3
  local envs=() ; while [[ $1 != -- ]]; do envs+=("$1"); shift; done; shift
  local t0 t1 out
  t0=$(now_us)
  out=$(timeout 40 env "${envs[@]}" PRESENT_LOG="$plog" LD_PRELOAD="$SHIM" "$@" 2>/dev/null)
  t1=$(now_us)
  local st; st=$(grep -o 'first_frame_epoch_ms=[0-9.]*' <<<"$out" | cut -d= -f2)
  rec start "$prog" "$tag" "$t0" "$t1" "${st:-}" "$plog"
}

startup() {
  local k save
  log "start-up: first launches (empty Mesa cache / Godot user dir)"
  for p in b g f ft; do
    [[ $p == g ]] && ! peer && continue
    rm -rf "${XDG_CACHE_HOME:?}"/* "${XDG_DATA_HOME:?}"/* "$OUT/save-start"
    case $p in
      b)  one_run baseline-sdl first "$OUT/plog/start-b-first.log" -- $(b_cmd --exit-after-first-frame --stamp) ;;
      g)  one_run peer-godot first "$OUT/plog/start-g-first.log" -- $(g_cmd --exit-after-first-frame --stamp) ;;
      f)  one_run game first "$OUT/plog/start-f-first.log" PRESENT_EXIT_AFTER=1 -- $(f_cmd "$OUT/save-start") ;;
      ft) one_run game-title first "$OUT/plog/start-ft-first.log" PRESENT_EXIT_AFTER_IMG=frontend/title PRESENT_EXIT_UNCOVERED=1 -- $(f_cmd "$OUT/save-start") ;;
    esac
  done
  log "start-up: $RUNS runs each after one warm-up, interleaved"
  for k in $(seq 0 "$RUNS"); do
    local tag=$([[ $k == 0 ]] && echo warm || echo "run$k")
    # rotate the order each run, and let Xvfb settle 0.5 s after each program (Godot's
    # tear-down in particular), so that no program always follows the same one
    local order=(b bx g f ft) i
    for i in $(seq 0 4); do
      local p=${order[$(( (i + k) % 5 ))]}
      [[ $p == g ]] && ! peer && continue
      rm -rf "$OUT/save-start"
      case $p in
        b)  one_run baseline-sdl "$tag" "$OUT/plog/start-b-$k.log" -- $(b_cmd --exit-after-first-frame --stamp) ;;
        bx) one_run baseline-sdl "shimexit-$tag" "$OUT/plog/start-bx-$k.log" PRESENT_EXIT_AFTER=1 -- $(b_cmd --stamp) ;;
        g)  one_run peer-godot "$tag" "$OUT/plog/start-g-$k.log" -- $(g_cmd --exit-after-first-frame --stamp) ;;
        f)  one_run game "$tag" "$OUT/plog/start-f-$k.log" PRESENT_EXIT_AFTER=1 -- $(f_cmd "$OUT/save-start") ;;
        ft) one_run game-title "$tag" "$OUT/plog/start-ft-$k.log" PRESENT_EXIT_AFTER_IMG=frontend/title PRESENT_EXIT_UNCOVERED=1 -- $(f_cmd "$OUT/save-start") ;;
      esac
      sleep 0.5
    done
  done
  log "start-up: hyperfine (wall of a start-and-exit run)"
  rm -rf "$OUT/save-hf"
  local godot=(); peer && godot=(-n peer-godot "timeout 30 $(g_cmd --exit-after-first-frame)")
  hyperfine -N --warmup 1 --runs "$RUNS" --export-json "$OUT/startup.json" \
    -n baseline-sdl "timeout 30 $(b_cmd --exit-after-first-frame)" \
    -n baseline-sdl-shimexit "timeout 30 env PRESENT_EXIT_AFTER=1 LD_PRELOAD=$SHIM $(b_cmd)" \
    "${godot[@]}" \
    -n game-shimexit "timeout 30 env PRESENT_EXIT_AFTER=1 LD_PRELOAD=$SHIM $(f_cmd "$OUT/save-hf")" \
    >"$OUT/startup-hyperfine.txt" 2>&1 || log "hyperfine failed"
}

# ------------------------------------------------------------------ (b)(c) CPU windows
# window prog scenario round settle secs env... -- cmd...
window() {
  local prog=$1 scen=$2 round=$3 settle=$4 secs=$5; shift 5
  local envs=() ; while [[ $1 != -- ]]; do envs+=("$1"); shift; done; shift
  local plog="$OUT/plog/win-$prog-$scen-$round.log"
  local t_launch; t_launch=$(now_us)
  env "${envs[@]}" PRESENT_LOG="$plog" LD_PRELOAD="$SHIM" "$@" >"$OUT/win-$prog-$scen-$round.out" 2>&1 &
  local pid=$!
  sleep "$settle"
  if ! kill -0 "$pid" 2>/dev/null; then log "$prog $scen: exited early"; rec win "$prog" "$scen" "$round" error; return; fi
  local s0 n0 t0 c0 x0 s1 n1 t1 c1 x1
  s0=$(now_us); n0=$(run_ns "$pid"); t0=$(ticks "$pid"); c0=$(ctxsw "$pid"); x0=$(ticks "$XVFB_PID")
  sleep "$secs"
  s1=$(now_us); n1=$(run_ns "$pid"); t1=$(ticks "$pid"); c1=$(ctxsw "$pid"); x1=$(ticks "$XVFB_PID")
  local hwm pss anon thr mapped
  hwm=$(kb "$pid" VmHWM); pss=$(kb "$pid" Pss smaps_rollup); anon=$(kb "$pid" RssAnon); thr=$(nthreads "$pid")
  mapped=$(awk '$6 ~ /^\// {print $6}' "/proc/$pid/maps" 2>/dev/null | sort -u | xargs -r stat -Lc %s 2>/dev/null | awk '{s += $1} END {printf "%.0f", s}')
  [[ $round == 1 ]] && awk '$6 ~ /^\// {print $6}' "/proc/$pid/maps" 2>/dev/null | sort -u >"$OUT/maps-$prog-$scen.txt"
  if [[ $round == 1 ]] && command -v import >/dev/null; then import -window root "$OUT/shot-$prog-$scen.png" 2>/dev/null; fi
  stop_pid "$pid"
  rec win "$prog" "$scen" "$round" "$t_launch" "$s0" "$s1" "$((n1 - n0))" "$((t1 - t0))" "$((c1 - c0))" "$((x1 - x0))" \
    "${hwm:-0}" "${pss:-0}" "${anon:-0}" "$thr" "${mapped:-0}" "$plog"
  log "$prog $scen r$round: $(awk -v d=$((n1 - n0)) -v s="$secs" 'BEGIN {printf "%.2f%% of a core", 100 * d / 1e9 / s}'), VmHWM ${hwm:-?} kB"
}

windows() {
  local r frames=$(( (WINDOW + 20) * 10 ))
  for r in $(seq 1 "$ROUNDS"); do
    log "CPU windows, round $r of $ROUNDS"
    window baseline-sdl idle "$r" 3 "$WINDOW" -- $(b_cmd "--frames=$frames")
    peer && window peer-godot idle "$r" 3 "$WINDOW" -- $(g_cmd "--frames=$frames")
    rm -rf "$OUT/save-w"; window game title "$r" 7 "$WINDOW" -- $(f_cmd "$OUT/save-w")
    rm -rf "$OUT/save-w"; window game room "$r" 3 "$WINDOW" -- $(f_cmd "$OUT/save-w" GameScene)
    window baseline-sdl anim "$r" 3 "$WINDOW" -- $(b_cmd "--frames=$frames" --animate)
    peer && window peer-godot anim "$r" 3 "$WINDOW" -- $(g_cmd "--frames=$frames" --animate)
    # The ending cut-scene: 9.5 s of 69 animated tracks, then EndScene. Window 1.5 s .. 9.0 s.
    rm -rf "$OUT/save-w"; window game endanim "$r" 1.5 7.5 -- $(f_cmd "$OUT/save-w" EndAnimation)
    # The splash: first present ~0.35 s, fade in to ~1.4 s, hold, fade out to ~4.4 s. Window 0.6 .. 4.2 s.
    rm -rf "$OUT/save-w"; window game splash "$r" 0.6 3.6 -- $(f_cmd "$OUT/save-w")
  done
  log "room idle with an audio device (SDL's dummy audio driver as the stand-in), 1 round"
  rm -rf "$OUT/save-w"; window game room-audio 1 3 "$WINDOW" SDL_AUDIODRIVER=dummy -- $(f_cmd "$OUT/save-w" GameScene)
}

# ------------------------------------------------------------------ (d) click -> present
winpos() {  # name substring -> "x y w h" of the first matching top-level window
  local id; id=$(xwininfo -root -tree 2>/dev/null | grep -F "$1" | head -1 | awk '{print $1}')
  [[ -z $id ]] && return 1
  xwininfo -id "$id" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF} /Width:/ {w=$NF} /Height:/ {h=$NF} END {print x, y, w, h}'
}
clicks() {  # prog settle winname env... -- cmd...   (click points computed from the window)
  local prog=$1 settle=$2 wname=$3; shift 3
  local envs=() ; while [[ $1 != -- ]]; do envs+=("$1"); shift; done; shift
  local plog="$OUT/plog/click-$prog.log"
  env "${envs[@]}" PRESENT_LOG="$plog" LD_PRELOAD="$SHIM" "$@" >"$OUT/click-$prog.out" 2>&1 &
  local pid=$!
  sleep "$settle"
  local x y w h pts
  read -r x y w h < <(winpos "$wname") || { log "$prog: no window"; stop_pid "$pid"; return; }
  if [[ $prog == game ]]; then
    # the rooms' right arrow (ARROW, canvas pixels): round the four rooms, so the first three
    # clicks are first visits (rooms 2, 3, 4) and the rest repeat visits. The canvas is fitted
    # as the game fits it: 1080 wide and room for 2160 high, centred across the window.
    pts=$(awk -v x="$x" -v y="$y" -v w="$w" -v h="$h" -v ax="${ARROW% *}" -v ay="${ARROW#* }" \
      'BEGIN {s = w / 1080 < h / 2160 ? w / 1080 : h / 2160; printf "%d %d", x + (w - 1080 * s) / 2 + ax * s, y + ay * s}')
  else
    pts="$((x + w / 2)) $((y + h / 2))"
  fi
  log "clicks: $prog window $x,$y ${w}x$h points $pts"
  local n0 s0 n1 s1
  n0=$(run_ns "$pid"); s0=$(now_us)
  # a finger's tap: held 40 ms, so that the press and the release are answered apart
  "$CLICKER" "$CLICKS" 400 1200 40 $pts >"$OUT/click-$prog.txt"
  sleep 0.5
  n1=$(run_ns "$pid"); s1=$(now_us)
  [[ $prog == game ]] && import -window root "$OUT/shot-game-after-clicks.png" 2>/dev/null
  stop_pid "$pid"
  rec click "$prog" "$plog" "$OUT/click-$prog.txt" "$((n1 - n0))" "$s0" "$s1"
}
# The canvas point the game's clicks aim at, checked headless first: a moved arrow would
# leave every click on nothing.
ARROW="936 1165"
arrow_ok() {
  printf 'clear store\nlaunch GameScene\nuntil-view room1\ntap-at %s\nexpect view room2\n' "$ARROW" >"$OUT/arrow.play"
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$GAME" play "$OUT/arrow.play" --save-dir "$OUT/save-arrow" >"$OUT/arrow.txt" 2>&1
}
latency() {
  local frames=$(( (CLICKS * 13 / 10 + 15) * 10 ))
  arrow_ok || { log "clicks: canvas $ARROW does not reach room 1's right arrow (see $OUT/arrow.txt)"; return 1; }
  clicks baseline-sdl 3 '"baseline-sdl"' -- $(b_cmd "--frames=$frames")
  peer && clicks peer-godot 4 '"peer-godot' -- $(g_cmd "--frames=$frames" --click-redraw)
  rm -rf "$OUT/save-c"; clicks game 3 'Fir Tree Fairies' -- $(f_cmd "$OUT/save-c" GameScene)
}

# ------------------------------------------------------------------ (f) sizes
closure() { ldd "$1" 2>/dev/null | awk '/=> \// {print $3} /^\s*\/lib/ {print $1}' | xargs -r readlink -f | sort -u; }
sizes() {
  local gbin; gbin=$(readlink -f "$(command -v godot3 || echo /dev/null)")
  strip -o "$OUT/firtree.stripped" "$GAME"
  rec size baseline-sdl bin "$(stat -c %s "$SDL_BIN")"
  rec size game bin "$(stat -c %s "$GAME")"
  rec size game bin_stripped "$(stat -c %s "$OUT/firtree.stripped")"
  peer && rec size peer-godot bin "$(stat -c %s "$gbin")"
  rec size game assets "$(du -sb "$(dirname "$GAME")/assets" | awk '{print $1}')"
  local d; for d in "$(dirname "$GAME")"/assets/*; do rec size game "assets/$(basename "$d")" "$(du -sb "$d" | awk '{print $1}')"; done
  rec size baseline-sdl assets "$(stat -c %s "$HERE/assets/sprite.png")"
  peer && rec size peer-godot assets "$(du -sb --exclude=.import "$PROJ" | awk '{print $1}')"
  peer && rec size peer-godot pkg_kb "$(dpkg-query -W -f='${Installed-Size}' godot3)"
  local p
  for p in baseline-sdl:"$SDL_BIN" game:"$GAME" $(peer && echo peer-godot:"$gbin"); do
    closure "${p#*:}" >"$OUT/ldd-${p%%:*}.txt"
    rec size "${p%%:*}" ldd_n "$(wc -l <"$OUT/ldd-${p%%:*}.txt")"
    rec size "${p%%:*}" ldd_bytes "$(xargs -r stat -Lc %s <"$OUT/ldd-${p%%:*}.txt" | awk '{s += $1} END {printf "%.0f", s}')"
    rec size "${p%%:*}" sdl_bytes "$(grep -E 'libSDL2' "$OUT/ldd-${p%%:*}.txt" | xargs -r stat -Lc %s | awk '{s += $1} END {printf "%.0f", s}')"
  done
}

# ------------------------------------------------------------------ (g) headless walkthrough
walk() {
  log "walkthrough: firtree play, headless"
  hyperfine -N --warmup 1 --runs 5 --export-json "$OUT/walk.json" \
    -n walkthrough "env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy $GAME play $WALK" >"$OUT/walk.txt" 2>&1 || log "walkthrough failed"
}

T0=$(date +%s)
log "measure: DISPLAY=$DISPLAY Xvfb=$XVFB_PID out=$OUT runs=$RUNS rounds=$ROUNDS window=$WINDOW"
rec meta info "$(date -u +%FT%TZ)" "$(nproc)" "$(sdl2-config --version)" "$(godot3 --version 2>/dev/null | head -1)" "$(git -C "$HERE" log --oneline -1 2>/dev/null)"
timeout 30 env PRESENT_LOG="$OUT/plog/info-b.log" LD_PRELOAD="$SHIM" $(b_cmd --exit-after-first-frame --verbose) >"$OUT/info-baseline.log" 2>&1
peer && timeout 30 env PRESENT_LOG="$OUT/plog/info-g.log" LD_PRELOAD="$SHIM" $(g_cmd --exit-after-first-frame --report) >"$OUT/info-godot.log" 2>&1
rm -rf "$OUT/save-i"; timeout 30 env PRESENT_LOG="$OUT/plog/info-f.log" PRESENT_EXIT_AFTER=3 LD_PRELOAD="$SHIM" $(f_cmd "$OUT/save-i") >"$OUT/info-game.log" 2>&1
for section in ${BENCH_ONLY:-startup windows latency sizes walk}; do "$section"; done
rec meta seconds "$(( $(date +%s) - T0 ))"
log "done in $(( $(date +%s) - T0 )) s"
