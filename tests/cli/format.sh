#!/usr/bin/env bash
# The sources keep the repository's clang-format style.
set -u
root=$(cd "$2" && pwd) || exit 1
cd "$root"
command -v clang-format >/dev/null || { echo "FAIL: clang-format is not installed"; exit 1; }
mapfile -t files < <(git ls-files '*.cpp' '*.h' 2>/dev/null || find app engine game tests bench -name '*.cpp' -o -name '*.h')
[ ${#files[@]} -gt 0 ] || { echo "FAIL: no sources found"; exit 1; }
clang-format --dry-run -Werror "${files[@]}" || { echo "FAIL: run clang-format -i on the files above"; exit 1; }
echo "format check passed"
