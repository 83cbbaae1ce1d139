#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs every target (or only the targets named
# as arguments) for a bounded time, one target after the other.
#   FUZZ_SECONDS  total time, split evenly among the targets (default 60; at least 5 s each)
#   FUZZ_JOBS     fuzzing processes per target, run side by side on one corpus (default 1)
# Prints the number of inputs each target ran; stops with status 1 at the first finding,
# whose input is kept under build-fuzz/artifacts/<target>/.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v clang++ >/dev/null; then
  echo "run-fuzz: clang++ not found, fuzzing skipped"
  exit 0
fi
total=${FUZZ_SECONDS:-60}
jobs=${FUZZ_JOBS:-1}
[[ "$total" =~ ^[0-9]+$ && "$jobs" =~ ^[1-9][0-9]*$ ]] || {
  echo "run-fuzz: FUZZ_SECONDS and FUZZ_JOBS must be whole numbers (FUZZ_JOBS at least 1)"
  exit 2
}
cmake -S . -B build-fuzz -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_FUZZ=ON -DVELMORA_TESTS=OFF -DVELMORA_BENCH=OFF >/dev/null
cmake --build build-fuzz -j "$(nproc)" --target fuzz_all
root=$(pwd)
# A small quarantine still catches every use after free within an input and keeps memory
# warm; no fill of new blocks. The caller's ASAN_OPTIONS win.
export ASAN_OPTIONS=${ASAN_OPTIONS:-quarantine_size_mb=16:max_malloc_fill_size=0}
if [ $# -gt 0 ]; then
  targets=()
  for name in "$@"; do
    t=$(find build-fuzz/fuzz -maxdepth 2 -type f -executable -name "$name" | head -n 1)
    [ -n "$t" ] || { echo "run-fuzz: no target $name"; exit 2; }
    targets+=("$t")
  done
else
  mapfile -t targets < <(find build-fuzz/fuzz -maxdepth 2 -type f -executable -name 'fuzz_*' | sort)
fi
[ ${#targets[@]} -gt 0 ] || { echo "run-fuzz: no targets"; exit 0; }
per=$(( total / ${#targets[@]} )); [ "$per" -ge 5 ] || per=5

for t in "${targets[@]}"; do
  name=$(basename "$t")
  corpus="$root/build-fuzz/corpus/$name"
  artifacts="$root/build-fuzz/artifacts/$name"
  run="$root/build-fuzz/run/$name"
  rm -rf "$run"
  mkdir -p "$corpus" "$artifacts" "$run"
  seeds="$root/fuzz/seeds/$name"; [ -d "$seeds" ] || seeds=""
  echo "run-fuzz: $name for ${per}s with $jobs process(es)"
  args=(-max_total_time="$per" -timeout=60 -print_final_stats=1 -artifact_prefix="$artifacts/")
  # The parsers read headers and packed values: nothing they do depends on a longer input,
  # and inputs of a few KiB only make each run slower.
  # The receivers' longest message, the start of a match, is 1,000 letters: room for it and
  # a few records more.
  case "$name" in
    fuzz_oxnet_update) ;;
    fuzz_game_receivers) args+=(-max_len=1100) ;;
    *) args+=(-max_len=128) ;;
  esac
  rc=0
  # With -jobs each process writes its own fuzz-<n>.log in the working folder.
  if [ "$jobs" -gt 1 ]; then
    (cd "$run" && "$root/$t" "${args[@]}" -jobs="$jobs" -workers="$jobs" "$corpus" $seeds >"$run/main.log" 2>&1) || rc=$?
  else
    (cd "$run" && "$root/$t" "${args[@]}" "$corpus" $seeds >"$run/fuzz-0.log" 2>&1) || rc=$?
  fi
  inputs=$(cat "$run"/fuzz-*.log | sed -n 's/^stat::number_of_executed_units: *//p' | awk '{s += $1} END {print s + 0}')
  echo "run-fuzz: $name ran $inputs inputs in ${per}s ($(( inputs / per )) a second, $jobs process(es))"
  found=$(grep -lE '^==[0-9]+==ERROR|deadly signal|^SUMMARY: ' "$run"/*.log || true)
  if [ "$rc" -ne 0 ] || [ -n "$found" ]; then
    for log in ${found:-"$run"/*.log}; do tail -n 60 "$log"; done
    echo "run-fuzz: $name found a fault (input kept in $artifacts)"
    exit 1
  fi
done
