#!/usr/bin/env bash
# Installs, through apt-get, whatever of the build and run dependencies is missing.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config mold
  qt6-base-dev qt6-multimedia-dev libqt6sql6-sqlite libqt6sql6-psql libgl-dev
  qt6-translations-l10n
  libsodium-dev libsqlite3-dev libpq-dev
  postgresql
  fonts-noto-cjk fonts-arphic-uming fonts-liberation2
  poppler-utils
  libreoffice-calc-nogui
  clang-format
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
