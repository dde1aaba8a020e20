#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need, when any is missing.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-qpa-plugins qt6-translations-l10n libgl-dev
  libmariadb-dev libmariadb3 mariadb-server mariadb-client libssl-dev
  galera-4 rsync
  qt6-charts-dev libqt6opengl6-dev
  fonts-liberation2 poppler-utils
  xvfb xauth imagemagick
  debhelper lintian desktop-file-utils appstream
)
# Installed is the package's state, whatever is wanted of it: a package held at its version
# (apt-mark hold, "hold ok installed") counts, so that apt runs only when one is missing.
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${db:Status-Status}\n' "$p" 2>/dev/null | grep -qx installed || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "A instalar pacotes: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
# The Debian package starts a system MariaDB service; ours never uses it.
