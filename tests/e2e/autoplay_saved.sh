#!/usr/bin/env bash
# The autoplayer wins the levels that play to their end from a fresh save, and the save
# holds the progress it made.
#   autoplay_saved.sh GAME WORK_DIR LEVELS LEVEL_NUMBER_TWO
set -u
game=$1; data=$2/autoplay-saved; levels=$3; want=$4
rm -rf "$data"
"$game" --headless --seed 7 --data-dir "$data" --autoplay "$levels" --speed fast 2>/dev/null || { echo "a level was lost"; exit 1; }
got=$(sqlite3 "$data/save.db" "SELECT value FROM kv WHERE key = 'LevelNumberTwo';")
[ "$got" = "$want" ] || { echo "LevelNumberTwo is $got, not $want"; exit 1; }
echo "saved LevelNumberTwo $got"
