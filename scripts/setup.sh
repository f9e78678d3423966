#!/usr/bin/env bash
# Installs whatever the build and the tests need that this Debian machine lacks.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
    cmake g++ make pkg-config clang-format clang-tidy clazy
    qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl1-mesa-dev
    libqt6sql6-sqlite qt6-charts-dev libqt6opengl6-dev
    libpugixml-dev libssl-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    fonts-dejavu-core xdg-utils
    desktop-file-utils appstream shared-mime-info dpkg-dev file
    chromium
    clang locales
    orca at-spi2-core dbus xvfb openbox xdotool imagemagick
)
sudo_cmd=""
[ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# Node.js may come from elsewhere than Debian; only ask apt for it when there is none.
command -v node >/dev/null || missing+=(nodejs)
command -v npm >/dev/null || missing+=(npm)
if [ ${#missing[@]} -gt 0 ]; then
    $sudo_cmd apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
# The test script also runs the suite under these locales.
for name in de_DE tr_TR; do
    locale -a | grep -qx "$name.utf8" || $sudo_cmd localedef -i "$name" -c -f UTF-8 "$name.UTF-8"
done
