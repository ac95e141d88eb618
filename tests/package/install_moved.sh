#!/usr/bin/env bash
# Installs BUILD under a temporary root, moves the installed tree elsewhere and plays the
# first cash-machine level from there, from a folder with no content of its own. Then
# the game must find nothing once the moved tree's scene is gone (it read no other copy),
# the save holds the game's version, and a save from a newer version is left as it was.
#   install_moved.sh BUILD SCRIPTS_DIR WORK_DIR
set -eu
build=$1; scripts=$2; work=$3
rm -rf "$work"
mkdir -p "$work/stage" "$work/elsewhere" "$work/cwd"
DESTDIR="$work/stage" cmake --install "$build" --prefix /opt/teller-rush >/dev/null
mv "$work/stage/opt/teller-rush" "$work/elsewhere/game"
rm -rf "$work/stage"
game="$work/elsewhere/game/games/teller-rush"
. "$(dirname "$0")/play_from.sh"
play_from "$game" "$scripts" "$work"
content="$work/elsewhere/game/share/games/teller-rush"
[ -f "$content/fonts/LICENSE-Quicksand.txt" ] || { echo "install_moved.sh: the font's licence is not installed" >&2; exit 1; }
