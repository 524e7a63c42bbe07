#!/bin/bash
# Process start to the first frame of a level-5 game on a demo picture, with no player's
# choice in between: the demo's manifest with Dragonfly alone (over 200 pieces, level 5)
# and without its start-up page, packed with the build's pieceworks and played with
# `jigsaw PROJECT` under a virtual X server. Each run polls every 10 ms until the lower
# board is drawn (wallpaper and pieces, seven eighths down the screen; the screen is
# black before) and prints that time, the processor time its main thread had used by
# then (less swayed by other work on the machine than the time on the clock) and the
# game's peak memory once it has settled.
# With a RATIO other than 1 the screen is 2560 x 1600 and the game runs at that pixel
# ratio (QT_SCALE_FACTOR), so its surface and pieces are at the screen's device pixels;
# the time is also given as a multiple of one copy of a full frame of that screen.
#
#   bench/game_start.sh [BUILD_DIR] [RUNS] [RATIO]   e.g. bench/game_start.sh build 5 2
set -u
BUILD=$(readlink -f "${1:-build}")
RUNS=${2:-5}
RATIO=${3:-1}
SOURCE=$(readlink -f "$(dirname "$0")/..")
if [ "$RATIO" = 1 ]; then SCREEN_W=1280 SCREEN_H=1024; else SCREEN_W=2560 SCREEN_H=1600; fi

if [ -z "${GAME_START_INNER:-}" ]; then
  for tool in xvfb-run jq; do
    command -v $tool >/dev/null || { echo "$tool is needed" >&2; exit 2; }
  done
  [ -x "$BUILD/jigsaw" ] && [ -x "$BUILD/pieceworks" ] || { echo "no jigsaw and pieceworks in $BUILD" >&2; exit 2; }
  # The server keeps its screen in a file, so the first frame can be seen in it.
  FRAMES=$(mktemp -d /tmp/game_start_screen.XXXXXX)
  GAME_START_INNER=1 GAME_START_SCREEN=$FRAMES/Xvfb_screen0 \
    xvfb-run -a -s "-screen 0 ${SCREEN_W}x${SCREEN_H}x24 -fbdir $FRAMES" "$0" "$BUILD" "$RUNS" "$RATIO"
  status=$?
  rm -rf "$FRAMES"
  exit $status
fi

WORK=$(mktemp -d /tmp/game_start.XXXXXX)
trap 'rm -rf "$WORK"' EXIT
# The manifest names its animations and pages relative to its own folder.
ln -s "$SOURCE/data/demo/animation" "$WORK/animation"
ln -s "$SOURCE/data/demo/quellmora-pages" "$WORK/quellmora-pages"
jq 'del(.start_actions) | .pictures |= map(select(.name == "Dragonfly"))' \
  "$SOURCE/data/demo/manifest.json" >"$WORK/manifest.json"
"$BUILD/pieceworks" pack "$WORK/manifest.json" -o "$WORK/dragonfly.pzprj" \
  --templates "$BUILD/all.pzkt" --pages "$WORK/out" >/dev/null || exit 1

. "$SOURCE/bench/process_memory.sh"
now_ms() { date +%s%3N; }
# 4 KB of the screen file seven eighths down: the board, below where a splash shows.
SKIP=$((SCREEN_H * 7 / 8 * SCREEN_W * 4 / 4096))
# One copy of a full frame of the screen, microseconds (the best of 20 runs of a 4-byte
# pixel copy), to tell the time as a multiple of it.
COPY_US=$(python3 -c "
import time
n = $SCREEN_W * $SCREEN_H * 4
a = bytearray(n); best = 1e9
for _ in range(20):
    t = time.perf_counter(); b = bytes(a); best = min(best, time.perf_counter() - t)
print(round(best * 1e6))" 2>/dev/null)
echo "screen ${SCREEN_W}x${SCREEN_H}, pixel ratio $RATIO; one full-frame copy: ${COPY_US:-?} us"
for run in $(seq 1 "$RUNS"); do
  # A state folder of its own: no game left by the run before is offered to resume.
  export XDG_STATE_HOME="$WORK/state$run"
  STARTED=$(now_ms)
  if [ "$RATIO" = 1 ]; then
    "$BUILD/jigsaw" "$WORK/dragonfly.pzprj" >"$WORK/log" 2>&1 &
  else
    QT_SCALE_FACTOR=$RATIO "$BUILD/jigsaw" "$WORK/dragonfly.pzprj" >"$WORK/log" 2>&1 &
  fi
  PID=$!
  SHOWN="" CPU_NS=""
  for _ in $(seq 1 1000); do
    if dd if="$GAME_START_SCREEN" bs=4096 skip=$SKIP count=1 2>/dev/null | tr -d '\0' | grep -q .; then
      SHOWN=$(now_ms)
      # Nanoseconds on a processor of the main thread (the first of its schedstat).
      CPU_NS=$(cut -d' ' -f1 "/proc/$PID/schedstat" 2>/dev/null)
      break
    fi
    sleep 0.01
  done
  # The game has settled when its resident size stays put for two seconds.
  wait_settled "$PID" 2
  peak=$(proc_status "$PID" VmHWM)
  if [ -n "$SHOWN" ]; then
    shown="$((SHOWN - STARTED)) ms to the first frame"
    [ -n "$COPY_US" ] && shown="$shown ($(( (SHOWN - STARTED) * 1000 / COPY_US )) full-frame copies)"
    if [ -n "${CPU_NS:-}" ]; then
      shown="$shown, main thread $((CPU_NS / 1000000)) ms on a processor"
      [ -n "$COPY_US" ] && shown="$shown ($((CPU_NS / 1000 / COPY_US)) copies)"
    fi
  else
    shown="no frame"
  fi
  echo "run $run: $shown, VmHWM ${peak:-?} kB"
  kill "$PID" 2>/dev/null; sleep 0.5; kill -9 "$PID" 2>/dev/null; wait "$PID" 2>/dev/null
done
