#!/bin/bash
# Peak memory of the demo game: starts <build>/QuellmoraJigsaw under a virtual X
# server, picks a picture on the start page or in the choose-picture dialog (End = the
# last picture, the level-5 Dragonfly; Home = the first), waits until the game has
# settled and prints
# VmHWM/VmRSS at the dialog and in the game plus the game's resident memory grouped
# by mapping (kB; private dirty in brackets). Also times the start (process start to the
# dialog on screen) and the game (the key that chooses the picture to the game window on
# screen), polled every 20 ms; last, the proportional set size of the whole program (the
# game and its child processes).
#
#   bench/game_memory.sh [BUILD_DIR] [KEY] [PROGRAM] [RATIO]
#   e.g. bench/game_memory.sh build End QuellmoraJigsaw 2
#   (PROGRAM: QuellmoraJigsaw, the default, or QuellmoraJigsawSkinned, which opens on the
#   choose-picture dialog; RATIO other than 1: a 2560 x 1600 screen and the game at that
#   pixel ratio through QT_SCALE_FACTOR, its surface and pieces at device pixels)
#   SMAPS_OUT=/tmp/game.smaps keeps the game's full /proc/<pid>/smaps.
# Extra environment (MALLOC_ARENA_MAX=2, QT_XCB_GL_INTEGRATION=none, ...) is passed
# through to the game, so its effect can be compared.
set -u
BUILD=${1:-build}
KEY=${2:-End}
PROGRAM=${3:-QuellmoraJigsaw}
RATIO=${4:-1}
APP=$(readlink -f "$BUILD/$PROGRAM")
if [ "$RATIO" = 1 ]; then SCREEN=1280x1024; else SCREEN=2560x1600; fi

if [ -z "${GAME_MEMORY_INNER:-}" ]; then
  [ -x "$APP" ] || { echo "no executable $BUILD/$PROGRAM" >&2; exit 2; }
  for tool in xvfb-run xdotool awk; do
    command -v $tool >/dev/null || { echo "$tool is needed" >&2; exit 2; }
  done
  GAME_MEMORY_INNER=1 exec xvfb-run -a -s "-screen 0 ${SCREEN}x24" "$0" "$BUILD" "$KEY" "$PROGRAM" "$RATIO"
fi
[ "$RATIO" = 1 ] || export QT_SCALE_FACTOR=$RATIO

LOG=$(mktemp /tmp/game_memory.XXXXXX.log)
now_ms() { date +%s%3N; }
STARTED=$(now_ms)
"$APP" >"$LOG" 2>&1 &
PID=$!
cleanup() { kill "$PID" 2>/dev/null; sleep 1; kill -9 "$PID" 2>/dev/null; rm -f "$LOG"; }
trap cleanup EXIT

. "$(dirname "$0")/process_memory.sh"
status() { proc_status "$PID" "$1"; }

# Resident memory grouped by what is mapped.
groups() {
  awk '
    function group(name) {
      if (name == "[heap]" || name == "") return "heap + anonymous (malloc)"
      if (name ~ /stack/) return "thread stacks"
      if (name ~ /LLVM|\/dri\/|libGL|glapi|libz3|vulkan|libdrm|libelf|libsensors|libedit|libxshmfence|libEGL|libgbm/) return "OpenGL driver (shared context)"
      if (name ~ /WebEngine|Quick|Qml|WebChannel|Positioning|libnss|libnspr|libsmime|libevent|libre2|libxslt|libxml|libminizip|libsnappy|libvpx|liblcms|libwebp|libav/) return "QtWebEngine + Qt Quick/Qml"
      if (name ~ /gst|orc|pulse|asound|openal|SDL|fluidsynth|instpatch|jack|portaudio|sndfile|FLAC|vorbis|ogg|mpg123|opus|samplerate|Multimedia|libdb/) return "GStreamer + audio libraries"
      if (name ~ /memfd|SYSV|shm/) return "X shared memory images"
      if (name ~ /\.ttf|\.otf|\.pcf|fontconfig|\.cache/) return "fonts + caches"
      if (name ~ /libQt6/) return "Qt Core/Gui/Widgets/..."
      if (name ~ /QuellmoraJigsaw|jigsaw/) return "game executable"
      return "other libraries"
    }
    /^[0-9a-f]+-[0-9a-f]+ / { g = group($6); next }
    $1 == "Rss:" { rss[g] += $2; total += $2 }
    $1 == "Private_Dirty:" { dirty[g] += $2; dtotal += $2 }
    END {
      for (g in rss) printf "%9d (%7d)  %s\n", rss[g], dirty[g], g | "sort -rn"
      close("sort -rn")
      printf "%9d (%7d)  %s\n", total, dtotal, "total"
    }' "$1"
}

# Names of the visible windows, one a line.
visible() {
  for w in $(xdotool search --onlyvisible --name . 2>/dev/null); do xdotool getwindowname "$w" 2>/dev/null; done
}

# Wait for the start page or the choose-picture dialog.
DIALOG="Choose Image to Play"
PAGE="Choose a Picture"
SHOWN=""
for _ in $(seq 1 1500); do
  kill -0 "$PID" 2>/dev/null || { echo "the game ended early:" >&2; cat "$LOG" >&2; exit 1; }
  FIRST=$(visible | grep -x -e "$DIALOG" -e "$PAGE" | head -n 1)
  if [ -n "$FIRST" ]; then SHOWN=$(now_ms); break; fi
  sleep 0.02
done
[ -n "$SHOWN" ] || { echo "neither the start page nor the choose-picture dialog showed" >&2; exit 1; }
sleep 2
echo "dialog: VmHWM $(status VmHWM) kB, VmRSS $(status VmRSS) kB, threads $(status Threads) ($FIRST)"

if [ "$FIRST" = "$PAGE" ]; then
  # The page's picture links come first in the tab order, nine of them.
  TABS=1; [ "$KEY" = End ] && TABS=9
  for _ in $(seq 1 "$TABS"); do xdotool key Tab; sleep 0.05; done
  sleep 0.5
else
  xdotool key "$KEY"; sleep 0.5
fi
CHOSEN=$(now_ms)
xdotool key Return
# The game window: the first visible window that is neither the dialog nor the progress
# window.
PLAYING=""
for _ in $(seq 1 1500); do
  if visible | grep -vx -e "$DIALOG" -e "$PAGE" -e "Creating Pieces Data..." | grep -q .; then
    PLAYING=$(now_ms); break
  fi
  sleep 0.02
done

# The game has settled when the resident size stays put for three seconds.
wait_settled "$PID" 3 || { echo "the game ended early:" >&2; cat "$LOG" >&2; exit 1; }
echo "start:  $((SHOWN - STARTED)) ms to the dialog; game: ${PLAYING:+$((PLAYING - CHOSEN)) ms to the game window}"
echo "game:   VmHWM $(status VmHWM) kB, VmRSS $(status VmRSS) kB, threads $(status Threads)"
# The page host, a process of its own (the browser's renderer processes not counted).
HOST=$(pgrep -P "$PID" -x jigsaw-pages | head -n 1)
[ -n "$HOST" ] && echo "page host: VmHWM $(proc_status "$HOST" VmHWM) kB (not in the game's figures)"
# The whole program: the game, the page host and the browser's processes. A host with no
# page shown ends after five seconds.
sleep 7
echo "whole program: PSS $(tree_pss "$PID") kB in $((1 + $(descendants "$PID" | wc -l))) processes"
SNAP=$(mktemp /tmp/game_memory.XXXXXX.smaps)
cat "/proc/$PID/smaps" >"$SNAP"
echo "resident memory of the game by mapping, kB (private dirty):"
groups "$SNAP"
if [ -n "${SMAPS_OUT:-}" ]; then mv "$SNAP" "$SMAPS_OUT"; else rm -f "$SNAP"; fi
