#!/usr/bin/env bash
# The level map's pages on a save at bank level 31:
#   level_map_pages.sh GAME SCRIPTS_DIR WORK_DIR
set -eu
game=$1; scripts=$2; work=$3
mkdir -p "$work"
cd "$work"
data="$work/level-map-pages"
rm -rf "$data"
"$game" --headless --data-dir "$data" --frames 2 >/dev/null
sqlite3 "$data/save.db" "UPDATE kv SET value = 30 WHERE key = 'LevelNumberTwo';"
"$game" --headless --seed 7 --data-dir "$data" --script "$scripts/level_map_pages.txt"
