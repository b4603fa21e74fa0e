#!/usr/bin/env bash
# A garbage store file is moved aside, never overwritten, and the game goes
# on with an empty store; a data folder that cannot be written is reported
# once and the game still runs.
set -u
game=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

mkdir -p "$work/data"
head -c 4096 /dev/urandom >"$work/data/prefs.sqlite3"
cp "$work/data/prefs.sqlite3" "$work/garbage"
printf 'start\nexpect pref GameScore missing\npref int GameScore 77\nframes 1\nquit\nstart\nexpect pref GameScore int 77\n' >"$work/s.scn"
"$game" --headless --data-dir "$work/data" --script "$work/s.scn" >"$work/out" 2>&1
[ $? -eq 0 ] || { cat "$work/out"; fail "garbage store: the run failed"; }
grep -qx '2 passed, 0 failed' "$work/out" || { cat "$work/out"; fail "garbage store summary"; }
moved=$(ls "$work/data" | grep '^prefs.sqlite3.broken' | head -n 1)
[ -n "$moved" ] || fail "the garbage file was not moved aside"
cmp -s "$work/garbage" "$work/data/$moved" || fail "the moved-aside file lost its bytes"
grep -q 'not a valid' "$work/data/heavyhaul.log" || grep -qi 'moved' "$work/data/heavyhaul.log" || fail "no log line about the broken store"

# The data folder's parent is a file: nothing can be created there.
touch "$work/blocker"
"$game" --headless --frames 120 --data-dir "$work/blocker/data" >"$work/out" 2>"$work/err"
rc=$?
[ $rc -eq 0 ] || { cat "$work/err"; fail "unwritable data folder: exit $rc"; }
grep -q 'preference store' "$work/err" || { cat "$work/err"; fail "no message about the store"; }
echo "store file checks passed"
