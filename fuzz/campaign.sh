#!/bin/sh
# A long fuzzing campaign of one target: runs it until it has made RUNS executions in all,
# starting again after each finding (kept in WORK/TARGET/art/), and keeps every run's log.
#
# Usage: fuzz/campaign.sh BUILD WORK TARGET RUNS [MAX_LEN]
#   BUILD  a build folder configured with clang and -DZEPH_FUZZ=ON -DZEPH_SANITIZE=ON
#          -DZEPH_LIBRARY_ONLY=ON (RelWithDebInfo runs about three times faster than Debug)
#   WORK   where the target's corpus, findings and logs are kept; the corpus starts from the
#          target's seed corpus in fuzz/ and grows from run to run
# The inputs' files are written under TMPDIR (a memory file system such as /dev/shm when
# set), and the fuzzer runs at a low priority so that the machine stays usable. A line per run
# goes to WORK/progress.log.
set -eu
[ $# -ge 4 ] || { echo "usage: fuzz/campaign.sh BUILD WORK TARGET RUNS [MAX_LEN]" >&2; exit 2; }
BUILD=$(cd "$1" && pwd)
mkdir -p "$2"
WORK=$(cd "$2" && pwd)
TARGET=$3
RUNS=$4
MAX_LEN=${5:-4096}
ROOT=$(cd "$(dirname "$0")/.." && pwd)

case "$TARGET" in
  hvx_open_fuzz) SEEDS=corpus ;;
  hvx_write_fuzz) SEEDS=corpus-write ;;
  image_pipeline_fuzz) SEEDS=corpus-pipeline ;;
  netcdf_import_fuzz) SEEDS=corpus-netcdf ;;
  *) SEEDS=corpus-${TARGET%_fuzz} ;;
esac
[ -x "$BUILD/bin/$TARGET" ] || { echo "campaign: $BUILD/bin/$TARGET is not built" >&2; exit 1; }

DIR="$WORK/$TARGET"
mkdir -p "$DIR/corpus" "$DIR/art" "$DIR/logs"
cp -n "$ROOT/fuzz/$SEEDS"/* "$DIR/corpus/" 2>/dev/null || true

done_runs=0
run=0
while [ "$done_runs" -lt "$RUNS" ]; do
  run=$((run + 1))
  log="$DIR/logs/run$run.log"
  (cd "$DIR" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
     nice -n 10 "$BUILD/bin/$TARGET" -runs=$((RUNS - done_runs)) -max_len="$MAX_LEN" \
     -len_control=0 -print_final_stats=1 -artifact_prefix=art/ corpus) >"$log" 2>&1 || true
  n=$(sed -n 's/^stat::number_of_executed_units: //p' "$log")
  [ -n "$n" ] || n=$(grep -o '^#[0-9]*' "$log" | tail -n 1 | tr -d '#')
  [ -n "$n" ] || n=0
  done_runs=$((done_runs + n))
  echo "$(date +%T) $TARGET run $run: $n executions, $done_runs in all" >>"$WORK/progress.log"
  if [ "$run" -ge 50 ]; then
    echo "$TARGET: stopped after 50 runs" >>"$WORK/progress.log"
    exit 1
  fi
done
