#!/bin/sh
# Runs every fuzz target for a set time, starting from the seed corpus in fuzz/corpus.
# Inputs a run finds are kept in the build folder, not in the repository; a crash stops
# the run and leaves its input (crash-*) in the current folder.
#   tools/fuzz.sh BUILD_DIR SECONDS
set -e
build=$1
seconds=${2:-60}
for name in http json_scan body; do
  work="$build/fuzz-corpus/$name"
  mkdir -p "$work"
  echo "fuzz_$name: $seconds s"
  "$build/fuzz_$name" -max_total_time="$seconds" -print_final_stats=1 "$work" "fuzz/corpus/$name"
done
