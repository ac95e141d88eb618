#!/usr/bin/env bash
# The first bank level at the counter, through the real input:
#   counter_level.sh GAME SCRIPTS_DIR WORK_DIR
# (a) from a fresh save to level complete, then the saved level, coins and stars read
#     back from the store and from the level map in a second run;
# (b) a customer left to time out, a candy, served, level complete;
# (c) a time-out on a save with no power-ups, level failed, restart, the hall again.
set -eu
game=$1; scripts=$2; work=$3
mkdir -p "$work"
cd "$work"

data="$work/counter-level"
rm -rf "$data"
"$game" --headless --seed 7 --data-dir "$data" --script "$scripts/counter_level.txt"
[ "$(sqlite3 "$data/save.db" "SELECT value FROM kv WHERE key = 'LevelNumberTwo';")" = 21 ] || { echo "LevelNumberTwo is not 21"; exit 1; }
[ "$(sqlite3 "$data/save.db" "SELECT value FROM kv WHERE key = 'Cash';")" = 110 ] || { echo "Cash is not 50 + 60"; exit 1; }
"$game" --headless --seed 7 --data-dir "$data" --script "$scripts/counter_saved.txt" > counter_saved.out
grep -q "Star2: Image ui/star_gold" counter_saved.out || { echo "the level map shows no third star"; exit 1; }

data="$work/counter-save-me"
rm -rf "$data"
"$game" --headless --seed 7 --data-dir "$data" --script "$scripts/counter_save_me.txt"

data="$work/counter-failed"
rm -rf "$data"
"$game" --headless --data-dir "$data" --frames 2 >/dev/null
sqlite3 "$data/save.db" "UPDATE kv SET value = 0 WHERE key IN ('Candies', 'Lollipop');"
"$game" --headless --seed 7 --data-dir "$data" --script "$scripts/counter_failed.txt"
