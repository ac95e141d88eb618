#!/usr/bin/env bash
# The autoplayer wins the levels that play to their end, each run from a fresh save,
# and the save holds the progress it made.
#   autoplay_saved.sh GAME WORK_DIR LEVELS KEY VALUE [LEVELS KEY VALUE]...
set -u
game=$1; data=$2/autoplay-saved; shift 2
while [ $# -ge 3 ]; do
    levels=$1; key=$2; want=$3; shift 3
    rm -rf "$data"
    "$game" --headless --seed 7 --data-dir "$data" --autoplay "$levels" --speed fast 2>/dev/null || { echo "a level of $levels was lost"; exit 1; }
    got=$(sqlite3 "$data/save.db" "SELECT value FROM kv WHERE key = '$key';")
    [ "$got" = "$want" ] || { echo "$key is $got, not $want"; exit 1; }
    echo "saved $key $got"
done
[ $# -eq 0 ] || { echo "autoplay_saved.sh: levels, key and value go in threes"; exit 2; }
