#!/usr/bin/env bash
# Start of the viewer on a single file to its first image painted, under
# Xvfb: the program is started afresh for every round and writes the time
# of its first painted pane (KAVRIN_DEBUG_OUTPUT); the round is that time
# less the time the script started it. The first round of a new user (the
# settings are made then) is shown apart; the median of the others is
# compared with the goal.
# Usage: StartupBench.sh [build folder] [rounds]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-${KAVRIN_BUILD_DIR:-$root/build}}"
rounds="${2:-11}"
program="$build/bin/KavrinLite"
image="$build/testing/sample-disc/DICOM/PAT1/STUDY1/CTAX/IM0001"
goal_ms=500

for tool in Xvfb python3; do
  command -v "$tool" >/dev/null || { echo "start to first image: skipped, no $tool"; exit 0; }
done
[ -x "$program" ] && [ -f "$image" ] || { echo "start to first image: build the program first" >&2; exit 1; }

scratch="$(mktemp -d "${TMPDIR:-/tmp}/startup-bench.XXXXXX")"
xvfb_pid=""
viewer_pid=""
cleanup() {
  [ -n "$viewer_pid" ] && kill "$viewer_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

# A display of its own: Xvfb picks a free number and tells it.
exec 3<> <(:)
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp >"$scratch/xvfb.log" 2>&1 &
xvfb_pid=$!
display=""
for _ in $(seq 50); do
  read -r -t 0.2 display <&3 || true
  [ -n "$display" ] && break
done
[ -n "$display" ] || { echo "start to first image: Xvfb did not start" >&2; exit 1; }

# The program opens a single file by its ".dcm" name.
cp "$image" "$scratch/ct.dcm"
mkdir -p "$scratch/user" "$scratch/machine"

# One round: prints the milliseconds from start to the first painted image.
round() {
  local log="$scratch/round.log"
  : >"$log"
  local start
  start="$(date +%s.%N)"
  DISPLAY=":$display" XDG_CONFIG_HOME="$scratch/user" KAVRIN_MACHINE_REGISTRY="$scratch/machine" \
    TMPDIR="$scratch" KAVRIN_DEBUG_OUTPUT=1 "$program" "$scratch/ct.dcm" >/dev/null 2>"$log" &
  viewer_pid=$!
  local painted=""
  for _ in $(seq 200); do
    painted="$(sed -n 's/.*first image painted at \([0-9.]*\).*/\1/p' "$log" | head -n 1)"
    [ -n "$painted" ] && break
    kill -0 "$viewer_pid" 2>/dev/null || break
    sleep 0.05
  done
  kill "$viewer_pid" 2>/dev/null || true
  wait "$viewer_pid" 2>/dev/null || true
  viewer_pid=""
  [ -n "$painted" ] || { echo "start to first image: no image painted; the program wrote:" >&2; cat "$log" >&2; return 1; }
  python3 -c "print(round(($painted - $start) * 1000.0, 1))"
}

first="$(round)"
times=()
for _ in $(seq "$rounds"); do times+=("$(round)"); done
python3 - "$first" "$goal_ms" "${times[@]}" <<'PY'
import statistics, sys
first, goal, times = float(sys.argv[1]), float(sys.argv[2]), [float(t) for t in sys.argv[3:]]
median = statistics.median(times)
print(f"start to first image painted, single CT 512x512: first start of a new user {first:.0f} ms")
print(f"start to first image painted, single CT 512x512: median {median:.0f} ms of {len(times)} starts, "
      f"from {min(times):.0f} to {max(times):.0f} ms (goal <= {goal:.0f})")
PY
