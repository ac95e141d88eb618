#!/usr/bin/env bash
# The autoplayer wins LEVELS from a fresh save, and the save holds the progress it made:
# each KEY its VALUE, and stars in every slot the levels fill and in no other.
#   autoplay_saved.sh GAME WORK_DIR LEVELS STAR_SLOTS KEY VALUE [KEY VALUE]...
# STAR_SLOTS is FIRST-LAST: a won level's stars go to the slot one above its index.
set -u
game=$1; data=$2/autoplay-saved; levels=$3; slots=$4; shift 4
[ $# -ge 2 ] && [ $(($# % 2)) -eq 0 ] || { echo "autoplay_saved.sh: keys and values go in pairs"; exit 2; }
first=${slots%-*}; last=${slots#*-}
rm -rf "$data"
"$game" --headless --seed 7 --data-dir "$data" --autoplay "$levels" --speed fast 2>/dev/null || { echo "a level of $levels was lost"; exit 1; }
saved() { sqlite3 "$data/save.db" "SELECT value FROM kv WHERE key = '$1';"; }
while [ $# -ge 2 ]; do
    got=$(saved "$1")
    [ "$got" = "$2" ] || { echo "$1 is $got, not $2"; exit 1; }
    echo "saved $1 $got"
    shift 2
done
# LevelStars: base64 of a type byte and then one little-endian 32-bit count per slot.
stars=($(saved LevelStars | base64 -d | od -An -v -t d4 --endian=little -j 1 -w4))
[ ${#stars[@]} -gt "$last" ] || { echo "LevelStars has ${#stars[@]} slots, fewer than $((last + 1))"; exit 1; }
for i in "${!stars[@]}"; do
    n=${stars[$i]}
    if [ "$i" -ge "$first" ] && [ "$i" -le "$last" ]; then
        [ "$n" -ge 1 ] && [ "$n" -le 3 ] || { echo "star slot $i holds $n, not 1 to 3"; exit 1; }
    else
        [ "$n" -eq 0 ] || { echo "star slot $i holds $n, though no level fills it"; exit 1; }
    fi
done
echo "saved stars in slots $first-$last: ${stars[*]:$first:$((last - first + 1))}"
