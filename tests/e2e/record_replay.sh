#!/usr/bin/env bash
# Plays a script with --record on a fresh save, replays the recording on another fresh
# save, and compares the state both runs end in, frame count included.
#   record_replay.sh GAME SCRIPT WORK_DIR
set -eu
game=$1; script=$2; work=$3/record-replay
rm -rf "$work"
mkdir -p "$work"
"$game" --headless --seed 7 --data-dir "$work/played" --script "$script" --record "$work/session.txt" --dump "$work/played.txt"
grep -q '^seed 7$' "$work/session.txt"
grep -q '^pointer down ' "$work/session.txt"
grep -q '^press Enter$' "$work/session.txt"
# No --seed: the recording brings its own.
"$game" --headless --data-dir "$work/replayed" --script "$work/session.txt" --dump "$work/replayed.txt"
diff -u "$work/played.txt" "$work/replayed.txt"
echo "the replay ended as the session did: $(head -1 "$work/played.txt")"
