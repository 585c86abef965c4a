#!/usr/bin/env bash
# Takes the README's inspection figures again: writes the sample pairs, runs
# brenk_inspect_bench RUNS times on each pair and resolution (the cases in
# turn, so a passing load falls on all of them alike) and prints one line per
# case with the medians: wall time, mutool's bare render of both documents,
# their ratio, and the peak memory of the server and its workers together.
# With GraphicsMagick's gm on the PATH it times a bare pixel diff beside them
# (mutool renders both documents to PNG, gm compare compares each page pair;
# not on the 50-page pair).
#   bash bench/figures.sh [RUNS]        (5 by default)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bin=${BRENK_BUILD_DIR:-$here/build}/bin
runs=${1:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bin/brenk_bench_pairs" "$work/pairs" >/dev/null
cases=("manual 150" "manual 300" "manual 600" "artwork 150" "artwork 300" "artwork 600" "artwork50 150" "artwork50 600")
# BRENK_CASES="artwork 600,manual 150" takes only those.
[ -n "${BRENK_CASES:-}" ] && IFS=, read -ra cases <<< "$BRENK_CASES"
[ "$runs" -gt 0 ] || exit 0
echo "start $(date -u '+%Y-%m-%d %H:%M UTC'), load average $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) processors"
for ((run = 0; run < runs; ++run)); do
  for c in "${cases[@]}"; do
    set -- $c
    "$bin/brenk_inspect_bench" "$work/pairs/$1_old.pdf" "$work/pairs/$1_new.pdf" --dpi "$2" 2>/dev/null \
      | sed "s/^/$1 $2 /" >> "$work/lines"
    if command -v gm >/dev/null && [ "$1" != artwork50 ]; then
      start=$(date +%s.%N)
      mutool draw -q -r "$2" -o "$work/o%d.png" "$work/pairs/$1_old.pdf" 2>/dev/null
      mutool draw -q -r "$2" -o "$work/n%d.png" "$work/pairs/$1_new.pdf" 2>/dev/null
      for old in "$work"/o*.png; do
        gm compare -metric mae "$old" "$work/n${old##*/o}" >/dev/null || true
      done
      echo "$1 $2 $(awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN {print b - a}')" >> "$work/gm"
      rm -f "$work"/o*.png "$work"/n*.png
    fi
  done
done
echo "end $(date -u '+%H:%M UTC'), load average $(cut -d' ' -f1-3 /proc/loadavg)"
median() { sort -g | awk '{v[NR] = $1} END {if (NR) print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2)}'; }
field() { grep -o "\"$1\":[0-9.e+-]*" | cut -d: -f2; }
printf '%-10s %4s %8s %8s %6s %8s %9s\n' pair dpi wall_s mutool_s ratio peak_MB gm_diff_s
for c in "${cases[@]}"; do
  set -- $c
  lines=$(grep "^$1 $2 " "$work/lines")
  wall=$(echo "$lines" | field wall_s | median)
  mutool=$(echo "$lines" | field mutool_render_s | median)
  ratio=$(echo "$lines" | awk '{w = $0; sub(/.*"wall_s":/, "", w); m = $0; sub(/.*"mutool_render_s":/, "", m); print w / m}' | median)
  peak=$(echo "$lines" | field peak_rss_together_kb | median)
  gmdiff=$( (grep "^$1 $2 " "$work/gm" 2>/dev/null || true) | cut -d' ' -f3 | median | awk '{printf "%.3f", $1}')
  printf '%-10s %4s %8.3f %8.3f %6.2f %8d %9s\n' "$1" "$2" "$wall" "$mutool" "$ratio" "$((${peak%.*} / 1024))" "${gmdiff:--}"
done
