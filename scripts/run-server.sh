#!/usr/bin/env bash
# Installs what is missing, builds, and starts the inspection server.
# Without a display (no DISPLAY and no WAYLAND_DISPLAY) the server runs on Qt's
# offscreen platform, so it can also watch its folders on a headless machine.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/scripts/install-deps.sh"
bash "$here/scripts/build.sh"
build=${BRENK_BUILD_DIR:-$here/build}
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  export QT_QPA_PLATFORM=offscreen
fi
exec "$build/bin/brenkline2-server"
