#!/usr/bin/env bash
# How soon the standalone's window is drawn after the musician acts, as the X server records it:
# tools/latency_probe/latency_probe.c sends the input through XTEST and reads the server's DAMAGE
# reports. Prints min-max in milliseconds over the rounds (Flip: drawings a second while its
# buttons slide out).
#
#   tools/latency_probe.sh [--app PATH] [--rounds N] [--build DIR]
#       Starts the application (default: build/test) on a virtual display of its own, with a home
#       of its own, and measures. The probe is built into DIR/tools (default build/test).
set -euo pipefail
source "$(dirname "$0")/common.sh"

app="" rounds=5 build="$repo_root/build/test"
while [ $# -gt 0 ]; do
    case "$1" in
        --app) app=$(readlink -f "$2"); shift 2 ;;
        --rounds) rounds=$2; shift 2 ;;
        --build) build=$(readlink -f "$2"); shift 2 ;;
        *) sed -n '2,10p' "$0" >&2; exit 2 ;;
    esac
done
[ -n "$app" ] || app="$build/app/Veltrancio"
[ -x "$app" ] || { echo "build the standalone first" >&2; exit 1; }
probe="$build/tools/vt_latency_probe"
[ "$probe" -nt "$repo_root/tools/latency_probe/latency_probe.c" ] || cmake --build "$build" --target vt_latency_probe >/dev/null

work=$(mktemp -d "${TMPDIR:-/tmp}/veltrancio-latency.XXXXXX")
xvfb_pid="" app_pid=""
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
start_standalone_on_virtual_display "$app" "$work" '{"showModeOnboarding": false, "showQuickStartOnOpen": false}'
xdotool windowsize --sync "$window" 1408 884 >/dev/null 2>&1 || true
eval "$(xdotool getwindowgeometry --shell "$window")"
sleep 3
# Places in the window (1408 x 884), from its top left corner.
at() { echo $((X + $1)) $((Y + $2)); }
grid="$(at 40 135) 1330 650"
# The FILE menu's own area, below its button: the button's pressed look is drawn first and is
# not the menu.
menu="$(at 1210 68) 266 374"

# range LABEL COMMAND...: runs the command per round, prints min-max of its last line.
range() {
    local label=$1; shift
    local values=()
    for _ in $(seq "$rounds"); do
        values+=("$("$@" | tail -1 | sed 's/^max //')")
    done
    printf '%-34s %s\n' "$label" "$(printf '%s\n' "${values[@]}" | sort -g | awk 'NR == 1 { lo = $1 } { hi = $1 } END { print lo "-" hi }')"
}
menuOpen() { "$probe" --settle 300 --region $menu click $(at 1233 53); }
menuClose() { xdotool key Escape; sleep 0.5; }
fileMenu() { menuOpen; menuClose; }
# After more than three seconds at rest the framework lets a window's picture go, and what the
# first paint after it costs shows.
restedFileMenu() { xdotool mousemove $(at 700 500); sleep 4; menuOpen; menuClose; }
highlight() {
    "$probe" --settle 300 --region $menu click $(at 1233 53) >/dev/null
    xdotool mousemove $(at 1283 81); sleep 0.4
    "$probe" --region $menu move $(at 1293 125)
    menuClose
}
pencil() {
    "$probe" --region $grid drag $(at 400 $((300 + RANDOM % 300))) $(at 700 400) 8
    xdotool key ctrl+z; sleep 0.5
}
space() { "$probe" --settle 300 --region $grid key space; sleep 0.6; xdotool key space; sleep 0.8; }
play() { "$probe" --settle 300 --region $grid click $(at 566 53); sleep 0.6; xdotool mousemove $(at 566 53) click 1; sleep 0.8; }
uncover() { "$probe" --settle 300 uncover $(at 300 300) 300 200; }
flip() {
    xdotool mousemove $(at 1000 466); sleep 0.6
    xdotool mousemove $(at 1375 466)
    "$probe" --region $(at 1290 380) 120 200 count 0.18
    xdotool mousemove $(at 1000 466); sleep 0.6
}

xdotool mousemove $(at 700 500); sleep 0.5
# The session's first menu, before anything else was drawn: what the first one needs is made then.
printf '%-34s %s\n' "first FILE menu of the session (ms)" "$(menuOpen | tail -1)"
menuClose
range "pencil drag (worst step, ms)" pencil
range "FILE pressed: menu drawn (ms)" fileMenu
range "FILE pressed after 4 s at rest (ms)" restedFileMenu
range "menu highlight follows (ms)" highlight
range "Space: playhead moves (ms)" space
range "Play: playhead moves (ms)" play
range "uncovered part drawn (ms)" uncover
range "Flip slide (drawings a second)" flip
