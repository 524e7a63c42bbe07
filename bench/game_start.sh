#!/bin/bash
# Process start to the first frame of a level-5 game on a demo picture, with no player's
# choice in between: the demo's manifest with Dragonfly alone (over 200 pieces, level 5)
# and without its start-up page, packed with the build's pieceworks and played with
# `jigsaw PROJECT` under a virtual X server. Each run polls every 10 ms until the lower
# board is drawn (wallpaper and pieces, near row 900; the screen is black before)
# and prints that time and the game's peak memory once it has settled.
#
#   bench/game_start.sh [BUILD_DIR] [RUNS]      e.g. bench/game_start.sh build 5
set -u
BUILD=$(readlink -f "${1:-build}")
RUNS=${2:-5}
SOURCE=$(readlink -f "$(dirname "$0")/..")

if [ -z "${GAME_START_INNER:-}" ]; then
  for tool in xvfb-run jq; do
    command -v $tool >/dev/null || { echo "$tool is needed" >&2; exit 2; }
  done
  [ -x "$BUILD/jigsaw" ] && [ -x "$BUILD/pieceworks" ] || { echo "no jigsaw and pieceworks in $BUILD" >&2; exit 2; }
  # The server keeps its screen in a file, so the first frame can be seen in it.
  FRAMES=$(mktemp -d /tmp/game_start_screen.XXXXXX)
  GAME_START_INNER=1 GAME_START_SCREEN=$FRAMES/Xvfb_screen0 \
    xvfb-run -a -s "-screen 0 1280x1024x24 -fbdir $FRAMES" "$0" "$BUILD" "$RUNS"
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
for run in $(seq 1 "$RUNS"); do
  STARTED=$(now_ms)
  "$BUILD/jigsaw" "$WORK/dragonfly.pzprj" >"$WORK/log" 2>&1 &
  PID=$!
  SHOWN=""
  for _ in $(seq 1 1000); do
    # 4 KB of the screen file near row 900: the board, below where a splash shows.
    if dd if="$GAME_START_SCREEN" bs=4096 skip=1125 count=1 2>/dev/null | tr -d '\0' | grep -q .; then
      SHOWN=$(now_ms); break
    fi
    sleep 0.01
  done
  # The game has settled when its resident size stays put for two seconds.
  wait_settled "$PID" 2
  peak=$(proc_status "$PID" VmHWM)
  if [ -n "$SHOWN" ]; then shown="$((SHOWN - STARTED)) ms to the first frame"; else shown="no frame"; fi
  echo "run $run: $shown, VmHWM ${peak:-?} kB"
  kill "$PID" 2>/dev/null; sleep 0.5; kill -9 "$PID" 2>/dev/null; wait "$PID" 2>/dev/null
done
