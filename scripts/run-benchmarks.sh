#!/usr/bin/env bash
# Runs every benchmark binary bench_* in <build-dir>/bin, one after the other, on the offscreen
# platform. Extra arguments go to each binary (e.g. --benchmark_filter=Upload).
# Exits non-zero when a benchmark binary fails or none is found.
set -u

if [[ $# -lt 1 ]]; then
  echo "usage: $0 <build-dir> [benchmark arguments...]" >&2
  exit 2
fi
build_dir=$1
shift
bin_dir="$build_dir/bin"
if [[ ! -d "$bin_dir" ]]; then
  echo "run-benchmarks: no folder $bin_dir (build first: cmake --build $build_dir)" >&2
  exit 2
fi

export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"

shopt -s nullglob
benches=("$bin_dir"/bench_*)
if [[ ${#benches[@]} -eq 0 ]]; then
  echo "run-benchmarks: no bench_* binary in $bin_dir" >&2
  exit 2
fi

failed=0
for bench in "${benches[@]}"; do
  [[ -f "$bench" && -x "$bench" ]] || continue
  echo "=== $(basename "$bench")"
  if ! "$bench" "$@"; then
    echo "run-benchmarks: $(basename "$bench") failed" >&2
    failed=1
  fi
  echo
done
exit $failed
