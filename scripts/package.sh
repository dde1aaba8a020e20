#!/usr/bin/env bash
# Builds the Debian package tramelia_<version>_<arch>.deb with debhelper and checks it
# with lintian. The version is the project's, from the top CMakeLists.txt.
#   scripts/package.sh                     a release build of the tree, in build-package/
#   scripts/package.sh --binarios BUILD [--saida DIR]
#                                          packages the binaries of the finished build
#                                          BUILD instead of building again (the tests)
# The last line printed is the package's path.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
binarios=
saida=$root/build-package
while [ $# -gt 0 ]; do
  case "$1" in
  --binarios) binarios=$(cd "${2:?falta a pasta}" && pwd); shift 2 ;;
  --saida) mkdir -p "${2:?falta a pasta}"; saida=$(cd "$2" && pwd); shift 2 ;;
  *) echo "uso: package.sh [--binarios BUILD] [--saida DIR]" >&2; exit 2 ;;
  esac
done

"$root/scripts/deps.sh"

version=$(sed -nE 's/^project\(Tramelia VERSION ([0-9.]+).*/\1/p' "$root/CMakeLists.txt")
logged=$(dpkg-parsechangelog -l "$root/debian/changelog" -S Version)
if [ "$version" != "$logged" ]; then
  echo "A versão do projeto é $version, mas a de debian/changelog é $logged:" >&2
  echo "acrescente a debian/changelog uma entrada da versão $version." >&2
  exit 1
fi

# dpkg-buildpackage writes beside the tree it builds: build a copy inside the output
# folder, without the build folders and the private servers' data.
copy=$saida/tramelia-$version
rm -rf "$copy"
mkdir -p "$copy"
excludes=(--exclude=./.git --exclude='./build*' --exclude=./.local)
case "$saida/" in "$root"/*) excludes+=("--exclude=./${saida#"$root"/}") ;; esac
tar -C "$root" "${excludes[@]}" -cf - . | tar -C "$copy" -xf -

arch=$(dpkg --print-architecture)
rm -f "$saida/tramelia_${version}_$arch.deb"
(
  cd "$copy"
  DEB_BUILD_OPTIONS="parallel=$(nproc) ${DEB_BUILD_OPTIONS:-}"
  export DEB_BUILD_OPTIONS
  [ -z "$binarios" ] || export TRAMELIA_BUILD_DIR=$binarios
  dpkg-buildpackage -b -us -uc
) > "$saida/build.log" 2>&1 || { tail -n 40 "$saida/build.log" >&2; echo "Veja $saida/build.log" >&2; exit 1; }

deb=$saida/tramelia_${version}_$arch.deb
lintian --fail-on error,warning --info "$deb"
echo "$deb"
