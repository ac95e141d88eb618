#!/usr/bin/env bash
# The autoplayer plays the first bank level on a fresh save through the pointer and the
# keys, recording itself; the recording replayed on another fresh save ends alike.
#   autoplay_replay.sh GAME WORK_DIR
set -u
game=$1; work=$2/autoplay-replay
rm -rf "$work"
mkdir -p "$work"
"$game" --headless --seed 5 --data-dir "$work/played" --autoplay 20 --speed fast --record "$work/session.txt" --dump "$work/played.txt"
grep -q '^pointer down ' "$work/session.txt" || { echo "the autoplayer did not use the pointer"; exit 1; }
"$game" --headless --data-dir "$work/replayed" --script "$work/session.txt" --dump "$work/replayed.txt" || exit 1
diff -u "$work/played.txt" "$work/replayed.txt" || exit 1
echo "the replay ended as the autoplayer did: $(head -1 "$work/played.txt")"
