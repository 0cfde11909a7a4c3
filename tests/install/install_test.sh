#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR and uses the installed tree alone, from a folder
# with nothing else in it: the tree then lies elsewhere than the prefix it was installed for,
# so the programs must find their files from their own place. Checks that zeph-render of the
# installed sample draws the same PNG as the build tree's (coastlines, a shipped palette), that
# zeph answers --version, that a program built against the installed library (found as a CMake
# package and through pkg-config) reads the sample, that the desktop entry and AppStream data
# validate, and that the HVX file type is recognised by name and by content.
#   install_test.sh BUILD_DIR SOURCE_DIR CXX_COMPILER
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
cxx=$3

work=$(mktemp -d "${TMPDIR:-/tmp}/zeph-install-XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() {
  echo "install_test: $*" >&2
  exit 1
}

prefix=/opt/zeph
DESTDIR="$work/root" cmake --install "$build" --prefix "$prefix" >/dev/null
tree=$work/root$prefix
run=$work/run
mkdir -p "$run" "$work/home"
cd "$run"
# Nothing of the caller's home or desktop reaches the programs.
export HOME=$work/home
unset XDG_STATE_HOME XDG_CACHE_HOME XDG_CONFIG_HOME XDG_DATA_HOME XDG_CURRENT_DESKTOP

# The programs, and nothing from the tests, benchmarks or fuzz targets.
programs=(zeph zeph-render nc2hvx hvxdump mkcmap lscmap)
[ -x "$build/bin/hvx2nc" ] && programs+=(hvx2nc)
for program in "${programs[@]}"; do
  [ -x "$tree/bin/$program" ] || fail "bin/$program is not installed"
done
stray=$(ls "$tree/bin" | grep -E '_test$|_bench$|_fuzz$|^mksample$|^make_seeds$' || true)
[ -z "$stray" ] && [ ! -e "$tree/bin/COASTLINE.BIN" ] || fail "installed beside the programs: $stray"

# The same image from the installed tree as from the build tree: coastlines over a Globe map
# in a shipped palette. Without coastlines it must differ, or the comparison shows nothing.
bare=(--var SST --style warp --lat LAT --lon LON --palette viridis --map-size 200x200)
image=("${bare[@]}" --coastlines)
"$build/bin/zeph-render" "$source/resources/coads.hvx" "${image[@]}" -o "$work/build.png"
"$tree/bin/zeph-render" "$tree/share/zeph/coads.hvx" "${image[@]}" -o "$run/installed.png" ||
  fail "zeph-render failed from the installed tree"
cmp -s "$work/build.png" "$run/installed.png" ||
  fail "the installed zeph-render drew another image than the build tree's"
"$build/bin/zeph-render" "$source/resources/coads.hvx" "${bare[@]}" -o "$work/bare.png"
! cmp -s "$work/build.png" "$work/bare.png" || fail "the image shows no coastlines"
"$tree/bin/zeph-render" --list-palettes | grep -qx viridis ||
  fail "the installed zeph-render lists no shipped palettes"

# A netCDF file converts with the installed programs alone: nc2hvx finds its conversion
# worker in the tree's libexec folder, not beside itself.
[ -x "$tree/libexec/zeph/zeph-convert-worker" ] || fail "the conversion worker is not installed"
if [ -x "$tree/bin/hvx2nc" ]; then
  "$tree/bin/hvx2nc" "$tree/share/zeph/coads.hvx" "$run/coads.nc" >/dev/null ||
    fail "hvx2nc failed from the installed tree"
  "$tree/bin/nc2hvx" "$run/coads.nc" "$run/back" >/dev/null 2>"$work/nc2hvx.log" ||
    fail "nc2hvx failed from the installed tree: $(cat "$work/nc2hvx.log")"
  [ -s "$run/back.hvx" ] || fail "nc2hvx wrote no file from the installed tree"
fi

version=$(QT_QPA_PLATFORM=offscreen "$tree/bin/zeph" --version)
[[ "$version" =~ ^zeph\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "zeph --version said: $version"

# Another program built against the installed library, as a CMake package ...
sample=$tree/share/zeph/coads
cmake -S "$source/tests/install/probe" -B "$work/probe" -DCMAKE_CXX_COMPILER="$cxx" \
  -DCMAKE_PREFIX_PATH="$tree" -DCMAKE_BUILD_TYPE=Release >/dev/null ||
  fail "find_package(hvx) failed"
cmake --build "$work/probe" >/dev/null || fail "the CMake package's program did not build"
[ "$("$work/probe/probe" "$sample" 11)" = "MONTH 12" ] ||
  fail "the CMake package's program did not read the sample"
# ... and through pkg-config, whose folders follow the tree wherever it lies.
pc=$(find "$tree" -name hvx.pc)
[ -n "$pc" ] || fail "no hvx.pc installed"
flags=$(PKG_CONFIG_PATH=$(dirname "$pc") pkg-config --cflags --libs hvx)
[[ "$flags" == *"$tree"* ]] || fail "pkg-config names folders outside the tree: $flags"
# shellcheck disable=SC2086
"$cxx" -std=c++20 "$source/tests/install/probe/probe.cpp" $flags -o "$work/probe-pc" ||
  fail "the pkg-config program did not build"
[ "$("$work/probe-pc" "$sample" 0)" = "MONTH 1" ] ||
  fail "the pkg-config program did not read the sample"

# Desktop integration.
validation=$(desktop-file-validate "$tree/share/applications/zeph.desktop") ||
  fail "the desktop entry does not validate: $validation"
validation=$(appstreamcli validate --no-net "$tree"/share/metainfo/*.metainfo.xml) ||
  fail "the AppStream data does not validate: $validation"
for size in 16x16 32x32 48x48 64x64 128x128 256x256 scalable; do
  ls "$tree/share/icons/hicolor/$size/apps/zeph".* >/dev/null 2>&1 || fail "no $size icon"
done
export XDG_DATA_HOME=$work/xdg
mkdir -p "$XDG_DATA_HOME/mime/packages"
cp "$tree/share/mime/packages/zeph.xml" "$XDG_DATA_HOME/mime/packages/"
update-mime-database "$XDG_DATA_HOME/mime" >/dev/null
cp "$tree/share/zeph/coads.hvx" "$run/named.hvx"
cp "$tree/share/zeph/coads.hvx" "$run/unnamed"
for file in named.hvx unnamed; do
  type=$(xdg-mime query filetype "$run/$file")
  [ "$type" = application/x-hvx ] || fail "xdg-mime says $file is $type"
done
echo "install_test: the installed tree works on its own"
