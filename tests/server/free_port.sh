#!/usr/bin/env bash
# heavyhaul-server from the outside: --port 0 picks a free loopback port and
# names it on its first line, it serves an ad and its creative, refuses bad
# input with a 4xx, and stops cleanly on SIGTERM.
#   free_port.sh HEAVYHAUL_SERVER
set -euo pipefail
server=$1
work=$(mktemp -d)
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Bad options: exit 2 with a message saying what to give.
for bad in "--broker nohost" "--broker host:0" "--notification-delay -1" "--max-pending 0" "--port 70000"; do
  # shellcheck disable=SC2086
  rc=0
  "$server" $bad >/dev/null 2>"$work/err" || rc=$?
  [ $rc -eq 2 ] || fail "$bad: exit $rc, expected 2"
  [ -s "$work/err" ] || fail "$bad: no message"
done

"$server" --port 0 >"$work/out" 2>"$work/err" &
pid=$!
for _ in $(seq 100); do
  grep -q "listening on" "$work/out" 2>/dev/null && break
  sleep 0.05
done
line=$(head -n 1 "$work/out")
[[ $line =~ ^heavyhaul-server\ listening\ on\ http://127\.0\.0\.1:([0-9]+)$ ]] || fail "first line: '$line'"
port=${BASH_REMATCH[1]}
[ "$port" -gt 0 ] || fail "port $port"

# One HTTP/1.0 request over bash's own TCP; the whole answer lands in a file.
request() {
  exec 3<>"/dev/tcp/127.0.0.1/$port"
  printf '%s %s HTTP/1.0\r\nHost: 127.0.0.1\r\nContent-Length: 0\r\n\r\n' "$1" "$2" >&3
  cat <&3 >"$work/answer"
  exec 3<&-
}
status() {
  request "$1" "$2"
  head -n 1 "$work/answer" | cut -d ' ' -f 2
}

request GET "/ads/banner?unit=test-banner"
grep -q '"unit":"test-banner"' "$work/answer" || fail "ad answer: $(cat "$work/answer")"
[ "$(status GET /creatives/banner.png)" = 200 ] || fail "creative"
[ "$(status GET "/ads/banner?unit=nobody")" = 404 ] || fail "unknown unit"
[ "$(status GET /ads/banner)" = 400 ] || fail "no unit"
[ "$(status POST "/ads/banner?unit=test-banner")" = 405 ] || fail "POST"

kill -TERM "$pid"
wait "$pid" || fail "exit status $? after SIGTERM"
pid=
echo "ok"
