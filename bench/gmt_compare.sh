#!/bin/sh
# Globe rendering side by side with `gmt grdimage -JG` (orthographic), whole programs as a user
# runs them, on global grids of 180 x 360 (1 degree) and 2160 x 4320 (5 minutes) cells, both
# making an 800 x 800-pixel orthographic map centred on (38, -78):
# - grid180, grid2160: the same grid for both programs; nc2hvx writes its LAT and LON varying
#   along one axis each (separable); Globe Warp, and Globe Bilinear on the 5-minute grid;
# - full2161: 2161 x 4320 cells written by mksample with LAT and LON as full 2-D grids (the
#   layout of other writers), Globe Warp and Globe Bilinear, against GMT drawing a 2161 x 4320
#   grid of the same size.
#
# GMT and hyperfine are not part of the project's setup (benchmarks are not part of the test
# run); install them with
#   apt-get install gmt hyperfine
#
# Usage: bench/gmt_compare.sh [BUILD_FOLDER]      (default: build; relative to the repository)
# Builds nc2hvx and zeph-render in the build folder, writes both grids as netCDF with
# `gmt grdmath` (the field 50 + 50 sin(0.07 lat) cos(0.05 lon), radians of the degree values),
# converts them with nc2hvx (and writes full2161 with mksample), then times with hyperfine, by
# the wall clock (zeph-render works out wide grids on two threads):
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
cmake --build "$BUILD" --target zeph-render nc2hvx mksample -j2 >/dev/null
RENDER="$BUILD/bin/zeph-render"
NC2HVX="$BUILD/bin/nc2hvx"
MKSAMPLE="$BUILD/bin/mksample"

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT INT TERM
cd "$WORK"  # gmt leaves its history file in the current folder

FIELD="Y 0.07 MUL SIN X 0.05 MUL COS MUL 50 MUL 50 ADD"
gmt grdmath -R-180/180/-90/90 -I1 -r -fg --IO_NC4_CHUNK_SIZE=classic $FIELD = "$WORK/grid180.nc"
gmt grdmath -R-180/180/-90/90 -I5m -r -fg --IO_NC4_CHUNK_SIZE=classic $FIELD = "$WORK/grid2160.nc"
# 2161 rows (-90 ... 90) of 4320 columns, grid-line registered.
gmt grdmath -R-180/179:55/-90/90 -I5m -fg --IO_NC4_CHUNK_SIZE=classic $FIELD = "$WORK/grid2161.nc"
gmt makecpt -Cgray -T0/100 > "$WORK/gray.cpt"
for rows in 180 2160; do
  "$NC2HVX" "$WORK/grid$rows.nc" "$WORK/grid$rows.hvx" >/dev/null
done
# LAT, LON and TEMP (220 ... 300); the library names the files in capitals.
"$MKSAMPLE" "$WORK/full2161" 2161 4320 1 >/dev/null

# The peak resident memory of a command in MB, or "-" without GNU time.
peak() {
  if [ -x /usr/bin/time ]; then
    /usr/bin/time -f "%M" sh -c "$1" 2>&1 >/dev/null | tail -n 1 | awk '{ printf "%.0f", $1 / 1024 }'
  else
    printf -- "-"
  fi
}

echo "case                GMT wall   ZEPH wall  ZEPH/GMT  GMT peak  ZEPH peak  peak ratio"
# name, GMT's grid, ZEPH's file and options
run() {
  name=$1 gmt_grid=$2 zeph_file=$3
  shift 3
  gmt_cmd="gmt grdimage $WORK/$gmt_grid -JG-78/38/8i -C$WORK/gray.cpt -E100 -P -X0 -Y0 > $WORK/map.ps"
  zeph_cmd="$RENDER $WORK/$zeph_file --lat LAT --lon LON --map-size 800x800 $* -o $WORK/map.png"
  hyperfine --warmup 2 --runs 10 --style none --export-csv "$WORK/times.csv" \
    "$gmt_cmd" "$zeph_cmd" >/dev/null
  # hyperfine: command,mean,stddev,median,user,system,min,max (seconds; the command may hold
  # commas, so fields are counted from the end); GMT first.
  gmt_peak=$(peak "$gmt_cmd")
  zeph_peak=$(peak "$zeph_cmd")
  tail -n 2 "$WORK/times.csv" | awk -F, -v name="$name" -v gp="$gmt_peak" -v zp="$zeph_peak" '
    NR == 1 { gmt = $(NF - 6) * 1000 }
    NR == 2 { zeph = $(NF - 6) * 1000 }
    END {
      ratio = (gp + 0 > 0 && zp + 0 > 0) ? sprintf("%.2f", zp / gp) : "-"
      printf "%-18s %7.1f ms %7.1f ms %8.2f %7s MB %7s MB %10s\n", name, gmt, zeph, zeph / gmt,
             gp, zp, ratio
    }'
}
run "grid180 warp" grid180.nc grid180.hvx --var Z --style warp --range 0,100
run "grid2160 warp" grid2160.nc grid2160.hvx --var Z --style warp --range 0,100
run "grid2160 bilinear" grid2160.nc grid2160.hvx --var Z --style bilinear --range 0,100
run "full2161 warp" grid2161.nc FULL2161.HVX --var TEMP --style warp --range 220,300
run "full2161 bilinear" grid2161.nc FULL2161.HVX --var TEMP --style bilinear --range 220,300
