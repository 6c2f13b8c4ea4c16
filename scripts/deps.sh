#!/usr/bin/env bash
# Installs the Debian packages the player needs to build, run and test.
# Safe to run again: it does nothing when everything is already there.
set -euo pipefail

PACKAGES=(
    build-essential cmake ninja-build pkg-config git clang-format
    libgtest-dev libgmock-dev libbenchmark-dev
    qt6-base-dev qt6-multimedia-dev qt6-translations-l10n
    libavformat-dev libavcodec-dev libavutil-dev libswscale-dev libswresample-dev ffmpeg
    zlib1g-dev libminizip-dev libssl-dev libxlsxwriter-dev
    gpsbabel python3-openpyxl python3-lunardate poppler-utils
    tzdata fonts-dejavu-core fonts-wqy-microhei
    xvfb imagemagick xdotool openbox libx11-dev
)

missing=()
for pkg in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$pkg")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    SUDO="sudo"
fi
echo "deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
