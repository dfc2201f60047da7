#!/usr/bin/env bash
# The benchmark scripts report a failure as one: run on a build folder whose benchmark exits 1
# and whose tool never starts, scripts/run-benchmarks.sh names the failed benchmark and exits
# non-zero, and scripts/bench-startup.sh prints its rows as "no figure ... NOT met", none
# "met", and exits non-zero.
#   tests/scripts/bench_scripts_test.sh <source-dir> <bin-dir>
set -uo pipefail

source_dir=$1
bin_dir=$2
failures=0
check() {
  if eval "$2"; then
    echo "ok: $1"
  else
    echo "FAILED: $1"
    failures=$((failures + 1))
  fi
}

build=$(mktemp -d)
trap 'rm -rf "$build"' EXIT
mkdir "$build/bin"
cp "$bin_dir/launch_mapped" "$bin_dir/bare_window" "$build/bin/"
printf '#!/bin/sh\necho "a benchmark that fails"\nexit 1\n' >"$build/bin/bench_fails"
# A tool that ends at once, with no window.
printf '#!/bin/sh\nexit 0\n' >"$build/bin/rfid-tool"
chmod +x "$build/bin/bench_fails" "$build/bin/rfid-tool"

startup=$(bash "$source_dir/scripts/bench-startup.sh" "$build" 2 2>&1)
status=$?
echo "$startup"
check "bench-startup exits non-zero when the tool never starts" '[ "$status" -ne 0 ]'
check "each of its three rows has no figure and is not met" \
  '[ "$(grep -c "^ROW|.*|no figure .*|NOT met$" <<<"$startup")" -eq 3 ]'
check "none of its rows is met" '! grep -q "^ROW|.*|met$" <<<"$startup"'

# Without the start-up programs the start-up part fails at once; the benchmark's own failure
# must be reported all the same.
rm "$build/bin/launch_mapped"
all=$(bash "$source_dir/scripts/run-benchmarks.sh" "$build" 2>&1)
status=$?
echo "$all"
check "run-benchmarks exits non-zero when a benchmark fails" '[ "$status" -ne 0 ]'
check "run-benchmarks names the failed benchmark" \
  'grep -q "run-benchmarks: bench_fails failed" <<<"$all"'

# The same folder with the benchmark passing: only the start-up part fails.
printf '#!/bin/sh\necho "ROW|a figure|<= 1|0.5|met"\n' >"$build/bin/bench_fails"
all=$(bash "$source_dir/scripts/run-benchmarks.sh" "$build" 2>&1)
check "a passing benchmark is not reported as failed" \
  '! grep -q "bench_fails failed" <<<"$all"'
check "its row is in the table" 'grep -q "^| a figure | <= 1 | 0.5 | met |$" <<<"$all"'

[ "$failures" -eq 0 ]
