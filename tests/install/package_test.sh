#!/usr/bin/env bash
# Builds the Debian package with CPack into a temporary folder and checks what it holds: the
# programs, the files they read, the desktop files and the library, section science, and
# dependencies found from the programs' shared libraries.
#   package_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/zeph-package-XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() {
  echo "package_test: $*" >&2
  exit 1
}

(cd "$build" && cpack -G DEB -B "$work" >"$work/cpack.log" 2>&1) ||
  fail "cpack failed: $(cat "$work/cpack.log")"
deb=$(ls "$work"/*.deb)
files=$(dpkg-deb -c "$deb" | awk '{print $NF}')
more=()
[ -x "$build/bin/hvx2nc" ] && more+=(./usr/bin/hvx2nc)
for f in "${more[@]}" ./usr/bin/zeph ./usr/bin/zeph-render ./usr/bin/nc2hvx ./usr/bin/hvxdump \
         ./usr/bin/mkcmap ./usr/bin/lscmap ./usr/libexec/zeph/zeph-convert-worker \
         ./usr/share/zeph/COASTLINE.BIN ./usr/share/zeph/coads.hvx \
         ./usr/share/zeph/palettes/viridis.pal ./usr/share/zeph/help/contents.html \
         ./usr/share/applications/zeph.desktop ./usr/share/mime/packages/zeph.xml \
         ./usr/share/metainfo/org.zeph.zeph.metainfo.xml \
         ./usr/share/icons/hicolor/scalable/apps/zeph.svg \
         ./usr/share/icons/hicolor/48x48/apps/zeph.png \
         ./usr/include/hvx.h ./usr/lib/pkgconfig/hvx.pc ./usr/lib/cmake/hvx/hvxConfig.cmake; do
  grep -qx -- "$f" <<<"$files" || fail "the package lacks $f"
done
grep -qx -- './usr/lib/libhvx.a' <<<"$files" || grep -qE '^\./usr/lib/.*/libhvx\.a$' <<<"$files" ||
  fail "the package lacks libhvx.a"

[ "$(dpkg-deb -f "$deb" Section)" = science ] || fail "section is not science"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libqt6widgets6 libnetcdf libc6; do
  [[ "$depends" == *"$lib"* ]] || fail "Depends lacks $lib: $depends"
done
echo "package_test: $(basename "$deb"), $(wc -l <<<"$files") entries"
