#!/bin/bash
# Wall time and peak memory of whole rotation-sheet commands beside the two peers that make the
# same sheet (ImageMagick, Pillow), all pinned to the same 4 cores, in interleaved rounds; prints
# each run and then the medians, and the size of each sheet beside the same pixels saved by Pillow
# at compress_level=6.
#
#   bench/compare_sheet_peers.sh BIN_DIR PEERS_DIR [ROUNDS]
#
# BIN_DIR holds rotamark and sprites/world.png; PEERS_DIR is the peers' folder (sheets/ and
# fixtures/disc256.png). Needs Debian's imagemagick and python3-pil.
set -euo pipefail
export bin=$1 peers=$2
rounds=${3:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cores=0-3
export MAGICK_THREAD_LIMIT=4 MAGICK_CONFIGURE_PATH="$peers/sheets/imagemagick-policy"
cases=("world400 $bin/sprites/world.png 400" "disc100 $peers/fixtures/disc256.png 100")
tools=(ours-jobs1 ours imagemagick pillow)

run() {  # tool sprite zoom out
  case $1 in
    ours-jobs1) "$bin/rotamark" --export-rotations 360 --zoom "$3" --jobs 1 --output "$4" "$2" ;;
    ours) "$bin/rotamark" --export-rotations 360 --zoom "$3" --output "$4" "$2" ;;
    imagemagick) bash "$peers/sheets/imagemagick_sheet.sh" "$2" 360 "$3" "$4" ;;
    pillow) /usr/bin/python3 "$peers/sheets/pillow_sheet.py" "$2" 360 "$3" "$4" ;;
  esac
}

export -f run
for ((round = 1; round <= rounds; round++)); do
  for c in "${cases[@]}"; do
    read -r name sprite zoom <<<"$c"
    for tool in "${tools[@]}"; do
      out="$work/$name-$tool.png"

      /usr/bin/time -v -o "$work/time" taskset -c "$cores" bash -c 'run "$@"' _ "$tool" "$sprite" "$zoom" "$out" >/dev/null
      wall=$(awk -F': ' '/Elapsed \(wall clock\)/ {n = split($2, t, ":"); s = 0; for (i = 1; i <= n; i++) s = s * 60 + t[i]; print s}' "$work/time")
      peak=$(awk -F': ' '/Maximum resident/ {print int($2 / 1024)}' "$work/time")
      echo "$round $name $tool $wall $peak" | tee -a "$work/runs"
    done
  done
done

for c in "${cases[@]}"; do
  read -r name _ _ <<<"$c"
  /usr/bin/python3 -c "from PIL import Image; Image.open('$work/$name-ours.png').save('$work/$name-pil6.png', compress_level=6)"
done
/usr/bin/python3 - "$work" <<'PY'
import os, statistics, sys
work = sys.argv[1]
runs = [line.split() for line in open(os.path.join(work, "runs"))]
# The peers' sheets have cells of their own sizes: only ours are the pixels Pillow saved again.
print("\ncase tool median_wall_s median_peak_MB sheet_vs_pillow_level6 ours_default_faster_by")
for name in dict.fromkeys(r[1] for r in runs):
    walls = {t: statistics.median(float(r[3]) for r in runs if r[1] == name and r[2] == t)
             for t in dict.fromkeys(r[2] for r in runs)}
    pil6 = os.path.getsize(os.path.join(work, name + "-pil6.png"))
    for tool, wall in walls.items():
        peak = statistics.median(int(r[4]) for r in runs if r[1] == name and r[2] == tool)
        size = os.path.getsize(os.path.join(work, "%s-%s.png" % (name, tool))) / pil6
        shown = "%.3f" % size if tool.startswith("ours") else "-"
        print("%s %s %.2f %d %s %.1fx" % (name, tool, wall, peak, shown, wall / walls["ours"]))
PY
