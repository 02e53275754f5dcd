#!/usr/bin/env bash
# What the application costs while nothing happens: CPU as % of one core, and wake-ups a second
# per thread (voluntary context switches: a thread that blocks and is woken again counts one).
#
#   tools/idle_load.sh [--app PATH] [--seconds N] [--rounds K] [--overlay]
#       Starts the standalone application (default: build/release, else build/test) on a virtual
#       display of its own with a home of its own: MPE output, the quick-start help open, the
#       pointer resting on the roll, nothing playing. Then K rounds (default 1) of N seconds
#       (default 30) with the window shown, and as many with it unmapped (what a window manager
#       does when it minimises a window; here there is none, so nothing but the X server knows).
#   --overlay: then the window is mapped again, an animated GIF (six frames of 100 ms) is put on
#       the roll through FILE > Import Image..., and the rounds run again, shown and unmapped; the
#       overlay's drawings a second are counted first (the probe of tools/latency_probe.sh, built
#       into the build folder's tools/).
#   tools/idle_load.sh --pid PID [--seconds N]
#       Measures a process already running (a host with the plug-in's window open, say).
#
# The machine's other load shows in the figures: compare builds by alternating them in one sitting.
set -euo pipefail
source "$(dirname "$0")/common.sh"

app="" pid="" secs=30 rounds=1 overlay=0
while [ $# -gt 0 ]; do
    case "$1" in
        --app) app=$(readlink -f "$2"); shift 2 ;;
        --pid) pid=$2; shift 2 ;;
        --seconds) secs=$2; shift 2 ;;
        --rounds) rounds=$2; shift 2 ;;
        --overlay) overlay=1; shift ;;
        *) sed -n '2,19p' "$0" >&2; exit 2 ;;
    esac
done

# measure PID SECONDS LABEL: the process's CPU and its threads' wake-ups over SECONDS.
measure() {
    local p=$1 s=$2 label=$3 tck before after c0 c1
    tck=$(getconf CLK_TCK)
    snapshot() {
        for t in /proc/"$p"/task/*; do
            printf '%s %s %s\n' "${t##*/}" "$(tr ' ' '_' <"$t/comm")" \
                "$(awk '/^voluntary_ctxt_switches/ { print $2 }' "$t/status" 2>/dev/null || echo 0)"
        done | sort
    }
    cpu() { awk '{ print $14 + $15 }' /proc/"$p"/stat; }
    before=$(snapshot); c0=$(cpu)
    sleep "$s"
    after=$(snapshot); c1=$(cpu)
    echo "$label: CPU $(awk -v d=$((c1 - c0)) -v t="$tck" -v s="$s" 'BEGIN { printf "%.2f", d / t / s * 100 }') % of one core over $s s"
    join <(echo "$before") <(echo "$after") | awk -v s="$s" '
        { w = ($5 - $3) / s; total += w; byName[$2] += w }
        END {
            for (n in byName) if (byName[n] >= 0.5) printf "    %-20s %8.1f wake-ups/s\n", n, byName[n]
            printf "    %-20s %8.1f wake-ups/s\n", "all threads", total
        }'
}

if [ -n "$pid" ]; then
    [ -d /proc/"$pid" ] || { echo "no process $pid" >&2; exit 1; }
    measure "$pid" "$secs" "process $pid"
    exit 0
fi

if [ -z "$app" ]; then
    for candidate in "$repo_root/build/release/app/Veltrancio" "$repo_root/build/test/app/Veltrancio"; do
        [ -x "$candidate" ] && { app=$candidate; break; }
    done
fi
[ -x "$app" ] || { echo "build the standalone first (tools/run-standalone.sh)" >&2; exit 1; }
for tool in Xvfb xdotool xdpyinfo; do
    command -v "$tool" >/dev/null || { echo "$tool is missing (apt-get install xvfb xdotool x11-utils)" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/veltrancio-idle.XXXXXX")
xvfb_pid="" app_pid=""
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# The overlay's GIF, in the folder the image chooser opens at.
mkdir -p "$work/desktop" && export VELTRANCIO_DESKTOP_DIR=$work/desktop
if [ "$overlay" = 1 ]; then
    command -v convert >/dev/null || { echo "convert is missing (apt-get install imagemagick)" >&2; exit 1; }
    convert -size 240x160 xc:red xc:blue xc:green xc:yellow xc:magenta xc:cyan -set delay 10 -loop 0 "$work/desktop/anim.gif"
    probe="$(dirname "$(dirname "$app")")/tools/vt_latency_probe"
    [ -x "$probe" ] || probe="$repo_root/build/test/tools/vt_latency_probe"
fi

# The first-run output chooser stays away (MPE, the default, is the output); the quick-start help
# opens with the window as it does on a first start.
start_standalone_on_virtual_display "$app" "$work" '{"showModeOnboarding": false, "showQuickStartOnOpen": true}'
eval "$(xdotool getwindowgeometry --shell "$window")"
echo "$app: window ${WIDTH}x${HEIGHT}"
# The pointer rests over the grid; then everything the start set going is given time to end.
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
sleep 5

for round in $(seq "$rounds"); do
    measure "$app_pid" "$secs" "shown (round $round)"
done
xdotool windowunmap --sync "$window"
sleep 2
for round in $(seq "$rounds"); do
    measure "$app_pid" "$secs" "unmapped (round $round)"
done

if [ "$overlay" = 1 ]; then
    xdotool windowmap --sync "$window"
    sleep 1
    # FILE, Import Image..., then the GIF, the only file in the chooser's list (the window's
    # layout at its default size, 1408 x 884).
    xdotool mousemove $((X + 1233)) $((Y + 53)) click 1; sleep 1
    xdotool mousemove $((X + 1280)) $((Y + 320)) click 1; sleep 2
    xdotool mousemove $((X + 484)) $((Y + 285)) click --repeat 2 --delay 80 1; sleep 2
    xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
    sleep 5
    [ -x "$probe" ] && echo "the overlay's drawings a second: $("$probe" --region $((X + 60)) $((Y + 520)) 200 140 count 4)"
    for round in $(seq "$rounds"); do
        measure "$app_pid" "$secs" "shown, animated overlay (round $round)"
    done
    xdotool windowunmap --sync "$window"
    sleep 2
    for round in $(seq "$rounds"); do
        measure "$app_pid" "$secs" "unmapped, animated overlay (round $round)"
    done
fi
