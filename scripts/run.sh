#!/usr/bin/env bash
# Sets up and runs the program on a private MariaDB server of its own.
#   scripts/run.sh          install what is missing, build, start the server, run the program
#   scripts/run.sh --cluster  the same on a private three-node Galera cluster: the program's
#                             pgmq.ini lists the three nodes
#   scripts/run.sh --stop   stop the private server and the private cluster
# The server keeps its data in .local/db of the checkout, the cluster's settings are in
# .local/cluster (its nodes' folders under /tmp); running again reuses them.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
dbdir="$root/.local/db"
clusterdir="$root/.local/cluster"
build="$root/build-release"

if [ "${1:-}" = "--stop" ]; then
  scripts/dbserver.sh stop "$dbdir"
  echo "Servidor MariaDB privado parado."
  if [ -d "$clusterdir" ]; then
    scripts/cluster.sh stop "$clusterdir"
    echo "Cluster MariaDB privado parado."
  fi
  exit 0
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Não há tela gráfica (DISPLAY não definido); para rodar sem tela use: xvfb-run -a scripts/run.sh" >&2
  exit 1
fi

scripts/deps.sh
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF > "$root/.local-cmake.log" 2>&1 ||
  { cat "$root/.local-cmake.log" >&2; exit 1; }
rm -f "$root/.local-cmake.log"
ninja -C "$build" tramelia tramelia-senha tramelia-relatorio

mkdir -p "$root/.local"

if [ "${1:-}" = "--cluster" ]; then
  echo "Iniciando o cluster de três nós (uns 10 s na primeira vez)..."
  scripts/cluster.sh start "$clusterdir"
  csql() { mariadb --defaults-file="$clusterdir/root.cnf" --socket="$(cat "$clusterdir/node1.socket")"; }
  if [ ! -f "$clusterdir/tramelia.pw" ]; then
    pw=$(head -c 18 /dev/urandom | base64 | tr -d '/+=')
    # The program reaches the nodes over TCP on loopback; the group copies the login to all.
    csql <<SQL
CREATE DATABASE IF NOT EXISTS pgmq CHARACTER SET utf8mb4;
CREATE USER IF NOT EXISTS 'tramelia'@'127.0.0.1' IDENTIFIED BY '$pw';
ALTER USER 'tramelia'@'127.0.0.1' IDENTIFIED BY '$pw';
GRANT SELECT, INSERT, UPDATE, DELETE ON pgmq.* TO 'tramelia'@'127.0.0.1';
SQL
    (umask 077; printf '%s\n' "$pw" > "$clusterdir/tramelia.pw")
  fi
  # The schema's steps that the database lacks, through the first node (the group copies them).
  tools/banco/tramelia-banco esquema --opcoes "$clusterdir/root.cnf" --servidor "$(cat "$clusterdir/hosts")" --banco pgmq
  # The program reads pgmq.ini from its own folder: a copy of it of its own, beside the
  # client library, with the three nodes in HostName.
  bin="$clusterdir/bin"
  mkdir -p "$bin"
  cp -f "$build/bin/tramelia" "$bin/tramelia"
  ln -sf "$(readlink -f "$build/bin/libmariadb.so.3")" "$bin/libmariadb.so.3"
  senha=$(printf '804279\n' | "$build/bin/tramelia-senha")
  (
    umask 077
    printf '[Servidor]\r\nHostName=%s\r\nDatabase=pgmq\r\nUser=tramelia\r\nPassword=%s\r\n\r\n[Acesso]\r\n%s\r\n' \
      "$(cat "$clusterdir/hosts")" "$(cat "$clusterdir/tramelia.pw")" "$senha" > "$bin/pgmq.ini"
  )
  echo "Nós do cluster: $(cat "$clusterdir/hosts")"
  echo "Para derrubar um nó: scripts/cluster.sh kill $clusterdir N; para trazê-lo de volta: scripts/cluster.sh restart $clusterdir N"
  exec "$bin/tramelia"
fi

scripts/dbserver.sh start "$dbdir"
sql() { mariadb --defaults-file="$dbdir/root.cnf"; }

# First use: the database and a login of its own with a generated password.
if [ ! -f "$dbdir/tramelia.pw" ]; then
  pw=$(head -c 18 /dev/urandom | base64 | tr -d '/+=')
  sql <<SQL
CREATE DATABASE IF NOT EXISTS pgmq CHARACTER SET utf8mb4;
CREATE USER IF NOT EXISTS 'tramelia'@'localhost' IDENTIFIED BY '$pw';
ALTER USER 'tramelia'@'localhost' IDENTIFIED BY '$pw';
GRANT SELECT, INSERT, UPDATE, DELETE ON pgmq.* TO 'tramelia'@'localhost';
SQL
  (umask 077; printf '%s\n' "$pw" > "$dbdir/tramelia.pw")
fi
# The schema's steps that the database lacks, as the administrator's command applies them.
tools/banco/tramelia-banco esquema --opcoes "$dbdir/root.cnf" --banco pgmq

ini="$build/bin/pgmq.ini"
if [ ! -f "$ini" ]; then
  # The access password stays the one the staff know; only its salted hash is stored.
  senha=$(printf '804279\n' | "$build/bin/tramelia-senha")
  (
    umask 077
    printf '[Servidor]\r\nHostName=localhost\r\nDatabase=pgmq\r\nUser=tramelia\r\nPassword=%s\r\n\r\n[Acesso]\r\n%s\r\n' \
      "$(cat "$dbdir/tramelia.pw")" "$senha" > "$ini"
  )
fi

# pgmq.ini has no port: "localhost" reaches the client library's default socket, which
# this variable points at the private server.
MYSQL_UNIX_PORT=$(cat "$dbdir/socket") exec "$build/bin/tramelia"
