#!/bin/bash
# Peak memory and preparation time of the largest puzzle in the real game: plays a
# 13-megapixel photo (4224 x 3168) with the built-in defaults under a virtual X server of
# 1920 x 1080, opens the difficulty dialog with the key L, chooses the last entry (the
# largest of the larger puzzles) and prints VmHWM/VmRSS before and after, the time from
# the key that confirms the choice to the end of the progress window (polled every 20 ms:
# reading the photo again, cutting, sprites, shadows, guide and board), the game's CPU
# time over that span, and the proportional set size of the whole program.
#
#   bench/huge_memory.sh [BUILD_DIR] [PHOTO]     e.g. bench/huge_memory.sh build
#   Without PHOTO a Debian wallpaper (or a plasma pattern) is enlarged to 4224 x 3168.
set -u
BUILD=${1:-build}
PHOTO=${2:-}
APP=$(readlink -f "$BUILD/jigsaw")

if [ -z "${HUGE_MEMORY_INNER:-}" ]; then
  [ -x "$APP" ] || { echo "no executable $BUILD/jigsaw" >&2; exit 2; }
  for tool in xvfb-run xdotool awk convert; do
    command -v $tool >/dev/null || { echo "$tool is needed" >&2; exit 2; }
  done
  if [ -z "$PHOTO" ]; then
    PHOTO=/tmp/huge_memory_13mp.jpg
    if [ ! -s "$PHOTO" ]; then
      SOURCE=$(ls /usr/share/backgrounds/*.jpg 2>/dev/null | head -n 1)
      if [ -n "$SOURCE" ]; then
        convert "$SOURCE" -resize '4224x3168^' -gravity center -extent 4224x3168 -quality 92 "$PHOTO"
      else
        convert -size 4224x3168 plasma:fractal -quality 92 "$PHOTO"
      fi
    fi
  fi
  HUGE_MEMORY_INNER=1 exec xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$BUILD" "$PHOTO"
fi

STATE=$(mktemp -d /tmp/huge_memory.XXXXXX)
LOG=$STATE/log
export XDG_STATE_HOME=$STATE/state XDG_CONFIG_HOME=$STATE/config
now_ms() { date +%s%3N; }
"$APP" "$PHOTO" >"$LOG" 2>&1 &
PID=$!
cleanup() { kill "$PID" 2>/dev/null; sleep 1; kill -9 "$PID" 2>/dev/null; rm -rf "$STATE"; }
trap cleanup EXIT

. "$(dirname "$0")/process_memory.sh"
status() { proc_status "$PID" "$1"; }
visible() {
  for w in $(xdotool search --onlyvisible --name . 2>/dev/null); do xdotool getwindowname "$w" 2>/dev/null; done
}
cpu_ms() { awk '{print ($14 + $15) * 10}' "/proc/$PID/stat"; }

wait_settled "$PID" 2 || { echo "the game ended early:" >&2; cat "$LOG" >&2; exit 1; }
echo "photo: $PHOTO"
echo "level game:  VmHWM $(status VmHWM) kB, VmRSS $(status VmRSS) kB"

WID=$(xdotool search --onlyvisible --pid "$PID" 2>/dev/null | tail -n 1)
xdotool windowfocus --sync "$WID"
xdotool key --window "$WID" l
for _ in $(seq 1 250); do visible | grep -qx "Change Difficulty" && break; sleep 0.02; done
visible | grep -qx "Change Difficulty" || { echo "no difficulty dialog" >&2; exit 1; }
xdotool key End
sleep 0.3
CPU0=$(cpu_ms)
T0=$(now_ms)
xdotool key Return
SEEN=0
# One search a poll: listing every window's name would take the game's time.
for _ in $(seq 1 3000); do
  if xdotool search --onlyvisible --name 'Creating Pieces Data' >/dev/null 2>&1; then
    SEEN=1
  elif [ $SEEN = 1 ]; then
    break
  fi
  sleep 0.02
done
T1=$(now_ms)
[ $SEEN = 1 ] || echo "the progress window was not seen" >&2
CPU1=$(cpu_ms)
wait_settled "$PID" 3
echo "choice to game: $((T1 - T0)) ms (game CPU $((CPU1 - CPU0)) ms)"
echo "larger game: VmHWM $(status VmHWM) kB, VmRSS $(status VmRSS) kB"
echo "whole program (PSS): $(tree_pss "$PID") kB"
