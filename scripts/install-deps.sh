#!/usr/bin/env bash
# Installs every Debian package the project needs to build, test and run.
# Packages already installed are skipped; runs as root or through sudo.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config ccache
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  qt6-base-dev libgl-dev
  libpugixml-dev
  libsndfile1-dev libfluidsynth-dev timgm6mb-soundfont
  libsamplerate0-dev  # one rate for every file of a play
  libasound2-dev libmp3lame-dev lame id3v2
  libcdio-dev libcdio-paranoia-dev
  libcurl4-openssl-dev
  sox
  fonts-liberation2  # faces drawn to the metrics of the fonts the windows name
  xvfb trayer xdotool  # a desktop with a notification area for the program tests
  libxcb1-dev  # the desktop tests ask the X server whether it and the programs on it are up
  evilwm  # a small window manager, for the desktop tests of clicks under one
  exfatprogs exfat-fuse  # an exFAT folder, as on a USB stick, for the tests that move files there
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
