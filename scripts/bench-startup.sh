#!/usr/bin/env bash
# Start-up benchmark: under a virtual X server, starts the tool (on the simulated reader) and a
# bare Qt Widgets window of the same size showing one line of the same Chinese text, one after
# the other, ROUNDS times each; a start counts until the first top-level window is mapped, peak
# memory is VmHWM half a second after. Prints the medians and both ratios as table rows.
#   scripts/bench-startup.sh <build-dir> [rounds, 20 unless given]
set -euo pipefail

build=${1:?usage: $0 <build-dir> [rounds]}
rounds=${2:-20}
bin=$(realpath "$build/bin")
for program in launch_mapped bare_window rfid-tool; do
  [[ -x "$bin/$program" ]] || { echo "bench-startup: no $bin/$program (build first)" >&2; exit 2; }
done

runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
chmod 700 "$runtime"

# With two cores or more, the X server runs on the first and the programs on the second, so
# that neither waits for the other's core and the rounds vary less.
server_core=() program_core=()
if [[ $(nproc) -ge 2 ]] && command -v taskset >/dev/null; then
  server_core=(taskset -c 0) program_core=(taskset -c 1)
fi

inner='
  bin=$1 rounds=$2 && shift 2
  export QT_QPA_PLATFORM=xcb RFID_USB=sim
  for _ in $(seq "$rounds"); do
    echo "tool $("$@" "$bin/launch_mapped" 500 "$bin/rfid-tool")"
    echo "bare $("$@" "$bin/launch_mapped" 500 "$bin/bare_window")"
  done
'
results=$(XDG_RUNTIME_DIR=$runtime "${server_core[@]}" xvfb-run -a -s "-screen 0 1280x800x24" \
  bash -c "$inner" _ "$bin" "$rounds" "${program_core[@]}")

median() { sort -n | awk '{v[NR]=$1} END {if (NR == 0) print 0; else print v[int((NR + 1) / 2)]}'; }
field() { echo "$results" | awk -v who="$1" -v key="$2" '$1 == who { for (i = 2; i <= NF; ++i) { split($i, kv, "="); if (kv[1] == key) print kv[2] } }'; }

tool_ms=$(field tool mapped_ms | median)
bare_ms=$(field bare mapped_ms | median)
tool_kb=$(field tool hwm_kb | median)
bare_kb=$(field bare hwm_kb | median)
awk -v tm="$tool_ms" -v bm="$bare_ms" -v tk="$tool_kb" -v bk="$bare_kb" -v n="$rounds" 'BEGIN {
  rt = bm > 0 ? tm / bm : 0; rk = bk > 0 ? tk / bk : 0
  printf "Start-up to the window mapped, median of %d: tool %.1f ms, bare window %.1f ms, ratio %.2f\n", n, tm, bm, rt
  printf "Peak RSS (VmHWM) with the window shown: tool %d kB, bare window %d kB, ratio %.2f\n", tk, bk, rk
  printf "ROW|start-up to the main window mapped / bare window|<= 1.3|%.2f|%s\n", rt, rt <= 1.3 ? "met" : "NOT met"
  printf "ROW|peak RSS (VmHWM) with the window shown / bare window|<= 1.3|%.2f|%s\n", rk, rk <= 1.3 ? "met" : "NOT met"
}'
