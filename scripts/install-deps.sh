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
  locales  # a locale whose decimal separator is a comma, for the tests of number reading
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi

if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -q
  $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The tests read numbers with the C library set to German, whose decimal
# separator is a comma; the locale is compiled once.
if ! locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; then
  $sudo localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi
