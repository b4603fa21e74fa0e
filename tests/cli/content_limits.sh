#!/usr/bin/env bash
# Content the JSON library cannot hold, or that nests or lists too much, stops
# the game before it starts: exit code 2 and a short message naming the file,
# the JSON pointer and what was expected. Never a crash.
set -u
game=$1
content=$(cd "$2/content" && pwd) || exit 1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# edit FILE OLD NEW: replaces the first OLD in a content file; in NEW, DEEP
# stands for 100,000 nested arrays and MANY for 20,000 build entries.
cat >"$work/edit.py" <<'PY'
import sys
path, old, new = sys.argv[1:]
new = new.replace("DEEP", "[" * 100000 + "]" * 100000)
new = new.replace("MANY", ", ".join(['"scenes/gameplay.json"'] * 20000))
text = open(path).read()
if old not in text:
    sys.exit(1)
open(path, "w").write(text.replace(old, new, 1))
PY

# check NAME FILE OLD NEW PATTERN: the game on the content so edited exits
# with 2 and a message matching PATTERN.
check() {
  local name=$1 file=$2 old=$3 new=$4 pattern=$5
  rm -rf "$work/content" "$work/data"
  cp -r "$content" "$work/content"
  python3 "$work/edit.py" "$work/content/$file" "$old" "$new" || fail "$name: fixture edit did not apply"
  "$game" --headless --frames 1 --content "$work/content" --data-dir "$work/data" >/dev/null 2>"$work/err"
  local rc=$?
  [ $rc -eq 2 ] || { head -c 500 "$work/err"; fail "$name: exit code $rc, expected 2"; }
  grep -q -E "$pattern" "$work/err" || { head -c 500 "$work/err"; fail "$name: message"; }
  [ "$(wc -c <"$work/err")" -lt 1000 ] || fail "$name: the message is not short"
  [ ! -e "$work/data/prefs.sqlite3" ] || fail "$name: the game started"
}

overflow='expected a number a double can hold, found -?1e400'
check "overflow in a scene" scenes/gameplay.json '"katsayi": 40' '"katsayi": 1e400' \
  "gameplay.json: /objects/[0-9a-z/]+/fields/katsayi: $overflow\$"
check "overflow in an asset" assets/missions/mission_info.json '"missionPrice": [1500' '"missionPrice": [-1e400' \
  "mission_info.json: /fields/missionPrice/0: $overflow\$"
check "overflow in build.json" build.json '"scenes/gameplay.json"' '1e400' "build.json: /scenes/1: $overflow\$"

too_deep='expected arrays and objects nested at most 128 deep$'
check "deep scene" scenes/menu.json '"objects": [' '"objects": DEEP, "x": [' "menu.json: /objects(/0){127}: $too_deep"
check "deep asset" assets/missions/mission_info.json '"missionNumber": [1, 2, 3]' '"missionNumber": DEEP' \
  "mission_info.json: /fields/missionNumber(/0){126}: $too_deep"
check "deep build.json" build.json '"scenes/gameplay.json"' 'DEEP' "build.json: /scenes/1(/0){126}: $too_deep"

check "too many scenes" build.json '"scenes/gameplay.json"' 'MANY' \
  'build.json: /scenes: expected at most 1024 scenes, found 20001$'
echo "content limit checks passed"
