#!/usr/bin/env bash
# Two copies of the game on one data folder: the first holds it while it runs; the
# second says so in one line, plays, and saves nothing; a kill of the first lets go.
#   two_copies.sh TELLER_RUSH SCRIPTS_DIR WORK_DIR
set -u
game=$1 scripts=$2 work=$3/two_copies
rm -rf "$work"; mkdir -p "$work"; cd "$work" || exit 1
data=$work/data
fail() { echo "FAIL: $*"; for f in "$work"/*.log; do echo "---- $f"; cat "$f"; done; kill -9 "$first" 2>/dev/null; exit 1; }

# The first copy runs far longer than the test: it is killed below.
"$game" --headless --seed 7 --data-dir "$data" --frames 100000000 >"$work/first.log" 2>&1 &
first=$!
for _ in $(seq 100); do grep -q "Progress is saved in" "$work/first.log" && break; sleep 0.1; done
grep -q "Progress is saved in" "$work/first.log" || fail "the first copy did not open its save"

# The second accepts consent on the main menu: what it plays is not saved.
"$game" --headless --seed 7 --data-dir "$data" --script "$scripts/main_menu.txt" >"$work/second.log" 2>&1 \
  || fail "the second copy did not play"
[ "$(grep -c "open in another window" "$work/second.log")" -eq 1 ] || fail "the second copy did not say it once"
grep -q "Progress is saved in" "$work/second.log" && fail "the second copy took the save"

kill -9 "$first"; wait "$first" 2>/dev/null
[ -z "$(sqlite3 "$data/save.db" "SELECT value FROM kv WHERE key = 'ConsentValue'")" ] \
  || fail "the second copy's answer reached the save"

# A crash lets go of the folder: the next start takes the save.
"$game" --headless --seed 7 --data-dir "$data" --frames 2 >"$work/third.log" 2>&1 || fail "the third copy did not start"
grep -q "Progress is saved in" "$work/third.log" || fail "the folder was still held after the first copy died"
exit 0
