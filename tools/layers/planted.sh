#!/usr/bin/env bash
# The layer check must fail on each bad include planted in a copy of the tree, naming
# the file and why; the untouched copy must pass, so each failure is the plant's.
#   planted.sh TR_LAYERS SOURCE_ROOT
set -uo pipefail
check=$1
src=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0

fresh() {
  rm -rf "$work/tree"
  mkdir -p "$work/tree"
  for d in "$src"/*/; do
    name=$(basename "$d")
    case $name in build|content|tests|tools|bench) continue ;; esac
    cp -r "$d" "$work/tree/$name"
  done
}

fresh
if ! out=$("$check" "$work/tree"); then
  echo "the untouched copy fails the check:"; echo "$out"; exit 1
fi

# Plants a line at the end of a file, or with "-TEXT" takes out the lines holding TEXT.
plant() {
  mkdir -p "$(dirname "$work/tree/$1")"
  case $2 in
    -*) grep -vF -- "${2#-}" "$work/tree/$1" > "$work/cut"; mv "$work/cut" "$work/tree/$1" ;;
    *) echo "$2" >> "$work/tree/$1" ;;
  esac
}

# file to plant in | line planted | what the report must say
# (" + " joins the plants of a case made of several: a file list and a line list, in order)
while IFS='|' read -r file line expected; do
  [ -z "$file" ] && continue
  fresh
  IFS='+' read -ra fs <<<"${file// + /+}"
  IFS='+' read -ra ls <<<"${line// + /+}"
  for i in "${!fs[@]}"; do plant "${fs[$i]}" "${ls[$i]}"; done
  out=$("$check" "$work/tree")
  rc=$?
  if [ $rc -ne 1 ] || ! grep -qF -- "$expected" <<<"$out"; then
    echo "FAIL: $line in $file: exit $rc, expected \"$expected\" in:"; echo "$out"
    status=1
  else
    echo "ok: $line in $file"
  fi
done <<'CASES'
engine/base/Log.h|#include "engine/scene/Scene.h"|engine/base/Log.h:
engine/base/Log.h|#include "engine/scene/Scene.h"|engine/base (layer 0) includes engine/scene (layer 3), which lies above it
engine/time/Clock.cpp|#include "engine/reflect/TypeInfo.h"|engine/time (layer 1) includes engine/reflect (layer 2)
engine/scene/Scene.cpp|#include "engine/ui/Keys.h"|engine/scene (layer 3) includes engine/ui (layer 4)
engine/device/WebOpener.cpp|#include "engine/backend/Runtime.h"|engine/device (layer 4) includes engine/backend (layer 5)
engine/storage/Storage.cpp|#include "core/GameManager.h"|engine code includes core/GameManager.h, outside engine/
engine/ui/Keys.cpp|#include "../../core/GameManager.h"|engine code includes core/GameManager.h, outside engine/
engine/ui/Keys.cpp|#include "engine/anim/Animator.h"|a circle of includes between engine folders: engine/anim -> engine/ui -> engine/anim
engine/ui/Keys.cpp|#include "engine/anim/Animator.h"|engine/ui/Keys.cpp:
core/GameManager.cpp|#include "engine/backend/Runtime.h"|game code includes the back end engine/backend/Runtime.h
engine/physics/Body.h|#include "engine/base/Math.h"|engine/physics: a folder with no layer
presentation/Easing.cpp|#include "core/GameManager.h"|presentation/ (game layer 0) includes core/ (game layer 1), which lies above it
props/Keypad.cpp|#include "bank/BankCounter.h"|props/Keypad.cpp:
props/Keypad.cpp|#include "bank/BankCounter.h"|props/ (game layer 2) includes bank/ (game layer 3)
core/GameManager.cpp|#include "../screens/HUD.h"|core/ (game layer 1) includes screens/ (game layer 4)
screens/MainMenu.cpp|#include "shop/Shopping.h"|a screen includes the playing mode shop/Shopping.h
screens/HUD.cpp|#include "desk/OpenAccount.h"|screens/HUD.cpp:
screens/HUD.cpp|#include "desk/OpenAccount.h"|a screen includes the playing mode desk/OpenAccount.h
atm/ATM.cpp + shop/Shopping.cpp|#include "shop/Shopping.h" + #include "atm/ATM.h"|a circle of includes between game folders: atm/ -> shop/ -> atm/
hints/Hint.cpp|#include "core/GameManager.h"|hints/: a game folder with no layer
shop/Shopping.cpp|#include "screens/HUD.h"|shop/ (game layer 3) includes screens/ (game layer 4)
CASES
exit $status
