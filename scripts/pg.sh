#!/usr/bin/env bash
# The tests' own PostgreSQL server: a throw-away cluster in the test build folder
# (${ORVO_TEST_BUILD_DIR:-build/test}/postgres), listening on 127.0.0.1 on a port of its own, with
# settings for data nobody keeps (no fsync, no synchronous commit, no full-page writes). No cluster
# of the machine is used or changed. The first call makes the cluster; later calls start it when it
# is down and reuse it. Prints the environment the tests read (PGHOST, PGPORT, PGUSER, PGPASSWORD,
# and ORVO_TEST_TEMPLATES, the folder of this run's template databases):
#   eval "$(scripts/pg.sh)"
# `scripts/pg.sh stop` stops the server.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVO_TEST_BUILD_DIR:-build/test}
case $build in /*) ;; *) build=$root/$build ;; esac
home=$build/postgres
user=${ORVO_PG_TEST_USER:-orvo_test}
pass=${ORVO_PG_TEST_PASSWORD:-orvo_test}

bin=
for v in $(ls /usr/lib/postgresql 2>/dev/null | sort -rn); do
  if [ -x "/usr/lib/postgresql/$v/bin/initdb" ]; then bin=/usr/lib/postgresql/$v/bin; version=$v; break; fi
done
[ -n "$bin" ] || { echo "No PostgreSQL server programs under /usr/lib/postgresql." >&2; exit 1; }

# PostgreSQL refuses to run as root: then the cluster's programs run as the postgres system user.
as_server() { if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi; }

mkdir -p "$home"
data=$home/data
# A build folder the postgres user cannot reach (a home folder closed to others) keeps its cluster
# in the temporary folder instead, under a name of this build folder's own.
if [ "$(id -u)" -eq 0 ] && ! runuser -u postgres -- test -x "$home"; then
  data=${TMPDIR:-/tmp}/orvo-test-postgres-$(printf %s "$home" | cksum | cut -d' ' -f1)
fi

stop() {
  if [ -f "$data/postmaster.pid" ]; then
    as_server "$bin/pg_ctl" -D "$data" -m fast -w stop >/dev/null 2>&1 || true
  fi
}
if [ "${1:-}" = stop ]; then
  stop
  exit 0
fi

# A cluster an older server made is made again.
if [ ! -f "$data/PG_VERSION" ] || [ "$(cat "$data/PG_VERSION")" != "$version" ]; then
  stop
  rm -rf "$data"
  mkdir -p "$data"
  pwfile=$home/pwfile
  printf '%s\n' "$pass" >"$pwfile"
  if [ "$(id -u)" -eq 0 ]; then
    chown postgres: "$data" "$pwfile"
  fi
  chmod 700 "$data"
  as_server "$bin/initdb" -D "$data" -U "$user" -E UTF8 --locale=C.UTF-8 --no-sync --auth-local=trust \
    --auth-host=scram-sha-256 --pwfile="$pwfile" >"$home/initdb.log" 2>&1 ||
    { cat "$home/initdb.log" >&2; exit 1; }
  rm -f "$pwfile"
fi

port_file=$home/port
running=0
if [ -f "$data/postmaster.pid" ] && as_server "$bin/pg_ctl" -D "$data" status >/dev/null 2>&1; then
  running=1
fi
if [ "$running" -eq 0 ]; then
  # A port nobody listens on, tried from one that this build folder names, so that it mostly
  # stays the same from run to run.
  port=$((20000 + $(printf %s "$home" | cksum | cut -d' ' -f1) % 20000))
  started=0
  for _ in $(seq 1 20); do
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
      if as_server "$bin/pg_ctl" -D "$data" -l "$data/server.log" -w -t 60 start -o \
        "-p $port -c listen_addresses=127.0.0.1 -c unix_socket_directories='' -c fsync=off \
         -c synchronous_commit=off -c full_page_writes=off -c max_connections=300" >/dev/null 2>&1; then
        started=1
        break
      fi
    fi
    port=$((port + 1))
  done
  if [ "$started" -eq 0 ]; then
    echo "The tests' PostgreSQL server did not start (see $data/server.log)." >&2
    exit 1
  fi
  echo "$port" >"$port_file"
fi
port=$(cat "$port_file")

# This run's folder of templates, named by the run. What earlier runs left goes: their folders after
# a day, the template databases whose folder is gone, and the databases of test processes that have
# ended; a run still going keeps all of its own.
run=$(date +%s)$$
mkdir -p "$home/templates"
find "$home/templates" -mindepth 1 -maxdepth 1 -mmin +1440 -exec rm -rf {} +
templates=$home/templates/$run
mkdir -p "$templates"
psql_() { PGPASSWORD=$pass psql -h 127.0.0.1 -p "$port" -U "$user" -d postgres -qAt "$@"; }
for _ in $(seq 1 50); do
  psql_ -c "select 1" >/dev/null 2>&1 && break
  sleep 0.2
done
psql_ -c "SELECT datname FROM pg_database WHERE datname LIKE 'orvo\_template\_%' OR datname LIKE 'orvo\_test\_%'" |
  while read -r name; do
    case $name in
      orvo_template_making_* | orvo_test_*)
        pid=${name#orvo_template_making_}
        pid=${pid#orvo_test_}
        pid=${pid%%_*}
        kill -0 "$pid" 2>/dev/null && continue
        ;;
      orvo_template_*)
        [ -d "$home/templates/${name#orvo_template_}" ] && continue
        ;;
    esac
    psql_ -c "DROP DATABASE IF EXISTS \"$name\"" >/dev/null 2>&1 || true
  done

echo "export PGHOST=127.0.0.1 PGPORT=$port PGUSER=$user PGPASSWORD=$pass ORVO_TEST_TEMPLATES=$templates"
