#!/usr/bin/env bash
# Plays the first cash-machine level from a fresh install, reads the saved level number
# from the save file, then starts the game again on the same save and looks at the level
# map and the coins.
#   atm_level.sh GAME SCRIPTS_DIR WORK_DIR
set -eu
game=$1; scripts=$2; work=$3
data="$work/atm-level"
rm -rf "$data"
mkdir -p "$data"
cd "$work"
"$game" --headless --seed 7 --data-dir "$data" --script "$scripts/atm_level.txt"
level=$(sqlite3 "$data/save.db" "SELECT value FROM kv WHERE key = 'LevelNumber';")
if [ "$level" != "1" ]; then
  echo "atm_level.sh: the saved LevelNumber is \"$level\", not 1" >&2
  exit 1
fi
"$game" --headless --seed 7 --data-dir "$data" --script "$scripts/atm_saved.txt"
