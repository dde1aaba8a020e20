#!/usr/bin/env bash
# A private MariaDB server in a folder of our own: never the system service.
#   dbserver.sh start DIR [OPTION...]   creates (first time) and starts the server, with
#                                       any further server options; reuses a running one
#   dbserver.sh stop DIR                stops it cleanly (a server held with SIGSTOP too)
# DIR holds: data/, mysqld.sock (or a link to a shorter path), port, root.cnf (client
# options with the generated root password, mode 600) and mariadbd.log.
set -euo pipefail
cmd=${1:?uso: dbserver.sh start|stop DIR}
dir=${2:?uso: dbserver.sh start|stop DIR}
shift 2
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
pidfile="$dir/mariadbd.pid"

socket_path() {
  # A unix socket path must stay under 108 bytes; deep checkouts fall back to /tmp.
  if [ -f "$dir/socket" ]; then cat "$dir/socket"; return; fi
  local s="$dir/mysqld.sock"
  if [ ${#s} -gt 100 ]; then s="$(mktemp -d /tmp/tramelia-db.XXXXXX)/mysqld.sock"; fi
  echo "$s" > "$dir/socket"
  echo "$s"
}

running() {
  [ -f "$pidfile" ] && kill -0 "$(cat "$pidfile")" 2>/dev/null
}

# True when any socket of this machine holds the port, listening or not: a connection
# lingering in TIME-WAIT on it also makes the server's bind fail.
port_busy() {
  local hex
  hex=$(printf ':%04X' "$1")
  awk -v h="$hex" 'NR > 1 { split($2, a, ":"); if (":" a[2] == h) found = 1 } END { exit !found }' \
    /proc/net/tcp /proc/net/tcp6 2>/dev/null
}

free_port() {
  local p
  for _ in $(seq 1 50); do
    # Below the range the system hands out to outgoing connections, so that no client
    # socket is likely to hold the port when the server binds it.
    p=$((20000 + RANDOM % 12000))
    if ! port_busy "$p"; then echo "$p"; return; fi
  done
  echo "Nenhuma porta livre encontrada em 127.0.0.1" >&2
  return 1
}

sqlroot() {
  mariadb --defaults-file="$dir/root.cnf" "$@"
}

case "$cmd" in
start)
  sock=$(socket_path)
  if running; then exit 0; fi
  if [ ! -d "$dir/data/mysql" ]; then
    rm -rf "$dir/data"
    mariadb-install-db --no-defaults --user=root --datadir="$dir/data" \
      --auth-root-authentication-method=normal --skip-test-db --skip-name-resolve \
      > "$dir/install.log" 2>&1 || { cat "$dir/install.log" >&2; exit 1; }
    fresh=1
  fi
  # A port kept from an earlier run may since have been taken by another program.
  if [ ! -f "$dir/port" ] || port_busy "$(cat "$dir/port")"; then
    free_port > "$dir/port"
  fi
  port=$(cat "$dir/port")
  mariadbd --no-defaults --user=root --datadir="$dir/data" --socket="$sock" \
    --port="$port" --bind-address=127.0.0.1 --pid-file="$pidfile" \
    --log-error="$dir/mariadbd.log" --skip-name-resolve \
    --innodb-buffer-pool-size=64M --innodb-log-file-size=16M \
    --innodb-flush-log-at-trx-commit=2 "$@" >/dev/null 2>&1 &
  for _ in $(seq 1 300); do
    [ -S "$sock" ] && break
    if ! kill -0 $! 2>/dev/null; then
      echo "O servidor MariaDB privado não iniciou; veja $dir/mariadbd.log" >&2
      tail -n 20 "$dir/mariadbd.log" >&2 || true
      exit 1
    fi
    sleep 0.1
  done
  [ -S "$sock" ] || { echo "O servidor MariaDB privado não respondeu a tempo" >&2; exit 1; }
  if [ "${fresh:-0}" = 1 ]; then
    pw=$(head -c 18 /dev/urandom | base64 | tr -d '/+=')
    umask 077
    printf '[client]\nuser=root\npassword=%s\nsocket=%s\n' "$pw" "$sock" > "$dir/root.cnf"
    # install-db leaves password-less root logins; give root the generated password
    # and drop the logins that only the host name would reach.
    mariadb --no-defaults -uroot --socket="$sock" <<SQL
ALTER USER 'root'@'localhost' IDENTIFIED BY '$pw';
DROP USER IF EXISTS 'root'@'127.0.0.1', 'root'@'::1', 'root'@'$(uname -n)';
CREATE USER 'root'@'127.0.0.1' IDENTIFIED BY '$pw';
GRANT ALL PRIVILEGES ON *.* TO 'root'@'127.0.0.1' WITH GRANT OPTION;
FLUSH PRIVILEGES;
SQL
  else
    # The socket may have moved to /tmp between runs: keep root.cnf pointing at it.
    sed -i "s|^socket=.*|socket=$sock|" "$dir/root.cnf"
  fi
  for _ in $(seq 1 100); do
    sqlroot -e 'select 1' >/dev/null 2>&1 && exit 0
    sleep 0.1
  done
  echo "O servidor MariaDB privado não aceita conexões; veja $dir/mariadbd.log" >&2
  exit 1
  ;;
stop)
  if running; then
    pid=$(cat "$pidfile")
    # A server held still by a test that ended early must run again to shut down.
    kill -CONT "$pid" 2>/dev/null || true
    kill -TERM "$pid" 2>/dev/null || true
    for _ in $(seq 1 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$pid" 2>/dev/null && kill -KILL "$pid" 2>/dev/null || true
  fi
  exit 0
  ;;
*)
  echo "uso: dbserver.sh start|stop DIR [OPTION...]" >&2
  exit 2
  ;;
esac
