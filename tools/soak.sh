#!/usr/bin/env bash
# The soak: every shipped level played by the autopilot, one after another in one process built
# with AddressSanitizer and UndefinedBehaviorSanitizer (the asan preset), as
# `digitdash levels validate --play` plays them. Prints each level's line with the process's
# resident memory after it, then the memory after the first and the last level and the highest,
# and fails on any sanitizer finding.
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
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
first=()
if [ $# -gt 0 ]; then first=(--first "$1"); fi

coproc PLAY { exec build/asan/app/digitdash levels validate --play "${first[@]}" 2>"$out/stderr.log"; }
pid=$PLAY_PID
rss_first="" rss_last="" rss_max=0 n=0
while IFS= read -r line <&"${PLAY[0]}"; do
  rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status" 2>/dev/null || echo 0)
  case "$line" in
    levels:*) echo "$line" ;;
    *)
      n=$((n + 1))
      [ -z "$rss_first" ] && rss_first=$rss
      rss_last=$rss
      [ "$rss" -gt "$rss_max" ] && rss_max=$rss
      printf '%s  rss %6d MB\n' "$line" $((rss / 1024))
      ;;
  esac
done
wait "$pid" || true
echo "soak: $n levels; resident memory after the first ${rss_first:-0} kB, after the last ${rss_last:-0} kB, highest $rss_max kB"
if grep -E "ERROR: (Address|Leak)Sanitizer|runtime error:" "$out/stderr.log" >/dev/null; then
  echo "soak: sanitizer findings (build/asan/soak/stderr.log):"
  grep -E -A20 "ERROR: (Address|Leak)Sanitizer|runtime error:" "$out/stderr.log" | head -60
  exit 1
fi
echo "soak: no sanitizer findings"
