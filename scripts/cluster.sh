#!/usr/bin/env bash
# A private three-node MariaDB Galera cluster on loopback: never the system service.
#   cluster.sh start DIR [OPTION...]
#                              creates (first time) and starts the three nodes, with any
#                              further server options (kept for restarts); reuses running
#                              ones
#   cluster.sh stop DIR        stops every node cleanly (one held with SIGSTOP too)
#   cluster.sh kill DIR N      kills node N (1-3) at once, as a crash would
#   cluster.sh restart DIR N   starts node N again; it catches up with the others
# DIR holds: hosts (the three "127.0.0.1:port" for pgmq.ini's HostName), nodeN.port,
# nodeN.socket, root.cnf (client options with the generated root password, mode 600) and
# a link `nodes` to the nodes' folders.
#
# The nodes' folders live under /tmp, owned by the servers' user: the state copy that fills
# a joining node (rsync) works only when the servers run as `mysql` (as root its daemon
# drops to "nobody"), and `mysql` must be able to enter every folder along the path.
set -euo pipefail
cmd=${1:?uso: cluster.sh start|stop|kill|restart DIR [N]}
dir=${2:?uso: cluster.sh start|stop|kill|restart DIR [N]}
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
provider=/usr/lib/galera/libgalera_smm.so
nodes=(1 2 3)

if [ "$(id -u)" -eq 0 ]; then runas=mysql; else runas=$(id -un); fi

base() {
  if [ ! -L "$dir/nodes" ]; then
    local b
    b=$(mktemp -d /tmp/tramelia-cluster.XXXXXX)
    chmod 755 "$b"
    ln -s "$b" "$dir/nodes"
  fi
  readlink "$dir/nodes"
}

free_port() {
  local p
  for _ in $(seq 1 50); do
    p=$((20000 + RANDOM % 40000))
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$p") 2>/dev/null && ! grep -qx "$p" "$dir"/ports.* 2>/dev/null; then
      echo "$p"
      return
    fi
  done
  echo "Nenhuma porta livre encontrada em 127.0.0.1" >&2
  return 1
}

# Four loopback ports a node: clients, the group, incremental transfer, state copy.
ports() {
  local n=$1
  if [ ! -f "$dir/ports.$n" ]; then
    local list=()
    for _ in 1 2 3 4; do
      local p
      p=$(free_port)
      list+=("$p")
      echo "$p" >> "$dir/ports.$n"
    done
  fi
  cat "$dir/ports.$n"
}

port_of() { sed -n "${2}p" "$dir/ports.$1"; }

node_dir() { echo "$(base)/n$1"; }

pid_of() { cat "$(node_dir "$1")/mariadbd.pid" 2>/dev/null || true; }

running() {
  local pid
  pid=$(pid_of "$1")
  [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null
}

# Each node has an option file of its own: the state-copy scripts read the system option
# files unless they are handed one. The write-set cache that lets a node rejoin by an
# incremental transfer is 32 MB instead of 128: plenty for the commits of a short outage.
write_config() {
  local n=$1 d group=()
  d=$(node_dir "$n")
  for m in "${nodes[@]}"; do group+=("127.0.0.1:$(port_of "$m" 2)"); done
  cat > "$d/my.cnf" <<CNF
[mysqld]
user=$runas
datadir=$d/data
socket=$d/mysqld.sock
port=$(port_of "$n" 1)
bind-address=127.0.0.1
pid-file=$d/mariadbd.pid
tmpdir=$d/tmp
log-error=$d/mariadbd.log
skip-name-resolve
innodb-buffer-pool-size=32M
innodb-log-file-size=16M
innodb-flush-log-at-trx-commit=2
binlog_format=ROW
innodb_autoinc_lock_mode=2
wsrep_on=ON
wsrep_provider=$provider
wsrep_cluster_name=tramelia
wsrep_cluster_address=gcomm://$(IFS=,; echo "${group[*]}")
wsrep_node_name=n$n
wsrep_node_address=127.0.0.1:$(port_of "$n" 2)
wsrep_provider_options="gmcast.listen_addr=tcp://127.0.0.1:$(port_of "$n" 2);ist.recv_addr=127.0.0.1:$(port_of "$n" 3);gcache.size=32M"
wsrep_sst_method=rsync
wsrep_sst_receive_address=127.0.0.1:$(port_of "$n" 4)
CNF
  chmod 644 "$d/my.cnf"
}

sqlnode() {
  local n=$1
  shift
  mariadb --defaults-file="$dir/root.cnf" --socket="$(node_dir "$n")/mysqld.sock" "$@"
}

# Waits until node N is Synced with the group and takes clients.
wait_synced() {
  local n=$1 state
  for _ in $(seq 1 1200); do
    if ! running "$n" && [ -f "$(node_dir "$n")/mariadbd.pid" ]; then break; fi
    state=$(sqlnode "$n" -N -e "SHOW STATUS LIKE 'wsrep_local_state_comment'" 2>/dev/null | cut -f2 || true)
    [ "$state" = Synced ] && return 0
    sleep 0.1
  done
  echo "O nó $n do cluster não entrou em sincronia; veja $(node_dir "$n")/mariadbd.log" >&2
  tail -n 20 "$(node_dir "$n")/mariadbd.log" >&2 || true
  return 1
}

# Starts node N with the further server options given; waits for its socket.
launch() {
  local n=$1 d
  shift
  d=$(node_dir "$n")
  local extra=()
  [ -f "$dir/options" ] && mapfile -t extra < "$dir/options"
  mariadbd --defaults-file="$d/my.cnf" "${extra[@]}" "$@" >/dev/null 2>&1 &
  local pid=$!
  for _ in $(seq 1 1200); do
    [ -S "$d/mysqld.sock" ] && [ -f "$d/mariadbd.pid" ] && return 0
    if ! kill -0 "$pid" 2>/dev/null; then
      echo "O nó $n do cluster não iniciou; veja $d/mariadbd.log" >&2
      tail -n 20 "$d/mariadbd.log" >&2 || true
      return 1
    fi
    sleep 0.1
  done
  echo "O nó $n do cluster não respondeu a tempo" >&2
  return 1
}

# The position a killed node had reached, so that it rejoins by an incremental transfer
# instead of copying every table again.
recovered_position() {
  local d
  d=$(node_dir "$1")
  : > "$d/recover.log"
  [ "$runas" = "$(id -un)" ] || chown "$runas:" "$d/recover.log"
  mariadbd --defaults-file="$d/my.cnf" --wsrep-recover --log-error="$d/recover.log" >/dev/null 2>&1 || true
  sed -n 's/.*WSREP: Recovered position: \([0-9a-f-]*:[-0-9]*\).*/\1/p' "$d/recover.log" | tail -n 1
  rm -f "$d/recover.log"
}

prepare_node() {
  local n=$1 d
  d=$(node_dir "$n")
  # Temporary files of their own: a name in the shared /tmp left by another server as
  # another user could not be replaced.
  mkdir -p "$d/data" "$d/tmp"
  ports "$n" > /dev/null
  write_config "$n"
  echo "$(port_of "$n" 1)" > "$dir/node$n.port"
  echo "$d/mysqld.sock" > "$dir/node$n.socket"
  [ "$runas" = "$(id -un)" ] || chown -R "$runas:" "$d"
}

start_node() {
  local n=$1 pos
  running "$n" && return 0
  rm -f "$(node_dir "$n")/mariadbd.pid"
  if [ -f "$(node_dir "$n")/data/grastate.dat" ]; then
    pos=$(recovered_position "$n")
    if [ -n "$pos" ]; then
      launch "$n" --wsrep-start-position="$pos"
    else
      launch "$n"
    fi
  else
    launch "$n"
  fi
  wait_synced "$n"
}

case "$cmd" in
start)
  shift 2
  printf '%s\n' "$@" | sed '/^$/d' > "$dir/options"
  base > /dev/null
  for n in "${nodes[@]}"; do ports "$n" > /dev/null; done
  for n in "${nodes[@]}"; do prepare_node "$n"; done
  (
    IFS=,
    hosts=()
    for n in "${nodes[@]}"; do hosts+=("127.0.0.1:$(port_of "$n" 1)"); done
    echo "${hosts[*]}" > "$dir/hosts"
  )
  if ! running 1 && ! running 2 && ! running 3; then
    if [ ! -f "$dir/root.cnf" ] || [ ! -d "$(node_dir 1)/data/mysql" ]; then
      # Only the first node is installed: the others join empty and are filled by a copy.
      # A set-up that stopped halfway starts again from nothing.
      for n in "${nodes[@]}"; do
        rm -rf "$(node_dir "$n")/data"
        mkdir -p "$(node_dir "$n")/data"
        [ "$runas" = "$(id -un)" ] || chown "$runas:" "$(node_dir "$n")/data"
      done
      TMPDIR="$(node_dir 1)/tmp" mariadb-install-db --no-defaults --user="$runas" --datadir="$(node_dir 1)/data" \
        --auth-root-authentication-method=normal --skip-test-db --skip-name-resolve \
        > "$dir/install.log" 2>&1 || { cat "$dir/install.log" >&2; exit 1; }
      fresh=1
      first=1
    else
      # The group starts again from the node that stopped last, which has every commit.
      first=1
      for n in "${nodes[@]}"; do
        if grep -q '^safe_to_bootstrap: 1' "$(node_dir "$n")/data/grastate.dat" 2>/dev/null; then first=$n; fi
      done
      if [ -f "$(node_dir "$first")/data/grastate.dat" ] &&
        ! grep -q '^safe_to_bootstrap: 1' "$(node_dir "$first")/data/grastate.dat"; then
        sed -i 's/^safe_to_bootstrap: 0/safe_to_bootstrap: 1/' "$(node_dir "$first")/data/grastate.dat"
      fi
    fi
    rm -f "$(node_dir "$first")/mariadbd.pid"
    if [ "${fresh:-0}" = 1 ]; then
      launch "$first" --wsrep-new-cluster
    else
      pos=$(recovered_position "$first")
      launch "$first" --wsrep-new-cluster ${pos:+--wsrep-start-position="$pos"}
    fi
    if [ "${fresh:-0}" = 1 ]; then
      pw=$(head -c 18 /dev/urandom | base64 | tr -d '/+=')
      for _ in $(seq 1 100); do
        mariadb --no-defaults -uroot --socket="$(node_dir 1)/mysqld.sock" -e 'select 1' >/dev/null 2>&1 && break
        sleep 0.1
      done
      # install-db leaves password-less root logins; give root the generated password and
      # drop the logins that only the host name would reach. The group copies the rest.
      mariadb --no-defaults -uroot --socket="$(node_dir 1)/mysqld.sock" <<SQL
ALTER USER 'root'@'localhost' IDENTIFIED BY '$pw';
DROP USER IF EXISTS 'root'@'127.0.0.1', 'root'@'::1', 'root'@'$(uname -n)';
CREATE USER 'root'@'127.0.0.1' IDENTIFIED BY '$pw';
GRANT ALL PRIVILEGES ON *.* TO 'root'@'127.0.0.1' WITH GRANT OPTION;
FLUSH PRIVILEGES;
SQL
      # Written last: its presence says the set-up was finished.
      (umask 077; printf '[client]\nuser=root\npassword=%s\n' "$pw" > "$dir/root.cnf")
    fi
    wait_synced "$first"
  fi
  # One at a time: a donor serves one state copy at once.
  for n in "${nodes[@]}"; do start_node "$n"; done
  exit 0
  ;;
stop)
  [ -L "$dir/nodes" ] || exit 0
  # The first node goes last, so it is the one the group starts again from.
  for n in 3 2 1; do
    running "$n" || continue
    pid=$(pid_of "$n")
    kill -CONT "$pid" 2>/dev/null || true
    kill -TERM "$pid" 2>/dev/null || true
    for _ in $(seq 1 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$pid" 2>/dev/null && kill -KILL "$pid" 2>/dev/null || true
  done
  exit 0
  ;;
kill)
  n=${3:?uso: cluster.sh kill DIR N}
  if running "$n"; then
    pid=$(pid_of "$n")
    kill -KILL "$pid"
    for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
  fi
  exit 0
  ;;
restart)
  n=${3:?uso: cluster.sh restart DIR N}
  start_node "$n"
  exit 0
  ;;
*)
  echo "uso: cluster.sh start|stop|kill|restart DIR [N]" >&2
  exit 2
  ;;
esac
