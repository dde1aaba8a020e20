#!/usr/bin/env bash
# Benchmarks against a real server with a large table (100,000 periods, 2,000,000 rows).
# Prints medians; never part of the tests.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
scripts/deps.sh
build="$root/build-bench"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release > /dev/null
ninja -C "$build" bench_periods
dbdir="$build/benchdb"
scripts/dbserver.sh start "$dbdir"
trap 'scripts/dbserver.sh stop "$dbdir"' EXIT
sql() { mariadb --defaults-file="$dbdir/root.cnf" "$@"; }
if [ "$(sql -N -e "select count(*) from information_schema.tables where table_schema='bench' and table_name='pgmq'")" = 0 ]; then
  echo "Enchendo a tabela (2.000.000 de linhas)..."
  sql -e "CREATE DATABASE IF NOT EXISTS bench"
  sql bench < sql/pgmq.sql
  areas="'APUCARANA','COLATINA','COLOMBO','CURITIBA','FRANCISCO BELTRAO','FRIBURGO','GUARAPARI','ITAPERUNA','LAURO DE FREITAS','LINHARES','PARAIBA DO SUL','PARANAVAI','PATY DO ALFERES','PETROPOLIS','SAO MATEUS','SARANDI','TANGARA DA SERRA','TERESOPOLIS','TRES RIOS','VITORIA'"
  sql bench -e "
    CREATE TEMPORARY TABLE areas (n VARCHAR(40));
    INSERT INTO areas VALUES ($(echo "$areas" | sed "s/','/'),('/g"));
    INSERT INTO pgmq (tx_aps, dt_inicio, dt_termino, tp_situacao, nr_assinantes)
      SELECT a.n, '2000-01-01' + INTERVAL (s.seq * 7) DAY, '2000-01-07' + INTERVAL (s.seq * 7) DAY, 'E', 1000
      FROM seq_0_to_99999 s CROSS JOIN areas a;"
fi
sql bench -e "DELETE FROM pgmq WHERE dt_inicio >= '2200-01-01'"
MYSQL_UNIX_PORT=$(cat "$dbdir/socket") "$build/bin/bench_periods" "$(cat "$dbdir/socket")" "$dbdir/root.cnf" bench "${ROUNDS:-50}"
