#!/usr/bin/env bash
# Installs what is missing, builds, and starts the inspection server.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/scripts/install-deps.sh"
bash "$here/scripts/build.sh"
build=${BRENK_BUILD_DIR:-$here/build}
exec "$build/bin/brenkline2-server"
