#!/usr/bin/env bash
# The browser's packed content (tools/web/content) plays as the shipped content does: the
# same screens, trees and pictures from the same script, headless.
#   content_test.sh GAME SOURCE_ROOT WORK_DIR
set -eu
game=$1; root=$2; work=$3/web-content-check
rm -rf "$work"
mkdir -p "$work/pack" "$work/shipped" "$work/packed"
"$root/tools/web/content" "$root/content" "$work/pack/content"
# What the page fetches or makes otherwise, the headless game reads from files.
cp -r "$root/content/audio" "$work/pack/content/"
cp "$root/content/fonts/"*.ttf "$work/pack/content/fonts/"
for side in shipped packed; do
  content="$root/content"
  [ "$side" = packed ] && content="$work/pack/content"
  (cd "$work/$side" && "$game" --headless --seed 3 --data-dir "$work/$side/data" --content "$content" \
      --script "$root/tools/web/content_walk.txt" > out.txt 2>&1) || { cat "$work/$side/out.txt"; exit 1; }
  # Paths differ; nothing else may.
  sed -e "s|$work/[a-z]*/data|DATA|g" -e "s|$content|CONTENT|g" "$work/$side/out.txt" > "$work/$side/read.txt"
done
diff "$work/shipped/read.txt" "$work/packed/read.txt"
for picture in main_menu.png levels.png level_target.png; do
  cmp "$work/shipped/$picture" "$work/packed/$picture"
done
shipped=$(find "$root/content/scene" -name '*.json' -exec cat {} + | wc -c)
packed=$(find "$work/pack/content/scene" -name '*.json' -exec cat {} + | wc -c)
echo "scene files: $shipped bytes shipped, $packed packed"
[ "$packed" -lt "$shipped" ]
