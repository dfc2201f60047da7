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
    for who in tool bare; do
      program=rfid-tool
      [ "$who" = bare ] && program=bare_window
      if figures=$("$bin/launch_mapped" 500 "$bin/$program"); then
        echo "$who $figures"
      else
        echo "$who failed"
      fi
    done
  done
'
results=$(XDG_RUNTIME_DIR=$runtime LAUNCH_CPU=$launch_cpu "${server_core[@]}" \
  xvfb-run -a -s "-screen 0 1280x800x24" bash -c "$inner" _ "$bin" "$rounds")

# The median of the figures read, none where there is none (a start that never mapped or
# painted gives no figure; a memory figure below 0 is one that could not be read).
median() { awk '$1 >= 0' | sort -n | awk '{v[NR]=$1} END {if (NR > 0) print v[int((NR + 1) / 2)]}'; }
field() { echo "$results" | awk -v who="$1" -v key="$2" '$1 == who { for (i = 2; i <= NF; ++i) { split($i, kv, "="); if (kv[1] == key) print kv[2] } }'; }
failures() { echo "$results" | awk -v who="$1" '$1 == who && $2 == "failed"' | wc -l; }

tool_ms=$(field tool mapped_ms | median)
bare_ms=$(field bare mapped_ms | median)
tool_paint=$(field tool painted_ms | median)
bare_paint=$(field bare painted_ms | median)
tool_kb=$(field tool hwm_kb | median)
bare_kb=$(field bare hwm_kb | median)
tool_failed=$(failures tool)
bare_failed=$(failures bare)
# A row without both figures has no ratio: it says so and is not met, and the script fails, as
# it does when any start gave no figure.
status=0
awk -v tm="$tool_ms" -v bm="$bare_ms" -v tp="$tool_paint" -v bp="$bare_paint" \
  -v tk="$tool_kb" -v bk="$bare_kb" -v n="$rounds" -v tf="$tool_failed" -v bf="$bare_failed" \
  -v cores="${server_core[2]:-any},${launch_cpu:-any}" '
function ratio(t, b) { return (t != "" && b != "" && b > 0) ? t / b : "" }
function ms(v) { return v == "" ? "none" : sprintf("%.1f ms", v) }
function kb(v) { return v == "" ? "none" : sprintf("%d kB", v) }
function row(name, r, detail) {
  if (r == "") { printf "ROW|%s|<= 1.3|no figure (%s)|NOT met\n", name, detail; missing = 1 }
  else printf "ROW|%s|<= 1.3|%.2f%s|%s\n", name, r, detail == "" ? "" : " (" detail ")", r <= 1.3 ? "met" : "NOT met"
}
BEGIN {
  rt = ratio(tm, bm); rp = ratio(tp, bp); rk = ratio(tk, bk)
  printf "Start-up, median of %d (X server on core %s, programs on core %s):\n", n, substr(cores, 1, index(cores, ",") - 1), substr(cores, index(cores, ",") + 1)
  if (tf > 0 || bf > 0) printf "  starts that never mapped or painted: tool %d of %d, bare window %d of %d\n", tf, n, bf, n
  printf "  window mapped: tool %s, bare window %s, ratio %s\n", ms(tm), ms(bm), rt == "" ? "none" : sprintf("%.2f", rt)
  printf "  first pixels painted: tool %s, bare window %s, ratio %s\n", ms(tp), ms(bp), rp == "" ? "none" : sprintf("%.2f", rp)
  printf "Peak RSS (VmHWM) with the window shown: tool %s, bare window %s, ratio %s\n", kb(tk), kb(bk), rk == "" ? "none" : sprintf("%.2f", rk)
  row("start-up to the main window mapped / bare window", rt, rt == "" ? sprintf("tool %s, bare window %s", ms(tm), ms(bm)) : sprintf("%.0f ms / %.0f ms", tm, bm))
  row("start-up to the main window first painted / bare window", rp, rp == "" ? sprintf("tool %s, bare window %s", ms(tp), ms(bp)) : sprintf("%.0f ms / %.0f ms", tp, bp))
  row("peak RSS (VmHWM) with the window shown / bare window", rk, rk == "" ? "no memory figure" : "")
  exit missing
}' || status=1
if [[ $tool_failed -gt 0 || $bare_failed -gt 0 ]]; then
  echo "bench-startup: $tool_failed of $rounds starts of the tool and $bare_failed of the bare" \
    "window never mapped or painted" >&2
  status=1
fi
exit $status
