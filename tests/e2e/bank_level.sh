#!/usr/bin/env bash
# Plays the first bank level on a save that holds 200 coins, then starts the game again
# on the same save and reads the coins and candies back from the level target.
#   bank_level.sh GAME SCRIPTS_DIR WORK_DIR
set -eu
game=$1; scripts=$2; work=$3
data="$work/bank-level"
rm -rf "$data"
mkdir -p "$data"
# A first start writes the defaults; the coins are then set as a player who saved up would have them.
"$game" --headless --data-dir "$data" --frames 2 >/dev/null
sqlite3 "$data/save.db" "UPDATE kv SET value = 200 WHERE key = 'Cash';"
cd "$work"
"$game" --headless --seed 7 --data-dir "$data" --script "$scripts/bank_level.txt"
"$game" --headless --seed 7 --data-dir "$data" --script "$scripts/bank_saved.txt"
