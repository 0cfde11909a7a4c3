#!/bin/sh
# Globe Warp rendering speed side by side with `gmt grdimage -JG` (orthographic), on the same
# global grids of 180 x 360 (1 degree) and 2160 x 4320 (5 minutes) cells, both making an
# 800 x 800-pixel orthographic map centred on (38, -78).
#
# GMT and hyperfine are not part of the project's setup (benchmarks are not part of the test
# run); install them with
#   apt-get install gmt hyperfine
#
# Usage: bench/gmt_compare.sh [BUILD_FOLDER]      (default: build; relative to the repository)
# Builds render_bench in the build folder, writes both grids as netCDF with `gmt grdmath`
# (the field render_bench draws: 50 + 50 sin(0.07 lat) cos(0.05 lon), radians of the degree
# values), times `gmt grdimage` with hyperfine and render_bench's warp cases, and prints the
# times and the ratios GMT / ZEPH (above 1: ZEPH is faster), also without GMT's fixed cost.
#
# What is timed: gmt grdimage is a whole program run (start-up, reading the uncompressed
# netCDF grid, projecting it into an 800 x 800 image at 100 dpi, writing PostScript);
# render_bench times RenderGlobe alone on a grid already in memory (the file reading of the
# image request is not included). CPU time is compared (user + system for GMT), as other work
# on the machine inflates wall-clock times; wall-clock times are shown as well.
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
cmake --build "$BUILD" --target render_bench -j2 >/dev/null
BENCH="$BUILD/bin/render_bench"

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT INT TERM
cd "$WORK"  # gmt leaves its history file in the current folder

FIELD="Y 0.07 MUL SIN X 0.05 MUL COS MUL 50 MUL 50 ADD"
gmt grdmath -R-180/180/-90/90 -I1 -r -fg --IO_NC4_CHUNK_SIZE=classic $FIELD = "$WORK/grid180.nc"
gmt grdmath -R-180/180/-90/90 -I5m -r -fg --IO_NC4_CHUNK_SIZE=classic $FIELD = "$WORK/grid2160.nc"
gmt grdmath -R-180/180/-90/90 -I10 -r -fg --IO_NC4_CHUNK_SIZE=classic $FIELD = "$WORK/grid18.nc"
gmt makecpt -Cgray -T0/100 > "$WORK/gray.cpt"

# GMT's fixed cost: the same command on an 18 x 36 grid making an 80 x 80 image (start-up,
# colour table, PostScript). The last column leaves it out of GMT's time.
hyperfine --warmup 1 --runs 8 --style none --export-csv "$WORK/gmt_fixed.csv" \
  "gmt grdimage $WORK/grid18.nc -JG-78/38/8i -C$WORK/gray.cpt -E10 -P -X0 -Y0 > $WORK/map18.ps" \
  >/dev/null
FIXED=$(tail -n 1 "$WORK/gmt_fixed.csv" | awk -F, '{ printf "%.1f", ($5 + $6) * 1000 }')

# ZEPH: RenderGlobe in warp mode (1) onto an 800 x 800 map; times in milliseconds.
"$BENCH" --benchmark_filter='BM_RenderGlobe/rows:(180|2160)/mode:1/map:800/' \
  --benchmark_out="$WORK/zeph.csv" --benchmark_out_format=csv >/dev/null 2>&1

echo "GMT fixed cost (start-up, PostScript): $FIXED ms cpu"
echo "grid        GMT wall  GMT cpu   ZEPH wall ZEPH cpu  GMT/ZEPH (cpu, wall, cpu without GMT's fixed cost)"
for rows in 180 2160; do
  hyperfine --warmup 1 --runs 5 --style none --export-csv "$WORK/gmt$rows.csv" \
    "gmt grdimage $WORK/grid$rows.nc -JG-78/38/8i -C$WORK/gray.cpt -E100 -P -X0 -Y0 > $WORK/map$rows.ps" \
    >/dev/null
  # hyperfine: command,mean,stddev,median,user,system,min,max (seconds)
  gmt_line=$(tail -n 1 "$WORK/gmt$rows.csv")
  # render_bench: name,iterations,real_time,cpu_time,time_unit,...
  zeph_line=$(grep "rows:$rows/mode:1/map:800" "$WORK/zeph.csv" | head -n 1)
  printf '%s\n%s\n' "$gmt_line" "$zeph_line" | awk -F, -v rows="$rows" -v fixed="$FIXED" '
    NR == 1 { gmtWall = $2 * 1000; gmtCpu = ($5 + $6) * 1000 }
    NR == 2 { zephWall = $3; zephCpu = $4 }
    END {
      printf "%4d x %-4d %7.1f ms %6.1f ms %7.1f ms %6.1f ms %8.2f %6.2f %6.2f\n", rows, 2 * rows,
             gmtWall, gmtCpu, zephWall, zephCpu, gmtCpu / zephCpu, gmtWall / zephWall,
             (gmtCpu - fixed) / zephCpu
    }'
done
