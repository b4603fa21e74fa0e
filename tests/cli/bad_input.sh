#!/usr/bin/env bash
# Bad command lines and broken scripts give a clear message and a non-zero exit.
set -u
game=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$game" --frames many >/dev/null 2>"$work/err"
[ $? -eq 2 ] || fail "bad --frames: expected exit 2"
for scale in 2 0 -1 half; do
  "$game" --headless --frames 1 --render-scale "$scale" >/dev/null 2>&1
  [ $? -eq 2 ] || fail "--render-scale $scale: expected exit 2"
done
"$game" --headless --frames 1 --render-scale 0.5 >/dev/null 2>&1 || fail "--render-scale 0.5: expected to run"
for size in 100x100 axb 1280x x720 99999x720 1280x720x3 -5x10 1280*720; do
  "$game" --headless --frames 1 --window-size "$size" >/dev/null 2>"$work/err"
  [ $? -eq 2 ] || fail "--window-size $size: expected exit 2"
  grep -q 'give WxH in pixels' "$work/err" || fail "--window-size $size: the message says what to give"
done
# A phone-shaped window: the frame written is that size (PNG width and height
# are the big-endian words at bytes 16 and 20).
printf 'start\nscreenshot %s\n' "$work/phone.png" >"$work/phone.scn"
SDL_VIDEODRIVER=offscreen "$game" --window --window-size 2340x1080 --script "$work/phone.scn" --data-dir "$work/phone" \
  >/dev/null 2>&1 || fail "--window-size 2340x1080: expected to run"
[ "$(od -An -tu1 -j16 -N8 "$work/phone.png" | tr -s ' ')" = " 0 0 9 36 0 0 4 56" ] ||
  fail "--window-size 2340x1080: the screenshot is 2340 x 1080"
# Server settings: bad addresses on the command line and in the data
# folder's settings file are exit 2 with a message naming what to give.
for bad in "--web-server ftp://x" "--web-server javascript:alert(1)" "--ad-server file:///etc" \
  "--broker localhost" "--broker :1883" "--broker host:0" "--broker host:70000" "--broker a;b:1883"; do
  # shellcheck disable=SC2086
  "$game" --headless --frames 1 --data-dir "$work/settings-ok" $bad >/dev/null 2>"$work/err"
  [ $? -eq 2 ] || fail "$bad: expected exit 2"
  grep -q 'give' "$work/err" || fail "$bad: the message says what to give"
done
"$game" --headless --frames 1 --data-dir "$work/settings-ok" --web-server http://127.0.0.1:9 \
  --broker 127.0.0.1:9 --ad-server "" >/dev/null 2>&1 || fail "good server settings: expected to run"
mkdir -p "$work/settings"
for content in '[1]' '{"webServer": 5}' '{"broker": "nohost"}' '{"webserver": "http://x"}' '{"adServer": "ftp://x"}' '{'; do
  printf '%s' "$content" >"$work/settings/settings.json"
  "$game" --headless --frames 1 --data-dir "$work/settings" >/dev/null 2>"$work/err"
  [ $? -eq 2 ] || fail "settings.json '$content': expected exit 2"
  grep -q 'settings.json' "$work/err" || fail "settings.json '$content': the message names the file"
done
printf '{"webServer": "http://127.0.0.1:9", "broker": "127.0.0.1:9", "adServer": ""}' >"$work/settings/settings.json"
"$game" --headless --frames 1 --data-dir "$work/settings" >/dev/null 2>&1 || fail "a good settings.json: expected to run"
"$game" --no-such-flag >/dev/null 2>&1
[ $? -eq 2 ] || fail "unknown flag: expected exit 2"
"$game" --help >"$work/out" 2>&1
[ $? -eq 0 ] || fail "--help: expected exit 0"
grep -q -- '--script' "$work/out" || fail "--help lists --script"

# A broken command stops its script; the next script still runs; exit 1.
printf 'start\nexpect scene 0\nfly /Canvas\nexpect scene 1\n' >"$work/broken.scn"
printf 'start\nexpect scene 0\n' >"$work/good.scn"
"$game" --headless --script "$work/broken.scn" "$work/good.scn" >"$work/out" 2>&1
rc=$?
[ $rc -eq 1 ] || fail "broken script: exit $rc, expected 1"
grep -q 'broken.scn:3: broken command: unknown command "fly"' "$work/out" || { cat "$work/out"; fail "broken command message"; }
grep -qx '2 passed, 0 failed' "$work/out" || { cat "$work/out"; fail "summary line"; }

# Selectors that find nothing, unknown types and fields, an unclosed quote.
for line in 'click /Canvas/Nothing' 'expect field @NoSuchType NoSuchType.x 1' \
  'expect field @MainMenuManager MainMenuManager.nope 1' 'expect text /Canvas/Title "open'; do
  printf 'start\n%s\n' "$line" >"$work/case.scn"
  "$game" --headless --script "$work/case.scn" >"$work/out" 2>&1
  [ $? -eq 1 ] || fail "'$line': expected exit 1"
  grep -q 'broken' "$work/out" || { cat "$work/out"; fail "'$line': no broken-command message"; }
done

# A failed expectation names the line, what was expected and what was found.
printf 'start\nexpect scene 1\n' >"$work/fails.scn"
"$game" --headless --script "$work/fails.scn" >"$work/out" 2>&1
[ $? -eq 1 ] || fail "failed expectation: expected exit 1"
grep -q 'fails.scn:2: expectation failed: expect scene 1' "$work/out" || fail "failure line"
grep -q 'found:    0' "$work/out" || fail "found value"
grep -qx '0 passed, 1 failed' "$work/out" || fail "summary after failure"
echo "bad input checks passed"
