#!/usr/bin/env bash
# Installs every Debian package Glossarion needs to build, test and run.
# Safe to run again: apt-get runs only when a package is missing.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config git
  clang clang-format libclang-rt-14-dev lld ccache
  # Qt 6
  qt6-base-dev qt6-base-dev-tools libgl-dev libxkbcommon-dev qt6-multimedia-dev
  # libraries
  libsodium-dev libzip-dev zipcmp zipmerge ziptool
  # word lists: .xls spreadsheets (FreeXL); .xlsx test lists are written with libxlsxwriter
  libfreexl-dev libxlsxwriter-dev
  # sound: decoding and MP3 encoding (libsndfile pulls mpg123 and LAME), the mixer (libpulse)
  libsndfile1-dev libpulse-dev
  # resampling clips of other rates for the practice MP3 files
  libsamplerate0-dev
  # speech for words that have no recording (the library and its voices)
  libespeak-ng-dev espeak-ng-data
  # tests and benchmarks
  libgtest-dev libgmock-dev shapelib xvfb xauth
  # the scale benchmark's reference import
  sqlite3
  # printed reports read back from PDF files (pdfinfo, pdftotext)
  poppler-utils
  # .xls test lists
  libspreadsheet-writeexcel-perl
  # archives checked with the standard tools (restore points, diagnostics)
  zip unzip
  # a private sound server with a null output and a sine input for the audio tests
  pulseaudio pulseaudio-utils
  # fonts for Chinese, Arabic and Greek text
  fonts-wqy-microhei fonts-dejavu-core
  # demo installation builder: speech, MP3 encoding, sounds, pictures of the words
  espeak-ng lame sox fonts-noto-color-emoji
  # run.sh: serves the demo's language packages on 127.0.0.1
  python3
  # the install check: the menu entry and the AppStream metadata are validated
  desktop-file-utils appstream
  # the Debian packages: built with dpkg-deb, checked with lintian
  dpkg-dev lintian
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
