#!/usr/bin/env bash
# Installs what is missing, builds ORVO, creates the embedded (SQLite) database when it is absent,
# then starts the connection server ORVOServer and the client ORVO against it.
#
# The first run asks for the password of the administrator (account "admin"); set
# ORVO_ADMIN_PASSWORD to give it without a prompt. ORVO_DATA_DIR chooses where the database lives.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
build=${ORVO_BUILD_DIR:-build/release}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVO_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j"${ORVO_JOBS:-$(nproc)}"
bin=$build/bin

data=${ORVO_DATA_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/ORVO}
db=$data/ORVO.sqlite
if [ ! -f "$db" ]; then
  mkdir -p "$data"
  echo "Creating the embedded database $db"
  if [ -n "${ORVO_ADMIN_PASSWORD:-}" ]; then
    "$bin/orvo-createdb" --engine sqlite --file "$db" --admin-password-env ORVO_ADMIN_PASSWORD
  else
    echo "Choose the password of the administrator (account admin)."
    "$bin/orvo-createdb" --engine sqlite --file "$db"
  fi
fi

# The server's port (the protocol's fixed port). A server of ours already listening there is used
# as it is (one per machine); any other program holding it stops the run, since the client would
# talk to that program.
port=7510
held=0
scripts/serverport.sh "$port" "$bin/ORVOServer" || held=$?
case $held in
  0)
    # The server serves that database from now on, and starts.
    "$bin/ORVOServer" --use-sqlite "$db"
    "$bin/ORVOServer" &
    server=$!
    for _ in $(seq 1 50); do
      (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break
      kill -0 "$server" 2>/dev/null || break
      sleep 0.2
    done
    held=0
    scripts/serverport.sh "$port" "$bin/ORVOServer" >/dev/null || held=$?
    if [ "$held" -ne 3 ]; then
      echo "ORVOServer did not start listening on port $port." >&2
      exit 1
    fi
    ;;
  3) ;;
  *) exit 1 ;;
esac
exec "$bin/ORVO"
