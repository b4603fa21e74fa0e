#!/usr/bin/env bash
# The ad policy's scene values are checked when the scene loads: a divisor
# below 1 and a missing interstitial or rewarded component stop the game
# (exit 2, a message naming the file, the object and the field); a missing
# banner is allowed.
set -u
game=$1
content=$(cd "$2/content" && pwd) || exit 1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# Edits the AdsManager's fields in a copy of the gameplay scene.
edit() {
  cp -r "$content" "$work/content.new" && rm -rf "$work/content" && mv "$work/content.new" "$work/content"
  python3 - "$work/content/scenes/gameplay.json" "$1" <<'PY' || fail "fixture edit $1 did not apply"
import json, sys
path, edit = sys.argv[1], sys.argv[2]
scene = json.load(open(path))
ads = next(o for o in scene["objects"] if o["name"] == "Ads")
fields = next(c for c in ads["components"] if c["type"] == "AdsManager")["fields"]
if edit.startswith("drop:"):
    del fields[edit[5:]]
else:
    name, value = edit.split("=")
    fields[name] = int(value)
json.dump(scene, open(path, "w"))
PY
}
run() {
  rm -rf "$work/data"
  "$game" --headless --frames 1 --content "$work/content" --data-dir "$work/data" 2>"$work/err"
}

for divisor in 0 -3; do
  edit "adsbolu=$divisor"
  run
  [ $? -eq 2 ] || fail "adsbolu $divisor: expected exit 2"
  grep -q -E "gameplay.json: /objects/[0-9]+/components/0/fields/adsbolu: expected adsbolu at least 1, found $divisor" \
    "$work/err" || { cat "$work/err"; fail "adsbolu $divisor: message does not name file, object and field"; }
  [ ! -e "$work/data/prefs.sqlite3" ] || fail "the game started with adsbolu $divisor"
done

for reference in adsGecis odulluReklam; do
  edit "drop:$reference"
  run
  [ $? -eq 2 ] || fail "no $reference: expected exit 2"
  grep -q -E "gameplay.json: /objects/[0-9]+/components/0/fields/$reference: expected $reference to be filled: /Ads's AdsManager needs it" \
    "$work/err" || { cat "$work/err"; fail "no $reference: message"; }
done

edit "drop:bannerReklam"
run
[ $? -eq 0 ] || { cat "$work/err"; fail "no banner: the game should start"; }
edit "adsbolu=1"
run
[ $? -eq 0 ] || { cat "$work/err"; fail "adsbolu 1: the game should start"; }
echo "ok"
