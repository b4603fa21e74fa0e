# shellcheck shell=bash
# Sourced by scripts/play --online and the online tests: starts Debian's
# mosquitto (scripts/mosquitto.conf, loopback only) and heavyhaul-server on
# free loopback ports, and stops both. After start_online_services:
#   $online_web_server (http://127.0.0.1:PORT) and $online_broker (127.0.0.1:PORT).
# Usage: start_online_services SERVER_EXECUTABLE FOLDER [SERVER OPTIONS...]
#        stop_online_services

online_broker_pid=
online_server_pid=

# A loopback port nothing listens on at the moment of asking.
free_loopback_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1]); s.close()'
}

start_online_services() {
  local server=$1 folder=$2
  shift 2
  local mosquitto
  mosquitto=$(command -v mosquitto || true)
  for candidate in /usr/sbin/mosquitto /usr/local/sbin/mosquitto; do
    [ -z "$mosquitto" ] && [ -x "$candidate" ] && mosquitto=$candidate
  done
  [ -n "$mosquitto" ] || { echo "online: mosquitto is not installed (scripts/setup installs it)" >&2; return 1; }
  local root port
  root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  mkdir -p "$folder"
  port=$(free_loopback_port)
  sed -e "s|PORT|$port|" "$root/scripts/mosquitto.conf" >"$folder/mosquitto.conf"
  "$mosquitto" -c "$folder/mosquitto.conf" 2>"$folder/mosquitto.log" &
  online_broker_pid=$!
  online_broker=127.0.0.1:$port
  for _ in $(seq 200); do
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break
    sleep 0.05
  done
  "$server" --port 0 --broker "$online_broker" "$@" >"$folder/server.out" 2>"$folder/server.err" &
  online_server_pid=$!
  for _ in $(seq 200); do
    grep -q "listening on" "$folder/server.out" 2>/dev/null && break
    sleep 0.05
  done
  online_web_server=$(sed -n 's/^heavyhaul-server listening on //p' "$folder/server.out" | head -n 1)
  [ -n "$online_web_server" ] || { echo "online: heavyhaul-server did not start: $(cat "$folder/server.err")" >&2; return 1; }
}

stop_online_services() {
  if [ -n "$online_server_pid" ]; then
    kill "$online_server_pid" 2>/dev/null || true
    wait "$online_server_pid" 2>/dev/null || true
    online_server_pid=
  fi
  if [ -n "$online_broker_pid" ]; then
    kill "$online_broker_pid" 2>/dev/null || true
    wait "$online_broker_pid" 2>/dev/null || true
    online_broker_pid=
  fi
}
