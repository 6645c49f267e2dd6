#!/usr/bin/env bash
# Installs what building, running and testing Marrowby needs on Debian 12.
# Run as root (or with sudo available); packages already present are left alone.
set -euo pipefail

packages=(
    build-essential cmake pkg-config ninja-build
    qt6-base-dev qt6-base-dev-tools libgl-dev
    libzip-dev libminizip-dev libdeflate-dev libpugixml-dev libfontconfig-dev libcli11-dev libexpected-dev zlib1g-dev zip
    libgtest-dev libbenchmark-dev
    clang libclang-rt-14-dev
    xvfb xauth fonts-dejavu-core fonts-liberation
    dpkg-dev file desktop-file-utils appstream man-db lintian
    libreoffice-writer-nogui libreoffice-dev python3-uno
    python3-olefile libapache-poi-java default-jdk-headless
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
