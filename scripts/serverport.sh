#!/usr/bin/env bash
# Tells what holds the connection server's TCP port before the run command starts a server.
#   scripts/serverport.sh PORT SERVER
# SERVER is the server program the run command would start; a program of the same name that
# already listens on PORT is taken for a server of ours.
# Exit status: 0 the port is free; 3 a server of ours listens on it (say so and use it);
# 1 another program holds it (say which one and stop).
set -euo pipefail
port=${1:?port}
server=${2:?server program}
ours=$(basename "$server")

# The socket inodes listening on the port, IPv4 and IPv6 (state 0A is LISTEN).
hexport=$(printf '%04X' "$port")
inodes=$(awk -v p=":$hexport" 'FNR > 1 && $4 == "0A" && substr($2, length($2) - 4) == p { print $10 }' \
  /proc/net/tcp /proc/net/tcp6 2>/dev/null | sort -u)
if [ -z "$inodes" ]; then
  # Nothing listens here that this machine's tables show; a connection attempt is the last word.
  if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
    echo "Port $port is held by a program this account cannot see. Stop it, then run again."
    exit 1
  fi
  exit 0
fi

# The process that has one of those sockets open.
match=()
for inode in $inodes; do
  [ ${#match[@]} -eq 0 ] || match+=(-o)
  match+=(-lname "socket:\\[$inode\\]")
done
fd=$(find /proc/[0-9]*/fd -mindepth 1 -maxdepth 1 \( "${match[@]}" \) -print -quit 2>/dev/null || true)
holder=${fd#/proc/}
holder=${holder%%/*}

if [ -z "$holder" ]; then
  echo "Port $port is held by a program of another account. Stop it, then run again."
  exit 1
fi
exe=$(readlink "/proc/$holder/exe" 2>/dev/null || true)
name=$(basename "${exe:-$(cat "/proc/$holder/comm" 2>/dev/null || echo unknown)}")
if [ "$name" = "$ours" ]; then
  echo "$ours is already running (process $holder, $exe) and serves port $port; it is used as it is."
  exit 3
fi
echo "Port $port is held by $name (process $holder${exe:+, $exe}), not by $ours."
echo "The client would talk to that program. Stop it or free the port, then run again."
exit 1
