# Sourced by the benchmark scripts: picks two cores, one for the X server and one for the
# programs measured, so that neither waits for the other's core and the rounds vary less.
# RFID_BENCH_CORES="SERVER,PROGRAM" names them; otherwise the last two cores this shell may run
# on are taken (the first ones are where the system's own work tends to go). With fewer than
# two cores, or without taskset, nothing is pinned. Sets the arrays server_core and
# program_core to the command prefixes, and beside_server to one that keeps a program off the
# server's core but lets its threads spread over the others.
server_core=() program_core=() beside_server=()
if command -v taskset >/dev/null; then
  # The cores allowed, as taskset lists them ("0-3,6,8-11"), one a line.
  allowed=$(taskset -cp $$ | sed 's/.*: //' | tr ',' '\n' |
    awk -F- '{ if (NF == 2) for (c = $1; c <= $2; ++c) print c; else print $1 }')
  if [[ -n "${RFID_BENCH_CORES:-}" ]]; then
    IFS=, read -r server program <<<"$RFID_BENCH_CORES"
  else
    server=$(echo "$allowed" | tail -n 2 | head -n 1)
    program=$(echo "$allowed" | tail -n 1)
  fi
  if [[ -n "${server:-}" && -n "${program:-}" && "$server" != "$program" ]]; then
    server_core=(taskset -c "$server") program_core=(taskset -c "$program")
    beside_server=(taskset -c "$(echo "$allowed" | grep -vx "$server" | paste -sd, -)")
  fi
fi
