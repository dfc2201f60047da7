#!/usr/bin/env bash
# Installs the Debian packages that are missing for what is asked:
#   scripts/install-deps.sh        the build and the tool (what `make run` needs)
#   scripts/install-deps.sh test   those, and the tests, the benchmarks and CI's checks (what
#                                  `make test`, `make sanitize`, `make bench` and .ci/run need)
#   scripts/install-deps.sh --list [tool|test]
#                                  prints the packages of a set, one a line, and installs nothing
# Quick when everything is already there; run as root (or with sudo available).
set -euo pipefail

# The compilers and make, CMake, Qt 6 Widgets (with its X platform plugin), hidapi for usb.so,
# the sans-serif family the window is laid out for (Liberation Sans, of Arial's widths and so
# about "MS Sans Serif"'s: a fresh system's own sans serif is wider and cuts the captions) and
# a font for the Chinese texts.
tool=(
  build-essential cmake pkg-config
  qt6-base-dev libgl-dev
  libhidapi-dev
  fonts-liberation2 fonts-noto-cjk
)
# GoogleTest and Google Benchmark; the virtual X server and the X tools of the window tests,
# the start-up benchmark and the screenshot script; the word processor that reads saved logs
# back; the formatter whose check CI runs; fontconfig's tools, with which a test reads the
# families of the tool set's fonts.
test=(
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  xvfb xauth x11-apps x11-utils imagemagick libxcb1-dev
  libreoffice-writer-nogui
  clang-format fontconfig
)

list=false
if [ "${1:-}" = "--list" ]; then
  list=true
  shift
fi

case "${1:-tool}" in
  tool) packages=("${tool[@]}") ;;
  test) packages=("${tool[@]}" "${test[@]}") ;;
  *)
    echo "usage: $0 [--list] [tool|test]" >&2
    exit 2
    ;;
esac

if $list; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq "${missing[@]}"
