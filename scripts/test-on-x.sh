#!/usr/bin/env bash
# Runs the window tests once more on a real X server (Xvfb, the xcb platform), where the
# clipboard, focus and window mapping behave as on a desktop and not as on the offscreen
# platform of `make test`. Each test runs in its own process on a server of its own, four at a
# time. Builds nothing.
#   scripts/test-on-x.sh [build-dir]
set -euo pipefail

build=${1:-build}
binaries=(tests_ui tests_app)
# Left out here: the word processor's read-back of saved logs, which shows no window; and the
# start-up box's centring, which on a server without a window manager is off by the window
# frame that Qt then assumes.
skip='LibreOfficeReadBack.*:StartUp.SecondInstanceShowsOnlyTheMessageAndEnds'

logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

tests=()
for binary in "${binaries[@]}"; do
  path=$(realpath "$build/bin/$binary")
  list=$(QT_QPA_PLATFORM=offscreen "$path" --gtest_list_tests --gtest_filter="-$skip" 2>/dev/null)
  while read -r name; do tests+=("$path $name"); done < <(
    awk '/^[^ ]/ { suite = $1 } /^  [^ ]/ { print suite $1 }' <<<"$list")
done
[ ${#tests[@]} -gt 0 ] || { echo "no window tests found in $build/bin" >&2; exit 1; }

# One test, on an X server of its own: tests that run side by side on one server take the
# input focus and the clipboard from each other. The server picks a free display itself and
# names it once it accepts connections. The test's output is shown only when it fails.
run_one='
  logs=$1 && shift
  log=$(mktemp -p "$logs")
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$log.display" 2>"$log.server" &
  server=$!
  for _ in $(seq 200); do [ -s "$log.display" ] && break; sleep 0.05; done
  if [ ! -s "$log.display" ]; then
    echo "FAILED on xcb: $2 (no X server)"; cat "$log.server"; kill "$server"; exit 1
  fi
  DISPLAY=:$(cat "$log.display") QT_QPA_PLATFORM=xcb "$1" --gtest_filter="$2" >"$log" 2>&1
  status=$?
  kill "$server"; wait "$server" 2>/dev/null
  if [ "$status" -ne 0 ]; then echo "FAILED on xcb: $2"; cat "$log"; exit 1; fi'
printf '%s\n' "${tests[@]}" | xargs -P 4 -L 1 bash -c "$run_one" run-one "$logs"
echo "${#tests[@]} window tests passed on xcb"
