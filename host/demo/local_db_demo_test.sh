#!/usr/bin/env bash
# The larger demo as `scripts/local-db demo --size N` makes it, on a cluster
# of its own made with this build's tools: its objects go into a database of
# their own, which its project names; the user's database keeps the small
# demo alone, also after a second run, which makes the larger one anew.
#
#   local_db_demo_test.sh BUILD_DIR
set -euo pipefail
BUILD=$(cd "$1" && pwd)
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
WORK=$(mktemp -d "${TMPDIR:-/tmp}/tavex-local-db-demo.XXXXXX")
# The cluster's own account (postgres, when root runs this) makes its folder inside.
chmod 755 "$WORK"
export TAVEX_LOCAL_DB_DIR=$WORK/pg TAVEX_LOCAL_DB_PORT=5432 TAVEX_LOCAL_DB_NAME=tavex \
  TAVEX_LOCAL_DB_TOOLS=$BUILD TAVEX_LOCAL_DB_DEMO_DIR=$WORK/demo
cleanup() {
  bash "$ROOT/scripts/pg-cluster" destroy "$WORK/pg" >/dev/null 2>&1 || true
  rm -rf "$WORK"
}
trap cleanup EXIT
# The socket folder is the server's own: only its superuser's session asks.
count() {
  # The cluster's superuser takes the password its set-up wrote.
  PGPASSFILE="$WORK/pg/admin.pgpass" PGCLIENTENCODING=UTF8 psql -h "$WORK/pg" -p 5432 -U postgres -d "$1" -tAc "$2"
}
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

for run in 1 2; do
  bash "$ROOT/scripts/local-db" demo --size 300 >"$WORK/run$run.log" 2>&1 || { cat "$WORK/run$run.log"; fail "local-db demo --size 300 (run $run)"; }
  large=$(count tavex_demo_300 "SELECT count(*) FROM Объект WHERE GUID LIKE '{D3E5%' OR GUID LIKE '{D3E6%'")
  [ "$large" -ge 290 ] || fail "run $run: the larger demo's database holds $large of its objects"
  mixed=$(count tavex "SELECT count(*) FROM Объект WHERE GUID LIKE '{D3E5%' OR GUID LIKE '{D3E6%'")
  [ "$mixed" -eq 0 ] || fail "run $run: the user's database got $mixed objects of the larger demo"
  small=$(count tavex "SELECT count(*) FROM Объект WHERE GUID LIKE '{D3E4%'")
  [ "$small" -gt 20 ] || fail "run $run: the user's database lost its small demo ($small objects)"
  [ "$(count tavex_demo_300 "SELECT count(*) FROM Объект WHERE GUID LIKE '{D3E4%'")" -eq 0 ] ||
    fail "run $run: the larger demo's database got the small demo"
  if [ "$run" = 2 ] && [ "$large" -ne "$first" ]; then fail "a second run made $large objects after $first"; fi
  first=$large
  grep -q "tavex_demo_300" "$WORK/run$run.log" || fail "run $run: the script does not name the database it filled"
done

project=$WORK/demo/demo-large.json
[ -f "$project" ] || fail "no project $project"
python3 - "$project" <<'PY' || fail "the project does not point at the larger demo's database"
import json, sys
project = json.load(open(sys.argv[1]))
values = {p["name"]: p["value"] for p in project["properties"]}
assert values["OVPower_DBName"] == "tavex_demo_300", values["OVPower_DBName"]
assert "Location=tavex;" not in open(sys.argv[1]).read()
PY
echo "local-db demo: the larger demo in tavex_demo_300 ($first objects), the user's database untouched"
