#!/usr/bin/env bash
# A headless run opens no browser: link buttons are logged, and a burst of taps on one
# button is one opening.
#   headless_links.sh TELLER_RUSH WORK_DIR
set -u
game=$1 work=$2/headless_links
rm -rf "$work"; mkdir -p "$work"
printf 'tap Consent/Panel/AcceptButton\nwait 0.5\ntap MainMenu/MoreAppsButton\ntap MainMenu/MoreAppsButton\ntap MainMenu/MoreAppsButton\n' |
  "$game" --headless --seed 7 --data-dir "$work/data" --script - >"$work/run.log" 2>&1 || { cat "$work/run.log"; exit 1; }
n=$(grep -c "a headless run opens no browser" "$work/run.log")
[ "$n" -eq 1 ] || { echo "FAIL: $n openings logged, wanted 1"; cat "$work/run.log"; exit 1; }
