#!/usr/bin/env bash
# The desktop front end for real, in a window on a virtual X display.
#   run.sh TELLER_RUSH window      the window opens titled "Teller Rush" at 1280×720 and
#                                  draws the screen; a click sent with xdotool on the drawn
#                                  Go button turns the figure gold, the key S typed on the
#                                  keyboard taps the on-screen key S and turns it back, and
#                                  in a wider window (bands at the sides) a click still
#                                  lands on the button; SIGTERM ends it cleanly
#   run.sh TELLER_RUSH no-display  without a display: one line saying so and how to play
#                                  headless, a non-zero exit, no crash
# The screen is read from the X server's own framebuffer file (Xvfb -fbdir, XWD format).
set -u
bin=$1
what=$2
here=$(cd "$(dirname "$0")" && pwd)
scene=$here/scene.json
work=$(mktemp -d)
game=
xvfb=
cleanup() {
  [ -n "$game" ] && kill "$game" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  [ -f "$work/out" ] && { echo "---- the game printed:"; cat "$work/out"; }
  exit 1
}

if [ "$what" = no-display ]; then
  # No display at all, and SDL's dummy driver (a window nobody sees) count the same.
  for env in "-u SDL_VIDEODRIVER" "SDL_VIDEODRIVER=dummy"; do
    # shellcheck disable=SC2086
    env -u DISPLAY -u WAYLAND_DISPLAY $env "$bin" --scene "$scene" --data-dir "$work/data" >"$work/out" 2>&1
    status=$?
    [ "$status" -ge 128 ] && fail "($env) it died of signal $((status - 128))"
    [ "$status" -eq 0 ] && fail "($env) it exited 0 without a display"
    [ "$(wc -l <"$work/out")" -eq 1 ] || fail "($env) it should print exactly one line"
    grep -q "no display" "$work/out" || fail "($env) the line does not say there is no display"
    grep -qF -- "teller-rush --headless --script FILE" "$work/out" || fail "($env) the line does not say how to play headless"
    echo "ok ($env): $(cat "$work/out")"
  done
  exit 0
fi

[ "$what" = window ] || { echo "usage: run.sh TELLER_RUSH window|no-display" >&2; exit 2; }
command -v Xvfb >/dev/null && command -v xdotool >/dev/null || fail "Xvfb and xdotool are needed (tools/setup installs them)"

# A display of our own; Xvfb picks a free number and writes it to fd 3.
Xvfb -displayfd 3 -screen 0 1600x900x24 -fbdir "$work" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(head -1 "$work/display")"
unset SDL_VIDEODRIVER WAYLAND_DISPLAY
export SDL_AUDIODRIVER=dummy
fb=$work/Xvfb_screen0

# The XWD header: 25 big-endian 32-bit fields, then the colour map, then the pixels.
field() { od -An -tu4 --endian=big -j $(($1 * 4)) -N4 "$fb" | tr -d ' '; }
headerSize=$(field 0)
bytesPerLine=$(field 12)
colours=$(field 19)
pixelStart=$((headerSize + colours * 12))
# r g b of the screen pixel at x y (pixels are stored B G R X).
pixel() {
  od -An -tu1 -j $((pixelStart + $2 * bytesPerLine + $1 * 4)) -N3 "$fb" | awk '{ print $3, $2, $1 }'
}
isGold() { pixel "$1" "$2" | awk '{ exit !($1 > 220 && $2 > 150 && $3 < 140) }'; }
isStone() { pixel "$1" "$2" | awk '{ exit !($1 > 150 && $1 < 235 && $3 > $1) }'; }
# Waits up to 10 s for the figure at x y to look like $3 (isGold or isStone).
waitFor() {
  for _ in $(seq 100); do "$3" "$1" "$2" && return 0; sleep 0.1; done
  fail "$4 (the pixel at $1,$2 is $(pixel "$1" "$2"))"
}

# X's input method and D-Bus keep a few allocations at exit that no code of ours holds;
# the renderer's and the loop's own memory is checked by the unit tests.
ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 "$bin" --scene "$scene" --data-dir "$work/data" >"$work/out" 2>&1 &
game=$!
wid=$(timeout 20 xdotool search --sync --name '^Teller Rush$' | head -1)
[ -n "$wid" ] || fail "no window titled \"Teller Rush\" appeared"
eval "$(xdotool getwindowgeometry --shell "$wid")"
[ "$WIDTH" -eq 1280 ] && [ "$HEIGHT" -eq 720 ] || fail "the window is ${WIDTH}x$HEIGHT, not 1280x720"
wx=$X wy=$Y

# Canvas points in the window: the figure at (-300, 100) is (340, 260), Go at (0, -100) is (640, 460).
waitFor $((wx + 340)) $((wy + 260)) isStone "the figure was not drawn in the window"
xdotool mousemove --sync $((wx + 640)) $((wy + 460)) click 1
waitFor $((wx + 340)) $((wy + 260)) isGold "a click on the Go button did not turn the figure gold"

xdotool windowfocus --sync "$wid"
xdotool type --delay 50 s
waitFor $((wx + 340)) $((wy + 260)) isStone "typing S did not tap the on-screen key S"

# 1600×720: the canvas keeps its shape, with 160-pixel bands at the sides.
xdotool windowsize --sync "$wid" 1600 720
eval "$(xdotool getwindowgeometry --shell "$wid")"
[ "$WIDTH" -eq 1600 ] || fail "the window did not take its new size (${WIDTH}x$HEIGHT)"
waitFor $((X + 160 + 340)) $((Y + 260)) isStone "the figure is not where the bands put it"
xdotool mousemove --sync $((X + 160 + 640)) $((Y + 460)) click 1
waitFor $((X + 160 + 340)) $((Y + 260)) isGold "a click through the bands did not reach the Go button"

kill -TERM "$game"
for _ in $(seq 50); do kill -0 "$game" 2>/dev/null || break; sleep 0.1; done
kill -0 "$game" 2>/dev/null && fail "the game did not end on SIGTERM"
wait "$game"
status=$?
game=
[ "$status" -eq 0 ] || fail "the game ended with status $status"
echo "ok: window, click, key, bands and quit"
