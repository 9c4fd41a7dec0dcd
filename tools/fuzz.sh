#!/bin/sh
# Runs every fuzz target for a set time, starting from the seed corpus in fuzz/corpus.
# Inputs a run finds are kept in the build folder, not in the repository; a crash stops
# the run and leaves its input (crash-*) in the current folder.
#   tools/fuzz.sh BUILD_DIR SECONDS
set -e
build=$1
seconds=${2:-60}
# Inputs longer than libFuzzer's default (4,096 bytes) where a parser's limits lie beyond:
# the HTTP target past the 64 KiB that one header field may hold, the Word model to tables
# whose written cells reach their bound. 0 keeps the default.
for target in http:200000 json_scan:0 body:0 docx:65536 news_doc:0 probe:0; do
  name=${target%%:*}
  len=${target#*:}
  work="$build/fuzz-corpus/$name"
  mkdir -p "$work"
  echo "fuzz_$name: $seconds s"
  "$build/fuzz_$name" -max_total_time="$seconds" -max_len="$len" -print_final_stats=1 \
    "$work" "fuzz/corpus/$name"
done
