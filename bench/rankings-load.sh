#!/usr/bin/env bash
# The rankings servers under load: a PostgreSQL made in a scratch folder, then 1, 2 and 4
# pelagor-server processes on it (a fresh database each), each with WORKERS workers, and
# concurrent loopback clients submitting distinct valid runs (build/bench/pelagor_rankings_load):
# every pilot's run of LEVELS levels, 15000 frames each, those that finish their battle. For
# each count it prints the client's line and the verified runs per second per core: runs ranked
# over the CPU seconds the servers and their replays used. Run from the source tree after a build.
#   bench/rankings-load.sh [CLIENTS] [LEVELS] [WORKERS]
set -euo pipefail
cd "$(dirname "$0")/.."
CLIENTS="${1:-16}" LEVELS="${2:-36}" WORKERS="${3:-2}"
BUILD="$PWD/build"
PG_BIN="$(ls -d /usr/lib/postgresql/*/bin | tail -1)"
SCRATCH="$(mktemp -d /tmp/pelagor-load-XXXXXX)"
AS=()
if [ "$(id -u)" -eq 0 ]; then chown nobody "$SCRATCH"; AS=(runuser -u nobody --); fi
PGPORT="$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
SERVERS=()
cleanup() {
  for pid in "${SERVERS[@]}"; do kill "$pid" 2>/dev/null || true; done
  (cd /tmp && "${AS[@]}" "$PG_BIN/pg_ctl" -D "$SCRATCH/data" -m immediate stop >/dev/null 2>&1) || true
  rm -rf "$SCRATCH"
}
trap cleanup EXIT
(cd /tmp && "${AS[@]}" "$PG_BIN/initdb" -A trust -U pelagor -D "$SCRATCH/data" >/dev/null &&
  "${AS[@]}" "$PG_BIN/pg_ctl" -D "$SCRATCH/data" -w -l "$SCRATCH/pg.log" \
    -o "-p $PGPORT -k $SCRATCH -c listen_addresses=127.0.0.1 -c max_connections=300 -c fsync=off" start >/dev/null)

mkdir -p "$SCRATCH/runs"
for pilot in careful weave novice casual skilled; do
  for ((level = 0; level < LEVELS; level++)); do echo "$pilot $level"; done
done | xargs -P 4 -n 2 sh -c '"$0" --headless --pilot "$2" --start-level "$3" --frames 15000 \
    --data-dir "$1/game-$2-$3" --record "$1/runs/$2-$3.rec" >/dev/null 2>&1 || true' "$BUILD/pelagor" "$SCRATCH"
# A run that finished no battle would be refused; the load is of runs that rank.
grep -L '^claim ' "$SCRATCH"/runs/*.rec | xargs -r rm
echo "$(ls "$SCRATCH/runs" | wc -l) distinct runs of $LEVELS levels by 5 pilots"

cpu_seconds() {  # user and system time of the processes and their waited-for children
  local ticks=0 pid fields
  for pid in "$@"; do
    read -ra fields < <(sed 's/.*) //' "/proc/$pid/stat")
    ticks=$((ticks + fields[11] + fields[12] + fields[13] + fields[14]))
  done
  echo "$ticks $(getconf CLK_TCK)" | awk '{ printf "%.2f", $1 / $2 }'
}

for processes in 1 2 4; do
  db="load_$processes"
  "$PG_BIN/createdb" -h 127.0.0.1 -p "$PGPORT" -U pelagor "$db"
  SERVERS=() args=()
  for ((i = 0; i < processes; i++)); do
    "$BUILD/pelagor-server" --db "postgresql://pelagor@127.0.0.1:$PGPORT/$db" --listen 127.0.0.1:0 \
      --resources Resources --workers "$WORKERS" --rate 1000000 >"$SCRATCH/server$i.out" 2>&1 &
    SERVERS+=("$!")
  done
  for ((i = 0; i < processes; i++)); do
    until grep -q listening "$SCRATCH/server$i.out" 2>/dev/null; do sleep 0.05; done
    args+=(--server "127.0.0.1:$(sed -n 's/.*:\([0-9]*\)$/\1/p' "$SCRATCH/server$i.out")")
  done
  before="$(cpu_seconds "${SERVERS[@]}")"
  line="$("$BUILD/bench/pelagor_rankings_load" --recordings "$SCRATCH/runs" "${args[@]}" --clients "$CLIENTS")"
  after="$(cpu_seconds "${SERVERS[@]}")"
  ranked="$(sed -n 's/.*ranked \([0-9]*\) .*/\1/p' <<<"$line")"
  echo "$line  workers/process $WORKERS  server cpu $(awk "BEGIN { printf \"%.2f\", $after - $before }") s" \
       " ranked/s per core $(awk "BEGIN { printf \"%.1f\", $ranked / ($after - $before) }")"
  for pid in "${SERVERS[@]}"; do kill "$pid"; wait "$pid" 2>/dev/null || true; done
  SERVERS=()
done
