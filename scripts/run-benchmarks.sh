#!/usr/bin/env bash
# Runs every benchmark binary bench_* in <build-dir>/bin, one after the other, on the offscreen
# platform, except the upload's, which measures the window as the operator has it and so runs
# on a virtual X server (xcb, as the start-up benchmark: a repaint is flushed to the server as
# on a desktop), with the server on a core of its own (scripts/bench-cores.sh) and the
# benchmark's threads on the others; then the start-up benchmark (scripts/bench-startup.sh); and ends
# with one table of every figure against its goal. Extra arguments go to each benchmark
# binary (e.g. --benchmark_filter=Upload).
# Exits non-zero when a benchmark fails (its binary or the start-up script exits non-zero, a
# benchmark ending in an error included) or none is found; a figure outside its goal is
# reported in the table, not as a failure.
# pipefail: a benchmark's status, not tee's, is what its pipe returns.
set -u -o pipefail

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

source "$(dirname "$0")/bench-cores.sh"
# Benchmarks of the window on an X server.
on_x=(bench_upload_bench)

rows=$(mktemp)
runtime=$(mktemp -d)
chmod 700 "$runtime"
trap 'rm -rf "$rows" "$runtime"' EXIT
run() {
  local bench=$1
  shift
  if [[ " ${on_x[*]} " == *" $(basename "$bench") "* ]]; then
    XDG_RUNTIME_DIR=$runtime "${server_core[@]}" xvfb-run -a -s "-screen 0 1280x800x24" \
      env QT_QPA_PLATFORM=xcb "${beside_server[@]}" "$bench" "$@"
  else
    "$bench" "$@"
  fi
}
failed=0
for bench in "${benches[@]}"; do
  [[ -f "$bench" && -x "$bench" ]] || continue
  echo "=== $(basename "$bench")"
  if ! run "$bench" "$@" | tee -a "$rows"; then
    echo "run-benchmarks: $(basename "$bench") failed" >&2
    failed=1
  fi
  echo
done

echo "=== start-up (scripts/bench-startup.sh)"
if ! bash "$(dirname "$0")/bench-startup.sh" "$build_dir" | tee -a "$rows"; then
  echo "run-benchmarks: the start-up benchmark failed" >&2
  failed=1
fi
echo

echo "| measure | goal | figure | |"
echo "|---|---|---|---|"
grep '^ROW|' "$rows" | awk -F'|' '{ printf "| %s | %s | %s | %s |\n", $2, $3, $4, $5 }'
exit $failed
