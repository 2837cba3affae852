#!/usr/bin/env bash
# Takes the README's screenshot: Quorvel under Xvfb, a few moves against Stockfish played with
# xdotool, the window captured into docs/screenshot.png. Runs on a copy of the default media/,
# so the user's settings in build/ are neither used nor changed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup-deps.sh"
if ! command -v import >/dev/null 2>&1; then
    if [ "$(id -u)" -eq 0 ]; then apt-get install -y -q imagemagick; else sudo apt-get install -y -q imagemagick; fi
fi
"$root/scripts/configure.sh"

work=$(mktemp -d)
cp -r "$root/media" "$work/media"
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1100x760x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $quorvel $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
export DISPLAY=$display
sleep 1
(cd "$work" && exec "$root/build/quorvel") >/dev/null 2>&1 &
quorvel=$!

window=""
for _ in $(seq 50); do
    window=$(xdotool search --name '^Quorvel$' 2>/dev/null | head -1) && [ -n "$window" ] && break
    sleep 0.2
done
xdotool windowmove "$window" 0 0 windowsize "$window" 1000 700
sleep 1

# With the window at 1000 x 700 the board's squares are 55 pixels, a8 starting at (138, 67).
centre() { # square name -> "x y"
    local file=$(( $(printf '%d' "'${1:0:1}") - 97 )) rank=$(( ${1:1:1} - 1 ))
    echo "$((138 + 55 * file + 27)) $((67 + 55 * (7 - rank) + 27))"
}
play() { # from to
    read -r x1 y1 <<<"$(centre "$1")"
    read -r x2 y2 <<<"$(centre "$2")"
    xdotool mousemove "$x1" "$y1" mousedown 1 mousemove $(((x1 + x2) / 2)) $(((y1 + y2) / 2)) \
        mousemove "$x2" "$y2" mouseup 1
    sleep 3
}

xdotool mousemove 20 8 click 1
sleep 0.5
xdotool mousemove 80 32 click 1 # File > New game…: a person against the default engine
sleep 1
xdotool key Return
sleep 3
play e2 e4
play g1 f3
play f1 c4
play d2 d3
import -window root -crop 1000x700+0+0 "$root/docs/screenshot.png"
echo "wrote docs/screenshot.png"
