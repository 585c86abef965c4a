#!/usr/bin/env bash
# Installs what is missing, builds, and starts the inspection server.
#   bash scripts/run-server.sh              installs, builds, starts
#   bash scripts/run-server.sh --no-build   starts the build that is there
# Without a display (no DISPLAY and no WAYLAND_DISPLAY) the server runs on Qt's
# offscreen platform, so it can also watch its folders on a headless machine.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BRENK_BUILD_DIR:-$here/build}
case "${1:-}" in
  "")
    bash "$here/scripts/install-deps.sh"
    bash "$here/scripts/build.sh"
    ;;
  --no-build)
    if [ ! -x "$build/bin/brenkline2-server" ] || [ ! -x "$build/bin/brenk_worker" ]; then
      echo "run-server: no build in $build: run scripts/run-server.sh without --no-build once" >&2
      exit 1
    fi
    ;;
  *)
    echo "usage: run-server.sh [--no-build]" >&2
    exit 2
    ;;
esac
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  export QT_QPA_PLATFORM=offscreen
fi
exec "$build/bin/brenkline2-server"
