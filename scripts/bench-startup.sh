#!/usr/bin/env bash
# Start-up benchmark: under a virtual X server, starts the tool (on the simulated reader) and a
# bare Qt Widgets window of the same size showing one line of the same Chinese text, one after
# the other, ROUNDS times each; a start is timed to two moments, the first top-level window
# mapped and its first pixels painted (what the operator sees); peak memory is VmHWM half a
# second after the paint. Prints the medians and the ratios to the bare window as table rows.
# The X server and the programs run on two cores of their own (scripts/bench-cores.sh).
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

source "$(dirname "$0")/bench-cores.sh"
# launch_mapped stays with the X server and starts the programs on the other core.
launch_cpu=${program_core[2]:-}

inner='
  bin=$1 rounds=$2 && shift 2
  export QT_QPA_PLATFORM=xcb RFID_USB=sim
  for _ in $(seq "$rounds"); do
    echo "tool $("$bin/launch_mapped" 500 "$bin/rfid-tool")"
    echo "bare $("$bin/launch_mapped" 500 "$bin/bare_window")"
  done
'
results=$(XDG_RUNTIME_DIR=$runtime LAUNCH_CPU=$launch_cpu "${server_core[@]}" \
  xvfb-run -a -s "-screen 0 1280x800x24" bash -c "$inner" _ "$bin" "$rounds")

median() { sort -n | awk '{v[NR]=$1} END {if (NR == 0) print 0; else print v[int((NR + 1) / 2)]}'; }
field() { echo "$results" | awk -v who="$1" -v key="$2" '$1 == who { for (i = 2; i <= NF; ++i) { split($i, kv, "="); if (kv[1] == key) print kv[2] } }'; }

tool_ms=$(field tool mapped_ms | median)
bare_ms=$(field bare mapped_ms | median)
tool_paint=$(field tool painted_ms | median)
bare_paint=$(field bare painted_ms | median)
tool_kb=$(field tool hwm_kb | median)
bare_kb=$(field bare hwm_kb | median)
awk -v tm="$tool_ms" -v bm="$bare_ms" -v tp="$tool_paint" -v bp="$bare_paint" \
  -v tk="$tool_kb" -v bk="$bare_kb" -v n="$rounds" -v cores="${server_core[2]:-any},${launch_cpu:-any}" 'BEGIN {
  rt = bm > 0 ? tm / bm : 0; rp = bp > 0 ? tp / bp : 0; rk = bk > 0 ? tk / bk : 0
  printf "Start-up, median of %d (X server on core %s, programs on core %s):\n", n, substr(cores, 1, index(cores, ",") - 1), substr(cores, index(cores, ",") + 1)
  printf "  window mapped: tool %.1f ms, bare window %.1f ms, ratio %.2f\n", tm, bm, rt
  printf "  first pixels painted: tool %.1f ms, bare window %.1f ms, ratio %.2f\n", tp, bp, rp
  printf "Peak RSS (VmHWM) with the window shown: tool %d kB, bare window %d kB, ratio %.2f\n", tk, bk, rk
  printf "ROW|start-up to the main window mapped / bare window|<= 1.3|%.2f (%.0f ms / %.0f ms)|%s\n", rt, tm, bm, rt <= 1.3 ? "met" : "NOT met"
  printf "ROW|start-up to the main window first painted / bare window|<= 1.3|%.2f (%.0f ms / %.0f ms)|%s\n", rp, tp, bp, rp <= 1.3 ? "met" : "NOT met"
  printf "ROW|peak RSS (VmHWM) with the window shown / bare window|<= 1.3|%.2f|%s\n", rk, rk <= 1.3 ? "met" : "NOT met"
}'
