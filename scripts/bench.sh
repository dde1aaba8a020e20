#!/usr/bin/env bash
# Benchmarks against real servers: the period commands on a table of 100,000 periods
# (2,000,000 rows, counted before measuring; BENCH_PERIODS=N fills N periods instead, to try
# the benchmarks out quickly; `encher` only fills it), at the server's default durability and with syncing relaxed;
# the same on a three-node Galera cluster beside one server (`scripts/bench.sh cluster` runs
# only that); start-up and memory beside a bare window; the access password beside
# libcrypto; the report, and the batch command as whole processes beside their peers. Each
# figure is a median with its range, printed beside its peer or floor with the ratio and its
# goal ("atingida" or "não atingida"); a peer whose output is missing or wrong prints
# "falhou" and no ratio. Never part of the tests. The real program under Xvfb: exec to the
# password dialog, OK to connected, and its memory.
# BENCH_PEERS=1 also installs the peers the report is compared with (enscript, Ghostscript,
# and LibreOffice's Writer part, which converting text needs).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
echo "Máquina: $(nproc) núcleos; carga no início:$(uptime | sed 's/.*load average:/ /')"
scripts/deps.sh
# What only the benchmarks need, installed here rather than by deps.sh.
install_missing() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${db:Status-Status}\n' "$p" 2>/dev/null | grep -qx installed || missing+=("$p")
  done
  [ ${#missing[@]} -gt 0 ] || return 0
  local sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
}
# The desktop benchmark types with xdotool and reads the windows through Xlib; before
# CMake runs, which builds that benchmark only where Xlib's headers are.
install_missing xdotool libx11-dev
# Whole processes are run under GNU time, which counts each one's own peak memory.
install_missing time
# The peers that the report benchmarks compare with; LibreOffice is large, so only on
# request. Its Calc part alone cannot read a text file ("source file could not be loaded",
# exit 0, no PDF): the Writer part is what converts text.
if [ "${BENCH_PEERS:-0}" = 1 ]; then
  install_missing enscript ghostscript libreoffice-writer-nogui
fi
jobs=$(nproc)
periods=${BENCH_PERIODS:-100000}
export BENCH_PERIODS=$periods
build="$root/build-bench"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTRAMELIA_BENCHMARKS=ON > /dev/null
ninja -C "$build" -j"$jobs" bench_periods bench_cluster bench_history
dbdir="$build/benchdb"
scripts/dbserver.sh start "$dbdir"
trap 'scripts/dbserver.sh stop "$dbdir"' EXIT
sql() { mariadb --defaults-file="$dbdir/root.cnf" "$@"; }
expected=$((periods * 20))
# The schema's steps that database bench lacks, through the administrator's command with
# the options given (which server, as whom).
schema() { tools/banco/tramelia-banco esquema --banco bench "$@"; }
# fill ESQUEMA SQL...: the table of $periods periods in database bench, through the client
# command given, its schema by the function ESQUEMA, unless it is there already; periods an
# earlier run created (from 2400) go first.
fill() {
  local esquema=$1
  shift
  if [ "$("$@" -N -e "select count(*) from information_schema.tables where table_schema='bench' and table_name='pgmq'")" = 1 ]; then
    "$@" bench -e "DELETE FROM pgmq WHERE dt_inicio >= '2400-01-01'"
  fi
  if [ "$("$@" -N -e "select count(*) from information_schema.tables where table_schema='bench' and table_name='pgmq'")" = 0 ] ||
    [ "$("$@" -N bench -e "select count(*) from pgmq")" != "$expected" ]; then
    echo "Enchendo a tabela ($periods períodos de 20 APS, $expected linhas)..."
    "$@" -e "DROP DATABASE IF EXISTS bench"
    "$esquema"
    areas="'APUCARANA','COLATINA','COLOMBO','CURITIBA','FRANCISCO BELTRAO','FRIBURGO','GUARAPARI','ITAPERUNA','LAURO DE FREITAS','LINHARES','PARAIBA DO SUL','PARANAVAI','PATY DO ALFERES','PETROPOLIS','SAO MATEUS','SARANDI','TANGARA DA SERRA','TERESOPOLIS','TRES RIOS','VITORIA'"
    # One period a day from 2000-01-01 (the last starts in 2273), each a week long; in
    # slices of 10,000 periods, so that a cluster replicates no huge transaction.
    local from
    for from in $(seq 0 10000 $((periods - 1))); do
      local to=$((from + 9999 < periods - 1 ? from + 9999 : periods - 1))
      "$@" bench -e "
        CREATE TEMPORARY TABLE areas (n VARCHAR(40));
        INSERT INTO areas VALUES ($(echo "$areas" | sed "s/','/'),('/g"));
        INSERT INTO pgmq (tx_aps, dt_inicio, dt_termino, tp_situacao, nr_assinantes)
          SELECT a.n, '2000-01-01' + INTERVAL s.seq DAY, '2000-01-07' + INTERVAL s.seq DAY, 'E', 1000
          FROM seq_${from}_to_${to} s CROSS JOIN areas a;"
    done
    "$@" bench -e "ANALYZE TABLE pgmq"
  fi
  # The table's indexes as the schema's steps give them now (steps keep the rows), so that a
  # table filled by an earlier run is measured with them too.
  "$esquema"
  rows=$("$@" -N bench -e "select count(*) from pgmq")
  echo "Linhas na tabela: $rows"
  if [ "$rows" != "$expected" ]; then
    echo "A tabela deveria ter $expected linhas." >&2
    exit 1
  fi
}
esquema() { schema --opcoes "$dbdir/root.cnf"; }
fill esquema sql
# `scripts/bench.sh encher` stops here: the table is filled (an hour's work on a busy
# machine) once, ahead of the measuring runs, which then only count it.
if [ "${1:-}" = encher ]; then
  exit 0
fi

# The durability the servers start with: scripts/dbserver.sh and cluster.sh relax syncing
# (innodb_flush_log_at_trx_commit=2); bench_periods runs its rounds at the default (1) too.
echo "Servidor: innodb_flush_log_at_trx_commit=$(sql -N -e 'select @@innodb_flush_log_at_trx_commit') ao iniciar"

# The period commands on a three-node Galera cluster beside the single server, each with
# the same table.
bench_cluster() {
  ninja -C "$build" -j"$jobs" bench_cluster
  clusterdir="$build/benchcluster"
  # The same buffer pool as the single server, so that both read the table alike.
  scripts/cluster.sh start "$clusterdir" --innodb-buffer-pool-size=64M
  trap 'scripts/cluster.sh stop "$clusterdir"; scripts/dbserver.sh stop "$dbdir"' EXIT
  csql() { mariadb --defaults-file="$clusterdir/root.cnf" --socket="$(cat "$clusterdir/node1.socket")" "$@"; }
  cesquema() { schema --opcoes "$clusterdir/root.cnf" --servidor "$(cat "$clusterdir/hosts")"; }
  fill cesquema csql
  echo "Cluster: innodb_flush_log_at_trx_commit=$(csql -N -e 'select @@innodb_flush_log_at_trx_commit') em cada nó" \
    "(sincronização relaxada, como o servidor único nesta comparação)"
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
# The change history's cost: the same operations on a database with every step of the
# schema beside one without the history's (steps 1 and 2), each filled alike by the
# benchmark; BENCH_HISTORY=0 leaves it out.
if [ "${BENCH_HISTORY:-1}" != 0 ]; then
  semhistorico=$(mktemp -d)
  cp sql/001-*.sql sql/002-*.sql "$semhistorico"
  schema --opcoes "$dbdir/root.cnf" --banco bench_historico
  schema --opcoes "$dbdir/root.cnf" --banco bench_sem_historico --passos "$semhistorico"
  rm -rf "$semhistorico"
  MYSQL_UNIX_PORT=$(cat "$dbdir/socket") "$build/bin/bench_history" "$(cat "$dbdir/socket")" "$dbdir/root.cnf" \
    bench_historico bench_sem_historico "${HISTORY_ROUNDS:-50}"
fi
# BENCH_CLUSTER=0 leaves the cluster out (three more servers), to try the rest out quickly.
if [ "${BENCH_CLUSTER:-1}" != 0 ]; then
  bench_cluster
fi
ninja -C "$build" -j"$jobs" bench_password bench_startup bench_floor bench_report bench_batch tramelia-relatorio
"$build/bin/bench_password" 7
MYSQL_UNIX_PORT=$(cat "$dbdir/socket") "$build/bin/bench_startup" "$(cat "$dbdir/socket")" "$dbdir/root.cnf" bench 20
"$build/bin/bench/bench_report" "${REPORT_RUNS:-200}"
# The real program as a user meets it, watched from outside on an X server of its own
# (Xvfb picks a free display; no TCP).
ninja -C "$build" -j"$jobs" bench_desktop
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
"$build/bin/bench/bench_batch" "${BATCH_RUNS:-20}" "${OFFICE_RUNS:-3}"
# The indicator panel on the 2,000,000-row table: the panel opening, one area's history read
# and drawn, tramelia-relatorio --csv as a process, each beside the mariadb client.
ninja -C "$build" -j"$jobs" bench_panel tramelia-relatorio
MYSQL_UNIX_PORT=$(cat "$dbdir/socket") "$build/bin/bench/bench_panel" "$(cat "$dbdir/socket")" "$dbdir/root.cnf" bench "${PANEL_ROUNDS:-20}"
