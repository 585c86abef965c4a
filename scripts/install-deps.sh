#!/usr/bin/env bash
# Installs everything the build, the tests and the running server need on Debian 12.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config git
  # desktop framework
  qt6-base-dev libqt6printsupport6 libqt6network6 qt6-qpa-plugins libgl-dev
  # the framework's own dialogs in Japanese
  qt6-translations-l10n
  # PDF: MuPDF and the static libraries it needs
  libmupdf-dev mupdf-tools libharfbuzz-dev libfreetype-dev libjbig2dec0-dev
  libopenjp2-7-dev libgumbo-dev libmujs-dev
  # rasters, colour, edges, compression, XML, digests
  libtiff-dev libpng-dev libjpeg62-turbo-dev liblcms2-dev libgraphicsmagick++1-dev
  zlib1g-dev libpugixml-dev libssl-dev
  # printing; the tests print through a cups-pdf queue (scripts/print-queue.sh)
  libcups2 cups-client cups printer-driver-cups-pdf ghostscript
  # tests
  libgtest-dev googletest
  # gm, for the pixel diff that bench/figures.sh sets beside the inspection
  graphicsmagick
  # Japanese text and the free ICC profiles used in place of the vendor's
  fonts-ipafont-gothic fonts-ipafont-mincho fontconfig libgs-common
  # a volume that ignores letter case for the filing tests (exFAT image through FUSE)
  exfatprogs exfat-fuse
  # two servers of one machine key on two sshfs mounts of one folder, served by a local sshd the test starts
  sshfs openssh-server openssh-client
  # headless windows for screenshots and desktop tests
  xvfb xauth xdotool
  # the service unit is checked with systemd-analyze
  systemd
  # the installed program's desktop entry is checked by the tests
  desktop-file-utils
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
