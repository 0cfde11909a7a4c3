#!/usr/bin/env bash
# The C++ sources follow .clang-format: clang-format 14 (the version the tree was formatted
# with; others lay out a few constructs differently) finds nothing to change.
#
# usage: style_check.sh SOURCE_FOLDER
# Exit status 0 passed, 1 failed, 77 skipped (no clang-format 14 here).
set -u
cd "$1" || exit 1
format=$(command -v clang-format-14 || command -v clang-format) || { echo "SKIP: no clang-format"; exit 77; }
"$format" --version | grep -q "version 14\." || { echo "SKIP: $("$format" --version) is not version 14"; exit 77; }
mapfile -t files < <(find app bench convert fuzz gui hvxlib imaging palette report tests tools \
  -name '*.cpp' -o -name '*.h' | sort)
"$format" --dry-run --Werror "${files[@]}" || { echo "FAIL: run clang-format -i on the files above"; exit 1; }
echo "PASS: ${#files[@]} files follow .clang-format"
