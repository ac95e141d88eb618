#!/usr/bin/env bash
# Makes the Debian package of BUILD, checks what it holds and says it needs, unpacks it
# into a folder and plays the first cash-machine level from there.
#   deb_unpacked.sh SOURCE BUILD SCRIPTS_DIR WORK_DIR
set -eu
src=$1; build=$2; scripts=$3; work=$4
rm -rf "$work"
mkdir -p "$work"
deb=$(TR_LINTIAN=0 TR_DEB_COMPRESS=none "$src/tools/package/package" deb "$build" "$work/out")
fail() { echo "deb_unpacked.sh: $*" >&2; exit 1; }
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libsdl2-2.0-0 libsdl2-ttf-2.0-0 libsdl2-image-2.0-0 libsqlite3-0; do
  case ", $depends," in *", $lib "*|*", $lib,"*) ;; *) fail "Depends lacks $lib: $depends" ;; esac
done
listing=$(dpkg-deb -c "$deb" | awk '{print $6}')
for f in ./usr/games/teller-rush ./usr/share/games/teller-rush/scene/main.json \
         ./usr/share/applications/org.tellerrush.TellerRush.desktop \
         ./usr/share/metainfo/org.tellerrush.TellerRush.metainfo.xml \
         ./usr/share/icons/hicolor/48x48/apps/teller-rush.png ./usr/share/icons/hicolor/scalable/apps/teller-rush.svg \
         ./usr/share/man/man6/teller-rush.6.gz ./usr/share/doc/teller-rush/copyright \
         ./usr/share/games/teller-rush/fonts/LICENSE-Quicksand.txt; do
  grep -qxF "$f" <<< "$listing" || fail "the package lacks $f"
done
dpkg-deb -x "$deb" "$work/root"
. "$(dirname "$0")/play_from.sh"
play_from "$work/root/usr/games/teller-rush" "$scripts" "$work"
