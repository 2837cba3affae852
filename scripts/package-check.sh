#!/usr/bin/env bash
# Builds the Debian package and checks it as installed: unpacked into a fresh root
# (dpkg-deb -x), checked by lintian (no error, no warning), its menu entry by
# desktop-file-validate and its AppStream metadata by appstreamcli, and the program started
# from that root in another folder, under Xvfb with a fresh HOME: it must show the pieces of
# the game file it was given, take its first settings from the installed template, write the
# user's settings file at exit, and read it at the next start.
#
#   scripts/package-check.sh         build and check; the package stays in build/
#   scripts/package-check.sh --apt   also install it with apt and remove it again (root;
#                                    refused when a quorvel package is installed already)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"
withApt=false
if [ "${1:-}" = --apt ]; then withApt=true; fi

"$root/scripts/setup-deps.sh" package-check
"$root/scripts/package.sh"
deb=$(ls "$build"/quorvel_*.deb)
echo "depends: $(dpkg-deb -f "$deb" Depends)"
echo "recommends: $(dpkg-deb -f "$deb" Recommends)"

work=$(mktemp -d)
xvfb=""
quorvel=""
cleanup() {
    if [ -n "$quorvel" ]; then kill "$quorvel" 2>/dev/null || true; fi
    if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "package check: FAILED: $*" >&2
    exit 1
}

echo "=== lintian"
status=0
lintian --fail-on error,warning --pedantic "$deb" >"$work/lintian.txt" 2>&1 || status=$?
# Lintian warns when it runs as root, which CI does; that line is not about the package.
grep -v 'running with root privileges' "$work/lintian.txt" || true
[ "$status" -eq 0 ] || fail "lintian found errors or warnings"
echo "lintian: no errors, no warnings, no pedantic remarks printed above"

echo "=== unpacked into a fresh root"
fresh="$work/root"
dpkg-deb -x "$deb" "$fresh"
for path in usr/games/quorvel usr/share/quorvel/translations/quorvel_de.qm \
    usr/share/quorvel/media/settings.xml usr/share/quorvel/media/wk.png \
    usr/share/quorvel/media/wsq.png usr/share/applications/org.quorvel.Quorvel.desktop \
    usr/share/metainfo/org.quorvel.Quorvel.metainfo.xml \
    usr/share/icons/hicolor/scalable/apps/org.quorvel.Quorvel.svg \
    usr/share/icons/hicolor/48x48/apps/org.quorvel.Quorvel.png \
    usr/share/mime/packages/quorvel.xml usr/share/man/man6/quorvel.6.gz \
    usr/share/doc/quorvel/copyright; do
    [ -e "$fresh/$path" ] || fail "/$path is not in the package"
done
echo "layout: $(cd "$fresh" && find . -type f | wc -l) files, all expected ones present"

echo "=== desktop-file-validate"
desktop-file-validate "$fresh"/usr/share/applications/*.desktop || fail "desktop-file-validate"
echo "desktop-file-validate: no complaint"
echo "=== appstreamcli validate --no-net"
appstreamcli validate --no-net "$fresh"/usr/share/metainfo/*.metainfo.xml ||
    fail "appstreamcli validate"

program="$fresh/usr/games/quorvel"
home="$work/home"
elsewhere="$work/elsewhere"
mkdir -p "$home" "$elsewhere"
run() { # the installed program, from another folder, with the fresh HOME
    (cd "$elsewhere" && env -u XDG_CONFIG_HOME HOME="$home" LANG=C.UTF-8 LC_ALL=C.UTF-8 \
        "$program" "$@")
}

echo "=== the program's answers without a window"
run --version | grep -qx 'Quorvel [0-9.]*' || fail "--version"
(cd "$elsewhere" && env -u DISPLAY HOME="$home" LANG=de_DE.UTF-8 LC_ALL= "$program" --help) |
    grep -q 'Zeigt diese Hilfe' || fail "the installed German translation was not found"
status=0
run --no-such-option 2>/dev/null || status=$?
[ "$status" -eq 2 ] || fail "an unknown option gave exit code $status, not 2"
echo "--version, --help (German from the installed translation), unknown option (exit 2): right"

echo "=== the program's window, started in another folder with a fresh HOME"
printf '[White "Ann"]\n[Black "Bob"]\n[Result "*"]\n\n1. e4 e5 2. Nf3 *\n' >"$elsewhere/game.pgn"
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1100x760x24 >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=$display
sleep 1
settings="$home/.config/Quorvel/settings.xml"
shot="$work/shot.png"

# The board of a 1000 x 700 window: squares of 55 pixels, a8 at (138, 67), as in
# scripts/screenshot.sh. The middle of a square, inset from its outline.
square() { # name -> crop geometry
    local file=$(($(printf '%d' "'${1:0:1}") - 97)) rank=$((${1:1:1} - 1))
    echo "35x35+$((138 + 55 * file + 10))+$((67 + 55 * (7 - rank) + 10))"
}
spread() { convert "$shot" -crop "$(square "$1")" +repage -format '%[fx:standard_deviation]' info:; }
colour() { convert "$shot" -crop "$(square "$1")" +repage -scale '1x1!' -format '%[hex:p{0,0}]' info:; }

start() { # the window is up, placed and grabbed
    run game.pgn >"$work/out.txt" 2>&1 &
    quorvel=$!
    local window=""
    for _ in $(seq 50); do
        window=$(xdotool search --name '^Quorvel$' 2>/dev/null | head -1) && [ -n "$window" ] && break
        sleep 0.2
    done
    [ -n "$window" ] || fail "no window appeared"
    xdotool windowmove "$window" 0 0 windowsize "$window" 1000 700
    sleep 1.5
    import -window root -crop 1000x700+0+0 "$shot"
}
stop() { # File > Exit, the last entry of the File menu, as a person would choose it
    xdotool mousemove 20 8 click 1
    sleep 0.5
    xdotool key Up Return
    for _ in $(seq 50); do
        kill -0 "$quorvel" 2>/dev/null || break
        sleep 0.2
    done
    if kill -0 "$quorvel" 2>/dev/null; then fail "File > Exit did not end the program"; fi
    wait "$quorvel" || fail "the program ended with exit code $?"
    quorvel=""
}
isPiece() { awk -v s="$(spread "$1")" 'BEGIN { exit !(s > 0.05) }' || fail "no piece on $1"; }
isEmpty() { awk -v s="$(spread "$1")" 'BEGIN { exit !(s < 0.01) }' || fail "$1 is not empty"; }

start
# The game of the file: 1. e4 e5 2. Nf3, its pieces drawn from the installed images.
for name in a1 e1 e4 f3 e5 d8 h8; do isPiece "$name"; done
for name in e2 g1 e7 d4; do isEmpty "$name"; done
# e2 is a light square in the template's colour.
[ "$(colour e2)" = F0D9B5 ] || fail "e2 is $(colour e2), not the template's light colour"
stop
[ -f "$settings" ] || fail "no settings file in the fresh HOME after Exit"
grep -q '<enginePath>/usr/games/stockfish</enginePath>' "$settings" ||
    fail "the settings written do not name /usr/games/stockfish"
[ -z "$(ls -A "$elsewhere" | grep -v '^game.pgn$')" ] || fail "files appeared in the working folder"
echo "first start: the game's pieces shown, template colours, ${settings#"$work"/} written at Exit"

# The next start reads the user's file: a light square colour set there shows on the board.
sed -i 's|<wSqColor>[^<]*</wSqColor>|<wSqColor>#00ff00</wSqColor>|' "$settings"
start
[ "$(colour e2)" = 00FF00 ] || fail "e2 is $(colour e2): the user's settings were not read"
isPiece e4
stop
grep -q '<wSqColor>#00ff00</wSqColor>' "$settings" || fail "the user's colour was lost"
echo "second start: the user's settings read and kept"

if $withApt; then
    echo "=== apt install and removal"
    if dpkg-query -W -f='${Status}' quorvel 2>/dev/null | grep -q "install ok installed"; then
        fail "a quorvel package is installed already; not touching it"
    fi
    export DEBIAN_FRONTEND=noninteractive
    apt-get install -y -q "$deb" >/dev/null
    /usr/games/quorvel --version
    apt-get remove -y -q quorvel >/dev/null
    [ ! -e /usr/games/quorvel ] && [ ! -e /usr/share/quorvel ] || fail "files left after removal"
    echo "apt: installed and removed cleanly"
fi
echo "package check: passed"
