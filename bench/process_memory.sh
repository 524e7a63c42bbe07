# Helpers of the game's start and memory benchmarks (sourced by game_memory.sh and
# game_start.sh).

# proc_status PID FIELD: a field of /proc/PID/status (kB for the memory fields).
proc_status() { awk -v k="$2" '$1 == k":" {print $2}' "/proc/$1/status" 2>/dev/null; }

# wait_settled PID SECONDS: waits until the resident size of PID has stayed put for
# SECONDS seconds, two minutes at the most; fails when the process has ended.
wait_settled() {
  local last=0 steady=0 now
  for _ in $(seq 1 120); do
    sleep 1
    kill -0 "$1" 2>/dev/null || return 1
    now=$(proc_status "$1" VmRSS)
    if [ "$now" = "$last" ]; then steady=$((steady + 1)); else steady=0; fi
    last=$now
    [ "$steady" -ge "$2" ] && return 0
  done
  return 0
}

# descendants PID: the process IDs of PID's children, their children, ... one a line.
descendants() {
  local child
  for child in $(pgrep -P "$1"); do
    echo "$child"
    descendants "$child"
  done
}

# tree_pss PID: the proportional set size of PID and all its descendants together, kB.
tree_pss() {
  local total=0 pid pss
  for pid in "$1" $(descendants "$1"); do
    pss=$(awk '$1 == "Pss:" {print $2}' "/proc/$pid/smaps_rollup" 2>/dev/null)
    total=$((total + ${pss:-0}))
  done
  echo "$total"
}
