#!/usr/bin/env bash
# The game against the real broker and heavyhaul-server on free loopback
# ports, both started here and stopped at the end.
#   round_trip.sh HEAVYHAUL HEAVYHAUL_SERVER REPOSITORY
set -uo pipefail
game=$1 server=$2 root=$3
work=$(mktemp -d)
# shellcheck source=scripts/online_services.sh
source "$root/scripts/online_services.sh"
trap 'stop_online_services; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

start_online_services "$server" "$work/services" --notification-delay 1 || fail "the services did not start"
"$game" --headless --web-server "$online_web_server" --broker "$online_broker" \
  --script "$root/tests/online/round_trip.scn" >"$work/out" 2>&1 || { cat "$work/out"; fail "round trip"; }

# The gameplay scene's advertising from a fresh store, its ads from the server.
"$game" --headless --ad-server "$online_web_server" --broker "$online_broker" \
  --script "$root/tests/scenarios/ads_in_gameplay.scn" >"$work/out" 2>&1 || { cat "$work/out"; fail "ads from the server"; }

closed=$(free_loopback_port)
"$game" --headless --web-server "http://127.0.0.1:$closed" --broker "$online_broker" \
  --script "$root/tests/online/unreachable.scn" >"$work/out" 2>&1 || { cat "$work/out"; fail "unreachable server"; }
echo "online round trip passed"
