#!/usr/bin/env bash
# Benchmarks against real servers: the period commands on a table of 100,000 periods
# (2,000,000 rows, counted before measuring), the same on a three-node Galera cluster
# beside one server (`scripts/bench.sh cluster` runs only that), start-up and memory
# beside a bare window,
# the report, and the batch export as a whole process. Each figure is a median with its
# range, printed beside its peer or floor with the ratio; never part of the tests. The real
# program under Xvfb: exec to the password dialog, OK to connected, and its memory.
# BENCH_PEERS=1 also installs the peers the report is compared with.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
scripts/deps.sh
# The desktop benchmark types with xdotool and reads the windows through Xlib; before
# CMake runs, which builds that benchmark only where Xlib's headers are.
for p in xdotool libx11-dev; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" ||
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "$p"
done
# The peers that the report benchmarks compare with; LibreOffice is large, so only on request.
if [ "${BENCH_PEERS:-0}" = 1 ]; then
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends enscript ghostscript libreoffice-writer-nogui
fi
build="$root/build-bench"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release > /dev/null
ninja -C "$build" bench_periods bench_cluster
dbdir="$build/benchdb"
scripts/dbserver.sh start "$dbdir"
trap 'scripts/dbserver.sh stop "$dbdir"' EXIT
sql() { mariadb --defaults-file="$dbdir/root.cnf" "$@"; }
expected=2000000
# fill SQL...: the table of 100,000 periods in database bench, through the client command
# given, unless it is there already; periods an earlier run created (from 2400) go first.
fill() {
  if [ "$("$@" -N -e "select count(*) from information_schema.tables where table_schema='bench' and table_name='pgmq'")" = 1 ]; then
    "$@" bench -e "DELETE FROM pgmq WHERE dt_inicio >= '2400-01-01'"
  fi
  if [ "$("$@" -N -e "select count(*) from information_schema.tables where table_schema='bench' and table_name='pgmq'")" = 0 ] ||
    [ "$("$@" -N bench -e "select count(*) from pgmq")" != "$expected" ]; then
    echo "Enchendo a tabela (100.000 períodos de 20 APS, 2.000.000 de linhas)..."
    "$@" -e "DROP DATABASE IF EXISTS bench; CREATE DATABASE bench"
    "$@" bench < sql/pgmq.sql
    areas="'APUCARANA','COLATINA','COLOMBO','CURITIBA','FRANCISCO BELTRAO','FRIBURGO','GUARAPARI','ITAPERUNA','LAURO DE FREITAS','LINHARES','PARAIBA DO SUL','PARANAVAI','PATY DO ALFERES','PETROPOLIS','SAO MATEUS','SARANDI','TANGARA DA SERRA','TERESOPOLIS','TRES RIOS','VITORIA'"
    # One period a day from 2000-01-01 (the last starts in 2273), each a week long; in
    # slices of 10,000 periods, so that a cluster replicates no huge transaction.
    local from
    for from in $(seq 0 10000 90000); do
      "$@" bench -e "
        CREATE TEMPORARY TABLE areas (n VARCHAR(40));
        INSERT INTO areas VALUES ($(echo "$areas" | sed "s/','/'),('/g"));
        INSERT INTO pgmq (tx_aps, dt_inicio, dt_termino, tp_situacao, nr_assinantes)
          SELECT a.n, '2000-01-01' + INTERVAL s.seq DAY, '2000-01-07' + INTERVAL s.seq DAY, 'E', 1000
          FROM seq_${from}_to_$((from + 9999)) s CROSS JOIN areas a;"
    done
    "$@" bench -e "ANALYZE TABLE pgmq"
  fi
  # The table's indexes as the program's own file gives them now (the file is idempotent
  # and keeps the rows), so that a table filled by an earlier run is measured with them too.
  "$@" bench < sql/pgmq.sql
  rows=$("$@" -N bench -e "select count(*) from pgmq")
  echo "Linhas na tabela: $rows"
  if [ "$rows" != "$expected" ]; then
    echo "A tabela deveria ter $expected linhas." >&2
    exit 1
  fi
}
fill sql

# The period commands on a three-node Galera cluster beside the single server, each with
# the same table.
bench_cluster() {
  ninja -C "$build" bench_cluster
  clusterdir="$build/benchcluster"
  # The same buffer pool as the single server, so that both read the table alike.
  scripts/cluster.sh start "$clusterdir" --innodb-buffer-pool-size=64M
  trap 'scripts/cluster.sh stop "$clusterdir"; scripts/dbserver.sh stop "$dbdir"' EXIT
  csql() { mariadb --defaults-file="$clusterdir/root.cnf" --socket="$(cat "$clusterdir/node1.socket")" "$@"; }
  fill csql
  "$build/bin/bench_cluster" "127.0.0.1:$(cat "$dbdir/port")" "$dbdir/root.cnf" "$(cat "$clusterdir/hosts")" \
    "$clusterdir/root.cnf" bench "${ROUNDS:-50}"
  sql bench -e "DELETE FROM pgmq WHERE dt_inicio >= '2400-01-01'"
  csql bench -e "DELETE FROM pgmq WHERE dt_inicio >= '2400-01-01'"
  scripts/cluster.sh stop "$clusterdir"
  trap 'scripts/dbserver.sh stop "$dbdir"' EXIT
}
if [ "${1:-}" = cluster ]; then
  bench_cluster
  exit 0
fi
MYSQL_UNIX_PORT=$(cat "$dbdir/socket") "$build/bin/bench_periods" "$(cat "$dbdir/socket")" "$dbdir/root.cnf" bench "${ROUNDS:-50}"
# Periods the benchmark created go, so that the next run counts the same table.
sql bench -e "DELETE FROM pgmq WHERE dt_inicio >= '2400-01-01'"
bench_cluster
ninja -C "$build" bench_password bench_startup bench_floor bench_report bench_batch tramelia-relatorio
"$build/bin/bench_password" 7
MYSQL_UNIX_PORT=$(cat "$dbdir/socket") "$build/bin/bench_startup" "$(cat "$dbdir/socket")" "$dbdir/root.cnf" bench 20
"$build/bin/bench/bench_report" 200
# The real program as a user meets it, watched from outside on an X server of its own
# (Xvfb picks a free display; no TCP).
ninja -C "$build" bench_desktop
rm -f "$build/xvfb.display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -br -nolisten tcp 3> "$build/xvfb.display" 2> /dev/null &
xvfb=$!
trap 'kill "$xvfb" 2> /dev/null || true; scripts/dbserver.sh stop "$dbdir"' EXIT
for _ in $(seq 1 100); do [ -s "$build/xvfb.display" ] && break; sleep 0.1; done
DISPLAY=":$(cat "$build/xvfb.display")" "$build/bin/bench/bench_desktop" "$(cat "$dbdir/socket")" "$dbdir/root.cnf" bench "${DESKTOP_RUNS:-15}"
kill "$xvfb"
wait "$xvfb" || true
trap 'scripts/dbserver.sh stop "$dbdir"' EXIT
# The batch benchmark fills a database of its own on the server the tests use.
scripts/dbserver.sh start "$build/testdb"
trap 'scripts/dbserver.sh stop "$dbdir"; scripts/dbserver.sh stop "$build/testdb"' EXIT
"$build/bin/bench/bench_batch" "${BATCH_RUNS:-20}" 3
# The indicator panel on the 2,000,000-row table: the panel opening, one area's history read
# and drawn, tramelia-relatorio --csv as a process, each beside the mariadb client.
ninja -C "$build" bench_panel tramelia-relatorio
MYSQL_UNIX_PORT=$(cat "$dbdir/socket") "$build/bin/bench/bench_panel" "$(cat "$dbdir/socket")" "$dbdir/root.cnf" bench "${PANEL_ROUNDS:-20}"
