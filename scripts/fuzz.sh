#!/usr/bin/env bash
# The fuzz targets of a fuzz build (./run fuzz, ./run test):
#   scripts/fuzz.sh BUILD [TARGET|all] [SECONDS]   fuzz each target for SECONDS (default 60), with progress;
#                                                 FUZZ_RUNS=N fuzzes for N inputs instead, FUZZ_JOBS=N in N
#                                                 processes (default 1)
#   scripts/fuzz.sh BUILD --check TARGET RUNS      the kept regressions once each, then RUNS inputs from the seeds
#
# Each target keeps its growing corpus in BUILD/fuzz/corpus/TARGET; a crash
# is saved in BUILD/fuzz/crashes/TARGET/. Once fixed, copy the input to
# fuzz/regressions/TARGET/, where every later run tries it first.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
shift
bin=$build/fuzz
targets=(device_line_fuzz cue_sheet_fuzz iso9660_walk_fuzz install_dat_fuzz pc_description_fuzz request_packet_fuzz
         system_files_fuzz boot_floppy_fuzz fat_image_fuzz drive_folder_fuzz)

options_for() {  # TARGET: the options every run of it takes
  local opts=(-rss_limit_mb=2048 -timeout=30 -print_final_stats=1)
  [ -f "$here/fuzz/dictionaries/$1.dict" ] && opts+=("-dict=$here/fuzz/dictionaries/$1.dict")
  # These keep one booted DOS machine for all inputs, whose tables keep
  # what they allocated: libFuzzer's leak check would scan the heap after
  # most inputs. The sanitizer lane's leak checker still sees the code.
  case $1 in install_dat_fuzz | system_files_fuzz) opts+=(-detect_leaks=0) ;; esac
  echo "${opts[@]}"
}

regressions_of() {  # TARGET: the kept inputs, if any
  local dir=$here/fuzz/regressions/$1
  [ -d "$dir" ] && find "$dir" -type f | sort
}

if [ "${1:-}" = --check ]; then
  target=$2 runs=$3
  mapfile -t kept < <(regressions_of "$target")
  if [ ${#kept[@]} -gt 0 ]; then
    # Given files rather than folders, libFuzzer runs each once and stops.
    "$bin/$target" $(options_for "$target") "${kept[@]}" 2>&1 | tail -n 3
  fi
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  mkdir -p "$build/fuzz/crashes/$target"
  "$bin/$target" $(options_for "$target") -runs="$runs" -seed=1 -artifact_prefix="$build/fuzz/crashes/$target/" \
    "$work" "$bin/seeds/$target" 2>"$work.log" || {
    tail -n 40 "$work.log" >&2
    rm -f "$work.log"
    exit 1
  }
  grep -E '^#[0-9]+.*DONE|stat::number_of_executed_units' "$work.log" || true
  rm -f "$work.log"
  exit 0
fi

which=${1:-all}
seconds=${2:-60}
if [ "$which" != all ]; then
  found=no
  for t in "${targets[@]}"; do [ "$t" = "$which" ] && found=yes; done
  if [ $found = no ]; then
    echo "unknown fuzz target '$which'; the targets: ${targets[*]}" >&2
    exit 2
  fi
  targets=("$which")
fi
jobs=${FUZZ_JOBS:-1}
for t in "${targets[@]}"; do
  corpus=$build/fuzz/corpus/$t crashes=$build/fuzz/crashes/$t
  mkdir -p "$corpus" "$crashes"
  if [ -n "${FUZZ_RUNS:-}" ]; then limit=(-runs="$FUZZ_RUNS"); what="$FUZZ_RUNS inputs"; else limit=(-max_total_time="$seconds"); what="$seconds s"; fi
  echo "== $t: $what (corpus $corpus, crashes go to $crashes/)"
  mapfile -t kept < <(regressions_of "$t")
  if [ ${#kept[@]} -gt 0 ] && ! "$bin/$t" $(options_for "$t") "${kept[@]}" >/dev/null 2>&1; then
    echo "$t: a kept regression input fails again (run: $bin/$t fuzz/regressions/$t/*)" >&2
    exit 1
  fi
  if [ "$jobs" -gt 1 ]; then
    # Each job fuzzes the shared corpus; -runs counts per job.
    "$bin/$t" $(options_for "$t") "${limit[@]}" -jobs="$jobs" -workers="$jobs" -artifact_prefix="$crashes/" \
      "$corpus" "$bin/seeds/$t"
  else
    "$bin/$t" $(options_for "$t") "${limit[@]}" -artifact_prefix="$crashes/" "$corpus" "$bin/seeds/$t"
  fi
done
