#!/usr/bin/env bash
# Starts the tool on the simulated reader under a virtual X server, takes a picture of the
# screen once the main window is up, and ends the tool. Builds nothing.
#   scripts/screenshot.sh [build-dir] [output.png]
set -euo pipefail

build=${1:-build}
out=${2:-$build/screenshot.png}
tool=$build/bin/rfid-tool
[ -x "$tool" ] || { echo "no $tool: build first" >&2; exit 1; }

runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
chmod 700 "$runtime"
mkdir -p "$(dirname "$out")"
out=$(realpath -m "$out")
tool=$(realpath "$tool")

# Runs inside the virtual server: start the tool, wait for its window, take the picture.
inner='
  tool=$1 out=$2
  RFID_USB=sim "$tool" &
  pid=$!
  for _ in $(seq 100); do
    if xwininfo -root -tree 2>/dev/null | grep -q "USB "; then break; fi
    sleep 0.1
  done
  sleep 1
  import -window root "$out"
  status=$?
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  exit $status
'
XDG_RUNTIME_DIR=$runtime QT_QPA_PLATFORM=xcb \
  xvfb-run -a -s "-screen 0 1280x800x24" bash -c "$inner" screenshot "$tool" "$out"
echo "$out"
