#!/usr/bin/env bash
# Starts the local PostgreSQL cluster for the tests and makes sure the test role exists.
# Prints the libpq environment (PGHOST, PGPORT, PGUSER, PGPASSWORD) for the tests to use:
#   eval "$(scripts/pg.sh)"
set -euo pipefail
SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO="sudo"
# Runs a command as the postgres system user.
as_postgres() { if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else sudo -u postgres "$@"; fi; }
ver=$(ls /usr/lib/postgresql | sort -n | tail -1)
if ! pg_lsclusters -h 2>/dev/null | grep -q .; then
  $SUDO pg_createcluster "$ver" main >/dev/null
fi
read -r cver cname cport cstatus _ < <(pg_lsclusters -h | head -1)
if [ "$cstatus" != "online" ]; then
  $SUDO pg_ctlcluster "$cver" "$cname" start >&2
fi
user=${ORVO_PG_TEST_USER:-orvo_test}
pass=${ORVO_PG_TEST_PASSWORD:-orvo_test}
for i in $(seq 1 50); do
  as_postgres psql -p "$cport" -qAtc "select 1" >/dev/null 2>&1 && break
  sleep 0.2
done
as_postgres psql -p "$cport" -qAt -v ON_ERROR_STOP=1 >/dev/null <<SQL
DO \$\$BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = '$user') THEN
    CREATE ROLE $user LOGIN CREATEDB PASSWORD '$pass';
  END IF;
END\$\$;
-- orvo-createdb makes the reading login, which takes a superuser, as at an installation.
ALTER ROLE $user SUPERUSER;
SQL
echo "export PGHOST=127.0.0.1 PGPORT=$cport PGUSER=$user PGPASSWORD=$pass"
