#!/usr/bin/env bash
# The generated-files check must fail on a hand edit planted in a copy of the generated
# files, naming the file and its script; the untouched copy must pass, so each failure
# is the plant's.
#   planted.sh SOURCE_ROOT
set -uo pipefail
src=$1
check="$src/tools/generated/check.py"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0

fresh() {
  rm -rf "$work/tree"
  mkdir -p "$work/tree/tests/e2e"
  cp -r "$src/content" "$work/tree/content"
  cp -r "$src/tests/e2e/scenes" "$work/tree/tests/e2e/scenes"
}

fresh
if ! out=$(python3 "$check" "$src" "$work/tree"); then
  echo "the untouched copy fails the check:"; echo "$out"; exit 1
fi

# what is done to the copy | what the report must say
while IFS='|' read -r edit expected; do
  [ -z "$edit" ] && continue
  fresh
  (cd "$work/tree" && eval "$edit")
  out=$(python3 "$check" "$src" "$work/tree")
  rc=$?
  if [ $rc -ne 1 ] || ! grep -qF -- "$expected" <<<"$out"; then
    echo "FAIL: $edit: exit $rc, expected \"$expected\" in:"; echo "$out"
    status=1
  else
    echo "ok: $edit"
  fi
done <<'CASES'
python3 -c 'import sys; p="content/scene/screens/hud.json"; s=open(p).read(); open(p,"w").write(s.replace("\"Escape\"", "\"Enter\"", 1))'|content/scene/screens/hud.json: differs from what tools/scene/bank_screens.py writes
sed -i 's/#/#0/' content/art/shop/tick.svg|content/art/shop/tick.svg: differs from what tools/art/shop_art.py writes
rm tests/e2e/scenes/hud_timer.json|tests/e2e/scenes/hud_timer.json: tools/scene/bank_screens.py writes it, but it is not in the tree
cp content/scene/screens/hud.json content/scene/screens/hud_old.json|content/scene/screens/hud_old.json: says tools/scene/bank_screens.py writes it, but no generator does
CASES
exit $status
