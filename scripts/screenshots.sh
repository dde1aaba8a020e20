#!/usr/bin/env bash
# Remakes the pictures under docs/ that the README shows, from the real program on a fixed
# data set, so that they follow the windows whenever these change:
#   docs/janela-principal.png        the main window with March 2024 selected
#   docs/painel-periodo.png          "Painel de Indicadores", tab Período
#   docs/painel-historico.png        the same, tab Histórico
#   docs/painel-tendencia.png        the same, tab Tendência, three areas drawn as lines
#   docs/painel-conferencia.png      the same, tab Conferência
#   docs/relatorio-visualizacao.png  the report's preview
#   docs/historico-alteracoes.png    "Histórico de alterações" of APUCARANA, March 2024
#   docs/painel-pdf-1.png            the panel saved as PDF, first page
# The program runs on an X server of its own (Xvfb, no TCP) and a private MariaDB server in
# .local/screenshots/db, with a database that the script fills afresh each time: twenty
# areas over 24 months, every count worked out from the area and the month. xdotool types
# the access password and moves through the windows by their tab order. Not part of the
# tests. (docs/cluster-outro-no.png needs a cluster and a killed node: it is not remade.)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
scripts/deps.sh
dpkg-query -W -f='${Status}' xdotool 2>/dev/null | grep -q "install ok installed" ||
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends xdotool
build="$root/build-release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF > /dev/null
ninja -C "$build" tramelia tramelia-senha tramelia-relatorio

work="$root/.local/screenshots"
dbdir="$work/db"
bin="$work/bin"
mkdir -p "$work" "$bin"
program=""
xvfb=""
cleanup() {
  [ -n "$program" ] && kill "$program" 2> /dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2> /dev/null || true
  scripts/dbserver.sh stop "$dbdir"
}
trap cleanup EXIT
scripts/dbserver.sh start "$dbdir"
sql() { mariadb --defaults-file="$dbdir/root.cnf" "$@"; }

# The fixed data set: April 2022 to March 2024 for the twenty areas; March 2024 still
# being collected, the rest closed.
pw=$(head -c 18 /dev/urandom | base64 | tr -d '/+=')
sql <<SQL
DROP DATABASE IF EXISTS pgmq;
CREATE DATABASE pgmq CHARACTER SET utf8mb4;
CREATE USER IF NOT EXISTS 'tramelia'@'localhost' IDENTIFIED BY '$pw';
ALTER USER 'tramelia'@'localhost' IDENTIFIED BY '$pw';
GRANT SELECT, INSERT, UPDATE, DELETE ON pgmq.* TO 'tramelia'@'localhost';
SQL
tools/banco/tramelia-banco esquema --opcoes "$dbdir/root.cnf" --banco pgmq
sql pgmq <<'SQL'
-- The rows are created by one person at the start of March, as the history shows it.
SET @tramelia_pessoa = 'ana@caixa-03';
SET timestamp = UNIX_TIMESTAMP('2024-03-01 08:03:10');
CREATE TEMPORARY TABLE areas (a INT PRIMARY KEY, n VARCHAR(40));
INSERT INTO areas VALUES (1,'APUCARANA'),(2,'COLATINA'),(3,'COLOMBO'),(4,'CURITIBA'),
  (5,'FRANCISCO BELTRAO'),(6,'FRIBURGO'),(7,'GUARAPARI'),(8,'ITAPERUNA'),(9,'LAURO DE FREITAS'),
  (10,'LINHARES'),(11,'PARAIBA DO SUL'),(12,'PARANAVAI'),(13,'PATY DO ALFERES'),(14,'PETROPOLIS'),
  (15,'SAO MATEUS'),(16,'SARANDI'),(17,'TANGARA DA SERRA'),(18,'TERESOPOLIS'),(19,'TRES RIOS'),
  (20,'VITORIA');
INSERT INTO pgmq (tx_aps, dt_inicio, dt_termino, tp_situacao, nr_assinantes, nr_01, nr_02_a, nr_02_b,
                  nr_03_a, nr_03_b, nr_03_c, nr_04_a, nr_04_b, nr_04_c, nr_05_a, nr_05_b, nr_08_a,
                  nr_09_a, nr_09_b, nr_09_c, nr_10_a, nr_10_b, nr_10_c, nr_prazo, nr_instalacoes,
                  nr_desconexoes)
SELECT n, inicio, LAST_DAY(inicio), IF(m = 23, 'C', 'E'), s, c,
       c - MOD(c, 5) - 2, MOD(c, 5) + 2,
       x - x DIV 3 - x DIV 8, x DIV 3, x DIV 8,
       y - y DIV 4 - y DIV 9, y DIV 4, y DIV 9,
       z - z DIV 6, z DIV 6,
       ROUND(s * (1 + MOD(a * 5 + m * 2, 30)) / 10000),
       x - x DIV 5 - x DIV 10, x DIV 5, x DIV 10,
       y - y DIV 3 - y DIV 7, y DIV 3, y DIV 7,
       c - c DIV 6, 40 + MOD(a * 13 + m * 7, 60), 20 + MOD(a * 17 + m * 3, 40)
FROM (
  -- s subscribers; c complaints, 0.4 % to 2.9 % of them; x, y, z the totals of the parts.
  SELECT a, n, seq AS m, '2022-04-01' + INTERVAL seq MONTH AS inicio,
         2000 + 450 * a + 10 * seq AS s,
         ROUND((2000 + 450 * a + 10 * seq) * (4 + MOD(a * 7 + seq * 3, 26)) / 1000) AS c,
         30 + MOD(a * 11 + seq * 5, 40) AS x,
         25 + MOD(a * 3 + seq * 11, 35) AS y,
         12 + MOD(a * 7 + seq, 20) AS z
  FROM seq_0_to_23 CROSS JOIN areas
) t;
SQL

# A few changes of APUCARANA's March 2024 for the history window, each at a time of its own
# (the session's clock, which the history's triggers read): two people typing on different
# days, the period closed, a figure put right after that, and the period opened again. The
# row ends with the values above, so the other pictures do not change.
sql pgmq <<'SQL'
SET @apucarana = (SELECT id FROM pgmq WHERE tx_aps = 'APUCARANA' AND dt_inicio = '2024-03-01');
SET @tramelia_pessoa = 'ana@caixa-03';
SET timestamp = UNIX_TIMESTAMP('2024-03-04 09:12:41');
UPDATE pgmq SET nr_assinantes = nr_assinantes - 72 WHERE id = @apucarana;
SET timestamp = UNIX_TIMESTAMP('2024-03-04 09:14:05');
UPDATE pgmq SET nr_02_a = nr_02_a + 3, nr_02_b = nr_02_b - 1 WHERE id = @apucarana;
SET @tramelia_pessoa = 'joao@caixa-11';
SET timestamp = UNIX_TIMESTAMP('2024-03-06 16:02:17');
UPDATE pgmq SET nr_assinantes = nr_assinantes + 72 WHERE id = @apucarana;
SET timestamp = UNIX_TIMESTAMP('2024-03-07 10:30:02');
UPDATE pgmq SET tp_situacao = 'E' WHERE id = @apucarana;
SET @tramelia_pessoa = 'marta@supervisao';
SET timestamp = UNIX_TIMESTAMP('2024-03-07 11:05:52');
UPDATE pgmq SET nr_02_a = nr_02_a - 3, nr_02_b = nr_02_b + 1 WHERE id = @apucarana;
SET timestamp = UNIX_TIMESTAMP('2024-03-07 11:06:30');
UPDATE pgmq SET tp_situacao = 'C' WHERE id = @apucarana;
SQL

# A copy of the program with a pgmq.ini of its own, as the run command's cluster copy.
cp -f "$build/bin/tramelia" "$bin/tramelia"
ln -sf "$(readlink -f "$build/bin/libmariadb.so.3")" "$bin/libmariadb.so.3"
senha=$(printf '804279\n' | "$build/bin/tramelia-senha")
(
  umask 077
  printf '[Servidor]\r\nHostName=localhost\r\nDatabase=pgmq\r\nUser=tramelia\r\nPassword=%s\r\n\r\n[Acesso]\r\n%s\r\n' \
    "$pw" "$senha" > "$bin/pgmq.ini"
)
export MYSQL_UNIX_PORT
MYSQL_UNIX_PORT=$(cat "$dbdir/socket")
# brazilian COMMAND...: with Brazilian dates and decimals, whatever the machine's locale
# (Qt takes them from these variables even where the C library has no such locale).
brazilian() { env LANG=pt_BR.UTF-8 LC_ALL=pt_BR.UTF-8 "$@"; }

rm -f "$work/xvfb.display"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3> "$work/xvfb.display" 2> /dev/null &
xvfb=$!
for _ in $(seq 1 100); do [ -s "$work/xvfb.display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/xvfb.display")"

# window NAME: the id of the shown window whose title holds NAME, once it is there.
window() {
  local id=""
  for _ in $(seq 1 100); do
    id=$(xdotool search --onlyvisible --name "$1" 2> /dev/null | tail -n 1 || true)
    [ -n "$id" ] && { echo "$id"; return; }
    sleep 0.1
  done
  echo "A janela \"$1\" não apareceu" >&2
  return 1
}
# shot WINDOW FILE: the window as it is on the screen, after it has settled.
shot() {
  sleep 1.5
  import -window "$1" "$2"
  echo "Gravada: ${2#"$root"/}"
}
keys() { xdotool key --delay 60 "$@"; }

brazilian "$bin/tramelia" > "$work/tramelia.log" 2>&1 &
program=$!
login=$(window 'Autentica')
xdotool windowfocus --sync "$login"
xdotool type --delay 20 804279
keys Return
main=$(window '^Tramelia - ')
# Connected: the program's login is on the server.
for _ in $(seq 1 100); do
  [ "$(sql -N -e "select count(*) from information_schema.processlist where user = 'tramelia'")" -gt 0 ] && break
  sleep 0.1
done
sleep 1.5
xdotool windowfocus --sync "$main"
# The grid has the focus first; the main window's tab order goes on to "Atualizar
# Informações", the two period buttons, the area, "Selecionar Coleta", "Painel de
# Indicadores", "Emitir Relatório PGMQ", then the two dates.
keys Tab Tab Tab Tab Tab Tab Tab Tab
xdotool type --delay 20 01/03/2024
keys Tab
xdotool type --delay 20 31/03/2024
# Back to "Selecionar Coleta" and press it.
keys shift+Tab shift+Tab shift+Tab shift+Tab space
shot "$main" "$root/docs/janela-principal.png"

# "Painel de Indicadores", next in the tab order.
keys Tab space
panel=$(window '^Painel de Indicadores')
xdotool windowfocus --sync "$panel"
shot "$panel" "$root/docs/painel-periodo.png"
keys ctrl+Tab
shot "$panel" "$root/docs/painel-historico.png"
keys ctrl+Tab
sleep 1.5
# Three areas picked in the grid with the mouse (the first row, then shift on the third).
xdotool mousemove --window "$panel" 80 102 click 1
xdotool keydown shift mousemove --window "$panel" 80 142 click 1 keyup shift
shot "$panel" "$root/docs/painel-tendencia.png"
# The grid keeps Ctrl+Tab for itself: the next tab is clicked.
xdotool mousemove --window "$panel" 290 24 click 1
shot "$panel" "$root/docs/painel-conferencia.png"
keys Escape

# "Emitir Relatório PGMQ", after the panel's button.
xdotool windowfocus --sync "$main"
keys Tab space
preview=$(window '^Visualizar impress')
shot "$preview" "$root/docs/relatorio-visualizacao.png"
keys Escape

# "Histórico de alterações..." of the highlighted row (APUCARANA, the first), from the
# grid's menu: back through the tab order to the grid, the menu key, the first entry.
xdotool windowfocus --sync "$main"
keys shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab Menu Return
history=$(window '^Hist')
xdotool windowfocus --sync "$history"
# The change of Assinantes that joao put right, highlighted: "Restaurar este valor" is on.
keys Down Down Down Down
shot "$history" "$root/docs/historico-alteracoes.png"
keys Escape

# The panel as "Salvar como PDF..." writes it, through the batch command (the same code).
brazilian "$build/bin/tramelia-relatorio" --ini "$bin/pgmq.ini" --inicio 01/03/2024 --termino 31/03/2024 \
  --painel "$work/painel.pdf" --aps APUCARANA
pdftoppm -png -r 80 -f 1 -l 1 -singlefile "$work/painel.pdf" "$root/docs/painel-pdf-1"
echo "Gravada: docs/painel-pdf-1.png"
