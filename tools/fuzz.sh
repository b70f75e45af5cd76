#!/usr/bin/env bash
# The fuzz targets (fuzz/, the fuzz preset): builds them, makes their seed corpora from the shipped
# content, and runs them.
#
#   tools/fuzz.sh smoke [RUNS]        every target over its seeds, then RUNS inputs more (default 2000)
#   tools/fuzz.sh run SECONDS [JOBS]  every target for SECONDS, JOBS at a time (default 6), keeping
#                                     the corpus it grows in build/fuzz/corpus/; prints executions
#   tools/fuzz.sh one TARGET [ARGS]   one target over its corpus with libFuzzer ARGS
#
# Findings (the crashing input, with the sanitizer's report in the log) go to build/fuzz/findings/.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
source tools/deps.sh
dd_install_fuzz_deps

build="$root/build/fuzz"
targets=(level_file level_parameters old_level scenario remote_config tuning_lists chest_list store_values)
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
if [ -x /usr/lib/llvm-14/bin/llvm-symbolizer ]; then
  export ASAN_SYMBOLIZER_PATH=/usr/lib/llvm-14/bin/llvm-symbolizer
fi

build_targets() {
  dd_build fuzz >/dev/null
}

# Seeds: shipped level files, every distinct parameter record of each template, the levels in
# the old format, the test scenarios, the built-in tuning texts, and the hand-written seeds in
# fuzz/seeds/ (the chest list, store rows).
make_seeds() {
  local seeds="$build/seeds"
  rm -rf "$seeds"
  for t in "${targets[@]}"; do mkdir -p "$seeds/$t"; done
  for t in chest_list store_values scenario; do cp fuzz/seeds/$t/* "$seeds/$t/"; done
  # A spread of shipped levels (all 215 would make every run's first pass minutes long).
  for k in 0 1 2 3 5 8 13 21 34 55 89 144 214; do cp "content/Levels/Level $k.json" "$seeds/level_file/"; done
  cp content/Extras/*.json "$seeds/level_file/"
  cp tests/scenarios/*.json "$seeds/scenario/"
  # At most 40 records of each template: enough shapes without a slow first pass.
  local n=0
  cat content/Levels/*.json content/Extras/*.json |
    jq -r '.levelObjects[] | select(.ParametersJSON != "") | [.Object, .ParametersJSON] | @tsv' |
    sort -u | awk -F'\t' 'count[$1]++ < 40' |
    while IFS=$'\t' read -r object record; do
      n=$((n + 1))
      printf '%s\n%s' "$object" "$record" >"$seeds/level_parameters/record-$n"
    done
  local k=0
  for f in "content/Levels/Level 0.json" "content/Levels/Level 7.json" "content/Levels/Level 42.json" \
           "content/Levels/Level 120.json" "content/Extras/Bonus Level.json"; do
    k=$((k + 1))
    jq '{collectibleItem: {Object: "", parameters: ""}, keyPrefab: {Object: "", parameters: ""},
         levelObjects: [.levelObjects[] | {Object, parameters: "",
           localPosition: .RootTransfrom.LocalPosition, localRotation: .RootTransfrom.LocalRotation,
           localScale: .RootTransfrom.LocalScale, childPosition: .ChildTransfrom.LocalPosition,
           childRotation: .ChildTransfrom.LocalRotation, childScale: .ChildTransfrom.LocalScale}]}' \
      "$f" >"$seeds/old_level/old-$k.json"
  done
  grep -o '{"[A-Za-z_]*", *"[^"]*"}' game/core/game_data_tuning.cpp |
    sed -E 's/\{"([^"]*)", *"([^"]*)"\}/\1=\2/' >"$seeds/tuning_lists/defaults.txt"
  local i=0
  while IFS= read -r line; do
    i=$((i + 1))
    printf '%s\n' "$line" >"$seeds/tuning_lists/line-$i.txt"
  done <"$seeds/tuning_lists/defaults.txt"
  jq -R 'split("=") | {(.[0]): (.[1:] | join("="))}' "$seeds/tuning_lists/defaults.txt" | jq -s 'add' \
    >"$seeds/remote_config/defaults.json"
  printf '{"FinishChest_JSON": %s, "Finish_Chest_System": true}\n' \
    "$(jq -c . fuzz/seeds/chest_list/two_chests.json | jq -Rs 'rtrimstr("\n")')" >"$seeds/remote_config/chests.json"
}

# Runs one target; prints "TARGET: N executions, M findings".
run_target() {
  local t="$1"; shift
  local corpus="$build/corpus/$t" findings="$build/findings/$t" log="$build/logs/$t.log"
  mkdir -p "$corpus" "$findings" "$(dirname "$log")"
  local status=0
  "$build/fuzz/fuzz_$t" -artifact_prefix="$findings/" -print_final_stats=1 "$@" \
    "$corpus" "$build/seeds/$t" >"$log" 2>&1 || status=$?
  local execs
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
  local found
  found=$(find "$findings" -type f | wc -l)
  echo "$t: ${execs:-?} executions, $found findings (log: ${log#"$root"/})"
  return $status
}

cmd="${1:-smoke}"; shift || true
build_targets
make_seeds
case "$cmd" in
  smoke)
    runs="${1:-2000}"
    failed=0
    for t in "${targets[@]}"; do
      # A fresh corpus each time, so a smoke run is the same work every time.
      rm -rf "$build/corpus/smoke-$t"
      mkdir -p "$build/corpus/smoke-$t"
      log="$build/logs/smoke-$t.log"
      mkdir -p "$build/logs" "$build/findings/$t"
      if ! "$build/fuzz/fuzz_$t" -runs="$runs" -seed=1 -artifact_prefix="$build/findings/$t/" \
          "$build/corpus/smoke-$t" "$build/seeds/$t" >"$log" 2>&1; then
        echo "fuzz_$t: FAILED (log: ${log#"$root"/})"
        tail -n 30 "$log"
        failed=1
      else
        echo "fuzz_$t: $runs runs past its seeds, no findings"
      fi
    done
    exit $failed
    ;;
  run)
    seconds="${1:?tools/fuzz.sh run SECONDS [JOBS]}"
    jobs="${2:-6}"
    printf '%s\n' "${targets[@]}" |
      xargs -P "$jobs" -I{} bash -c "$(declare -f run_target); build='$build' root='$root' run_target {} -max_total_time=$seconds -timeout=30 -rss_limit_mb=3072"
    ;;
  one)
    t="${1:?tools/fuzz.sh one TARGET [ARGS]}"; shift
    run_target "$t" "$@"
    ;;
  *)
    echo "usage: tools/fuzz.sh smoke [RUNS] | run SECONDS [JOBS] | one TARGET [ARGS]" >&2
    exit 2
    ;;
esac
