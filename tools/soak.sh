#!/usr/bin/env bash
# The soak: every shipped level played by the autopilot, one after another in one process built
# with AddressSanitizer and UndefinedBehaviorSanitizer (the asan preset), as
# `digitdash levels validate --play --one-process` plays them. Prints each level's line with the
# process's resident memory after it, then the memory after the first and the last level, the
# highest and the wall time, and fails on any sanitizer finding or a process that did not end by
# itself.
#
#   tools/soak.sh [N]      the first N levels of the play order (default: all)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
source tools/deps.sh
dd_install_deps
dd_build asan --target digitdash >/dev/null

out="$root/build/asan/soak"
mkdir -p "$out"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$root/tools/lsan_suppressions.txt:print_suppressions=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
first=()
if [ $# -gt 0 ]; then first=(--first "$1"); fi

started=$SECONDS
coproc PLAY { exec build/asan/app/digitdash levels validate --play --one-process "${first[@]}" 2>"$out/stderr.log"; }
pid=$PLAY_PID
# Our own copy of the pipe: bash unsets PLAY when the process ends, before its last lines are read.
exec {from_play}<&"${PLAY[0]}"
rss_first="" rss_last="" rss_max=0 n=0
while IFS= read -r line <&"$from_play"; do
  case "$line" in
    *Levels/*)  # a level's line: the memory after it
      rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status" 2>/dev/null)
      rss=${rss:-0}
      n=$((n + 1))
      [ -z "$rss_first" ] && rss_first=$rss
      rss_last=$rss
      [ "$rss" -gt "$rss_max" ] && rss_max=$rss
      printf '%s  rss %6d MB\n' "$line" $((rss / 1024))
      ;;
    *) echo "$line" ;;  # the tool's header and its summary by band
  esac
done
exec {from_play}<&-
status=0
wait "$pid" || status=$?
echo "soak: $n levels in $((SECONDS - started)) s; resident memory after the first ${rss_first:-0} kB, after the last ${rss_last:-0} kB, highest $rss_max kB"
if grep -E "ERROR: (Address|Leak)Sanitizer|runtime error:" "$out/stderr.log" >/dev/null; then
  echo "soak: sanitizer findings (build/asan/soak/stderr.log):"
  grep -E -A20 "ERROR: (Address|Leak)Sanitizer|runtime error:" "$out/stderr.log" | head -60
  exit 1
fi
# 0: every level won; 1: some level lost (the lines above say which; no fault of the process).
if [ "$status" -gt 1 ]; then
  echo "soak: the process ended with status $status (build/asan/soak/stderr.log):"
  tail -n 40 "$out/stderr.log"
  exit 1
fi
echo "soak: no sanitizer findings"
