#!/usr/bin/env bash
# The Debian package, tried without installing it on this machine: scripts/package.sh
# packages this build's binaries (the release build is scripts/package.sh alone) and runs
# lintian; then the desktop entry and the AppStream data are validated, the package is
# unpacked into a scratch root with dpkg -x, and the unpacked commands are run, the batch
# report against the run's private server.
#   check-package.sh SOURCE BUILD DBDIR
set -euo pipefail
src=$1
build=$2
dbdir=$3
work=$build/package
falha() { echo "FALHA: $*" >&2; exit 1; }

saida=$("$src/scripts/package.sh" --binarios "$build" --saida "$work")
echo "$saida"
deb=$(tail -n 1 <<< "$saida")
version=$(sed -nE 's/^project\(Tramelia VERSION ([0-9.]+).*/\1/p' "$src/CMakeLists.txt")
[ "$(basename "$deb")" = "tramelia_${version}_$(dpkg --print-architecture).deb" ] || falha "nome do pacote: $deb"

# What the package declares: the libraries it links, and what the program loads at run time.
depends=$(dpkg-deb -f "$deb" Depends)
for p in libqt6widgets6 libqt6charts6 libssl3 libmariadb3 qt6-qpa-plugins qt6-translations-l10n fonts-liberation2 adduser; do
  grep -qE "(^|, )$p( |,|$)" <<< "$depends" || falha "Depends sem $p: $depends"
done
dpkg-deb -I "$deb" conffiles | grep -qx /etc/tramelia/pgmq.ini || falha "pgmq.ini não é conffile"

root=$work/raiz
rm -rf "$root"
dpkg -x "$deb" "$root"
root=$(cd "$root" && pwd -P)

arquivos=(
  usr/lib/tramelia/tramelia usr/lib/tramelia/tramelia-relatorio usr/lib/tramelia/tramelia-relatorio-paginas
  usr/lib/tramelia/tramelia-senha
  usr/bin/tramelia-banco
  usr/share/applications/br.com.ostrevo.tramelia.desktop
  usr/share/icons/hicolor/48x48/apps/tramelia.png usr/share/icons/hicolor/scalable/apps/tramelia.svg
  usr/share/metainfo/br.com.ostrevo.tramelia.metainfo.xml
  usr/share/man/man1/tramelia.1.gz usr/share/man/man1/tramelia-relatorio.1.gz
  usr/share/man/man1/tramelia-senha.1.gz usr/share/man/man1/tramelia-banco.1.gz
  usr/share/doc/tramelia/copyright usr/share/doc/tramelia/changelog.gz
  etc/tramelia/pgmq.ini
)
for f in "${arquivos[@]}"; do
  [ -f "$root/$f" ] || falha "falta $f"
done
# The schema's steps, each as in sql/, and no others.
passos=$(cd "$src/sql" && ls [0-9][0-9][0-9]-*.sql)
[ -n "$passos" ] || falha "nenhum passo do esquema em sql/"
[ "$(cd "$root/usr/share/tramelia/esquema" && ls)" = "$passos" ] ||
  falha "usr/share/tramelia/esquema tem $(ls "$root/usr/share/tramelia/esquema" | tr '\n' ' '), sql/ tem $(tr '\n' ' ' <<< "$passos")"
for p in $passos; do
  cmp -s "$src/sql/$p" "$root/usr/share/tramelia/esquema/$p" || falha "usr/share/tramelia/esquema/$p difere de sql/$p"
done
for c in tramelia tramelia-relatorio tramelia-senha; do
  [ "$(readlink "$root/usr/bin/$c")" = "../lib/tramelia/$c" ] || falha "usr/bin/$c não leva a usr/lib/tramelia/$c"
done
# The pages' program is run by tramelia-relatorio from its folder, never by hand.
[ ! -e "$root/usr/bin/tramelia-relatorio-paginas" ] || falha "usr/bin/tramelia-relatorio-paginas não deveria existir"
# The batch command's text and CSV load no graphics libraries: those are the pages' program's.
if ldd "$root/usr/lib/tramelia/tramelia-relatorio" | grep -E 'libQt6(Gui|Widgets|Charts|OpenGL|PrintSupport)'; then
  falha "usr/lib/tramelia/tramelia-relatorio carrega bibliotecas gráficas"
fi
lib=$(readlink "$root/usr/lib/tramelia/libmariadb.so.3")
[[ "$lib" == */x86_64-linux-gnu/libmariadb.so.3 || "$lib" == */"$(dpkg-architecture -qDEB_HOST_MULTIARCH)"/libmariadb.so.3 ]] ||
  falha "usr/lib/tramelia/libmariadb.so.3 leva a $lib"
[ "$(identify -format '%wx%h' "$root/usr/share/icons/hicolor/48x48/apps/tramelia.png")" = 48x48 ] || falha "o ícone PNG não tem 48x48"
grep -q '^\[Servidor\]' "$root/etc/tramelia/pgmq.ini" || falha "pgmq.ini de exemplo sem [Servidor]"

desktop-file-validate "$root/usr/share/applications/br.com.ostrevo.tramelia.desktop"
appstreamcli validate --no-net "$root/usr/share/metainfo/br.com.ostrevo.tramelia.metainfo.xml"

# The client library as the libmariadb3 package puts it, so that the program's link beside
# it leads somewhere in the scratch root.
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
mkdir -p "$root/usr/lib/$multiarch"
ln -sf "/usr/lib/$multiarch/libmariadb.so.3" "$root/usr/lib/$multiarch/libmariadb.so.3"

# No display: none of these opens a window.
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
[ "$("$root/usr/bin/tramelia" --version)" = "tramelia $version" ] || falha "tramelia --version"

# Started through its link in usr/bin, a program's folder is still usr/lib/tramelia: the
# help's last line names the settings read from there, or the system's when that exists.
if [ -f /etc/tramelia/pgmq.ini ]; then lida=/etc/tramelia/pgmq.ini; else lida=$root/usr/lib/tramelia/pgmq.ini; fi
for c in tramelia tramelia-relatorio; do
  ajuda=$("$root/usr/bin/$c" --help)
  [[ "$(tail -n 1 <<< "$ajuda")" == "Configuração: $lida"* ]] || falha "$c --help: $(tail -n 1 <<< "$ajuda")"
done

# Every option a command's help names is in its manual page.
for c in tramelia tramelia-relatorio tramelia-senha tramelia-banco; do
  pagina=$(zcat "$root/usr/share/man/man1/$c.1.gz" | sed 's/\\-/-/g')
  for opcao in $("$root/usr/bin/$c" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u); do
    grep -qe "$opcao" <<< "$pagina" || falha "a página de manual de $c não fala de $opcao"
  done
done

# The unpacked administrator's command sets up a database with its installed schema steps,
# every one recorded; the unpacked batch command reports from it with the lines it printed.
port=$(cat "$dbdir/port")
senha=$work/senha
(umask 077; sed -n 's/^password=//p' "$dbdir/root.cnf" > "$senha")
mariadb --defaults-file="$dbdir/root.cnf" -e "DROP DATABASE IF EXISTS tst_pacote; DROP USER IF EXISTS 'tst_pacote'@'%'"
"$root/usr/bin/tramelia-banco" instalar --servidor "127.0.0.1:$port" --admin root --senha-arquivo "$senha" \
  --banco tst_pacote --usuario tst_pacote > "$work/pgmq.ini"
[ "$(mariadb --defaults-file="$dbdir/root.cnf" -N tst_pacote -e "SELECT COUNT(*) FROM tramelia_esquema")" = \
  "$(wc -w <<< "$passos")" ] || falha "tramelia-banco instalar não registrou todos os passos do esquema"
mariadb --defaults-file="$dbdir/root.cnf" tst_pacote -e "INSERT INTO pgmq (tx_aps, dt_inicio, dt_termino,
  tp_situacao, nr_assinantes, nr_01, nr_02_a, nr_02_b) VALUES ('COLATINA', '2024-03-01', '2024-03-31', 'C', 1000, 10, 4, 2)"
texto=$(LC_ALL=C.UTF-8 "$root/usr/bin/tramelia-relatorio" --ini "$work/pgmq.ini" --inicio 01/03/2024 \
  --termino 31/03/2024 --aps COLATINA --texto)
[ "$(head -n 1 <<< "$texto")" = "Período: 01/03/2024 a 31/03/2024" ] || falha "tramelia-relatorio: $(head -n 3 <<< "$texto")"
# The pages through the installed pages' program, started by the command from usr/bin.
rm -f "$work/colatina.pdf"
LC_ALL=C.UTF-8 "$root/usr/bin/tramelia-relatorio" --ini "$work/pgmq.ini" --inicio 01/03/2024 \
  --termino 31/03/2024 --aps COLATINA --pdf "$work/colatina.pdf" || falha "tramelia-relatorio --pdf"
pdftotext "$work/colatina.pdf" - | grep -q COLATINA || falha "tramelia-relatorio --pdf: o PDF não traz a APS"
mariadb --defaults-file="$dbdir/root.cnf" -e "DROP DATABASE tst_pacote; DROP USER 'tst_pacote'@'%'"
echo "Pacote conferido: $deb"
