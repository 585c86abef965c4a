#!/usr/bin/env bash
# Makes the README's pictures (docs/*.png, or into the folder given) from the
# real windows on a real inspection, on an Xvfb display of their own: the main
# window while watching, the job editor, the viewer on a marked page and a
# saved result page. Builds what is missing first. Run it again whenever the
# windows change.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BRENK_BUILD_DIR:-$here/build}
out=$(mkdir -p "${1:-$here/docs}" && cd "${1:-$here/docs}" && pwd)
if [ -f "$build/build.ninja" ]; then
  cmake --build "$build" --target readme_pictures
else
  bash "$here/scripts/build.sh"
fi
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
chmod 700 "$runtime"
env -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$runtime" QT_QPA_PLATFORM=xcb \
  xvfb-run -a -s "-screen 0 1280x800x24" "$build/bin/readme_pictures" "$out"
ls -l "$out"/*.png
