#!/bin/sh
# Globe Warp rendering side by side with `gmt grdimage -JG` (orthographic), whole programs as a
# user runs them, on the same global grids of 180 x 360 (1 degree) and 2160 x 4320 (5 minutes)
# cells, both making an 800 x 800-pixel orthographic map centred on (38, -78).
#
# GMT and hyperfine are not part of the project's setup (benchmarks are not part of the test
# run); install them with
#   apt-get install gmt hyperfine
#
# Usage: bench/gmt_compare.sh [BUILD_FOLDER]      (default: build; relative to the repository)
# Builds nc2hvx and zeph-render in the build folder, writes both grids as netCDF with
# `gmt grdmath` (the field 50 + 50 sin(0.07 lat) cos(0.05 lon), radians of the degree values),
# converts them with nc2hvx, then times with hyperfine, by the wall clock (zeph-render works
# out wide grids on two threads):
#   gmt grdimage GRID.nc -JG-78/38/8i -Cgray.cpt -E100 ... > MAP.ps
#   zeph-render GRID.hvx --var Z --style warp --lat LAT --lon LON --map-size 800x800 -o MAP.png
# and prints the mean times, ZEPH / GMT (below 1: ZEPH is faster) and each program's peak
# memory (maximum resident set, from GNU time when it is installed).
set -eu

BUILD=${1:-build}
ROOT=$(cd "$(dirname "$0")/.." && pwd)
for tool in gmt hyperfine; do
  command -v "$tool" >/dev/null 2>&1 || { echo "gmt_compare: $tool is missing (apt-get install gmt hyperfine)" >&2; exit 1; }
done

case "$BUILD" in
  /*) ;;
  *) BUILD="$ROOT/$BUILD" ;;
esac
cmake --build "$BUILD" --target zeph-render nc2hvx -j2 >/dev/null
RENDER="$BUILD/bin/zeph-render"
NC2HVX="$BUILD/bin/nc2hvx"

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT INT TERM
cd "$WORK"  # gmt leaves its history file in the current folder

FIELD="Y 0.07 MUL SIN X 0.05 MUL COS MUL 50 MUL 50 ADD"
gmt grdmath -R-180/180/-90/90 -I1 -r -fg --IO_NC4_CHUNK_SIZE=classic $FIELD = "$WORK/grid180.nc"
gmt grdmath -R-180/180/-90/90 -I5m -r -fg --IO_NC4_CHUNK_SIZE=classic $FIELD = "$WORK/grid2160.nc"
gmt makecpt -Cgray -T0/100 > "$WORK/gray.cpt"
for rows in 180 2160; do
  "$NC2HVX" "$WORK/grid$rows.nc" "$WORK/grid$rows.hvx" >/dev/null
done

# The peak resident memory of a command in MB, or "-" without GNU time.
peak() {
  if [ -x /usr/bin/time ]; then
    /usr/bin/time -f "%M" sh -c "$1" 2>&1 >/dev/null | tail -n 1 | awk '{ printf "%.0f", $1 / 1024 }'
  else
    printf -- "-"
  fi
}

echo "grid         GMT wall   ZEPH wall  ZEPH/GMT  GMT peak  ZEPH peak"
for rows in 180 2160; do
  gmt_cmd="gmt grdimage $WORK/grid$rows.nc -JG-78/38/8i -C$WORK/gray.cpt -E100 -P -X0 -Y0 > $WORK/map$rows.ps"
  zeph_cmd="$RENDER $WORK/grid$rows.hvx --var Z --style warp --lat LAT --lon LON --map-size 800x800 --range 0,100 -o $WORK/map$rows.png"
  hyperfine --warmup 2 --runs 10 --style none --export-csv "$WORK/times$rows.csv" \
    "$gmt_cmd" "$zeph_cmd" >/dev/null
  # hyperfine: command,mean,stddev,median,user,system,min,max (seconds; the command may hold
  # commas, so fields are counted from the end); GMT first.
  gmt_peak=$(peak "$gmt_cmd")
  zeph_peak=$(peak "$zeph_cmd")
  tail -n 2 "$WORK/times$rows.csv" | awk -F, -v rows="$rows" -v gp="$gmt_peak" -v zp="$zeph_peak" '
    NR == 1 { gmt = $(NF - 6) * 1000 }
    NR == 2 { zeph = $(NF - 6) * 1000 }
    END {
      printf "%4d x %-4d %7.1f ms %7.1f ms %8.2f %7s MB %7s MB\n", rows, 2 * rows, gmt, zeph,
             zeph / gmt, gp, zp
    }'
done
