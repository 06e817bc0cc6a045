#!/usr/bin/env bash
# Every test program in shuffled order: each with a few seeds, three orders
# a seed (--gtest_repeat), the programs side by side. ctest runs each test
# alone, so only this finds a test that leans on what another left behind.
#   scripts/shuffled-tests.sh BUILD_DIR [SEED...]
set -uo pipefail
build=${1:?usage: scripts/shuffled-tests.sh BUILD_DIR [SEED...]}
shift
seeds=("$@")
[ ${#seeds[@]} -gt 0 ] || seeds=(1 8 15838 40961)
logs="$build/shuffled"
rm -rf "$logs" && mkdir -p "$logs"

runs=()
for program in "$build"/tests/*_tests; do
  for seed in "${seeds[@]}"; do runs+=("$program $seed"); done
done
echo "Each test program in shuffled order, seeds ${seeds[*]}, three orders each ..."
printf '%s\n' "${runs[@]}" | xargs -P "$(nproc)" -L 1 sh -c \
  '"$0" --gtest_shuffle --gtest_repeat=3 --gtest_random_seed="$1" --gtest_brief=1 \
     >"'"$logs"'/$(basename "$0")-$1.log" 2>&1 || echo "$(basename "$0") seed $1" >>"'"$logs"'/failed"'

if [ -s "$logs/failed" ]; then
  while read -r program _ seed; do
    echo "$program --gtest_shuffle --gtest_repeat=3 --gtest_random_seed=$seed failed:"
    grep -E '^\[  FAILED  \] [^0-9]' "$logs/$program-$seed.log" | sort -u
  done <"$logs/failed"
  echo "The whole output of each run is in $logs/." >&2
  exit 1
fi
echo "All passed in every order."
