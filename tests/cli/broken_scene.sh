#!/usr/bin/env bash
# A broken scene stops the game before it starts: exit code 2 and a message
# naming the file, the JSON pointer and what was expected.
set -u
game=$1
content=$(cd "$2/content" && pwd) || exit 1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cp -r "$content" "$work/content"
sed -i 's/"katsayi": 40/"katsayi": "forty"/' "$work/content/scenes/gameplay.json"
grep -q '"forty"' "$work/content/scenes/gameplay.json" || fail "fixture edit did not apply"
"$game" --headless --frames 3 --content "$work/content" --data-dir "$work/data" 2>"$work/err"
rc=$?
[ $rc -eq 2 ] || fail "exit code $rc, expected 2"
grep -q -E 'gameplay.json: /objects/[0-9a-z/]+/fields/katsayi: expected a 32-bit integer, found "forty"' "$work/err" \
  || { cat "$work/err"; fail "message does not name file, pointer and expectation"; }
[ ! -e "$work/data/prefs.sqlite3" ] || fail "the game started on a broken scene"

# A reference to nothing, and JSON that does not parse.
cp "$content/scenes/gameplay.json" "$work/content/scenes/gameplay.json"
sed -i 's#"FadePanel": "/Canvas/FadePanel"#"FadePanel": "/Canvas/NoSuchPanel"#' "$work/content/scenes/menu.json"
"$game" --headless --frames 1 --content "$work/content" --data-dir "$work/data" 2>"$work/err"
[ $? -eq 2 ] || fail "dangling reference: expected exit 2"
grep -q 'menu.json: /objects/1/components/0/fields/FadePanel: expected an object reference' "$work/err" || { cat "$work/err"; fail "dangling reference message"; }
printf '{ "objects": [ { "name": "A", } ] }' >"$work/content/scenes/menu.json"
"$game" --headless --frames 1 --content "$work/content" --data-dir "$work/data" 2>"$work/err"
[ $? -eq 2 ] || fail "bad JSON: expected exit 2"
grep -q 'menu.json: /: expected valid JSON (error at line 1' "$work/err" || { cat "$work/err"; fail "bad JSON message"; }

# A reference the HUD requires, left out.
cp "$content/scenes/menu.json" "$work/content/scenes/menu.json"
sed -i '/"homeObj": "\/World\/HomePoint",/d' "$work/content/scenes/gameplay.json"
grep -q '"homeObj"' "$work/content/scenes/gameplay.json" && fail "fixture edit did not apply"
"$game" --headless --frames 1 --content "$work/content" --data-dir "$work/data" 2>"$work/err"
[ $? -eq 2 ] || fail "missing required reference: expected exit 2"
grep -q -E "gameplay.json: /objects/[0-9a-z/]+/fields/homeObj: expected homeObj to be filled: /HUD's CanvasControl needs it" \
  "$work/err" || { cat "$work/err"; fail "missing required reference message"; }

# A death zone without the move that brings the player home: required by its mode.
cp "$content/scenes/gameplay.json" "$work/content/scenes/gameplay.json"
python3 - "$work/content/scenes/gameplay.json" <<'PY' || fail "fixture edit did not apply"
import json, sys
path = sys.argv[1]
scene = json.load(open(path))
def walk(objects):
    for o in objects:
        for c in o.get("components", []):
            if c.get("type") == "CarCollissionDetech" and c.get("fields", {}).get("detechMode") == 5:
                del c["fields"]["moveToPosition"]
                return True
        if walk(o.get("children", [])):
            return True
    return False
sys.exit(0 if walk(scene["objects"]) and json.dump(scene, open(path, "w")) is None else 1)
PY
"$game" --headless --frames 1 --content "$work/content" --data-dir "$work/data" 2>"$work/err"
[ $? -eq 2 ] || fail "death zone without a move: expected exit 2"
grep -q -E "gameplay.json: /objects/[0-9a-z/]+/fields/moveToPosition: expected moveToPosition to be filled: .*CarCollissionDetech needs it, while detechMode is death" \
  "$work/err" || { cat "$work/err"; fail "death zone message"; }

# No content folder at all.
"$game" --headless --frames 1 --content "$work/nowhere" 2>"$work/err"
[ $? -eq 2 ] || fail "missing content: expected exit 2"
grep -q 'no content folder' "$work/err" || fail "missing content message"
echo "broken scene checks passed"
