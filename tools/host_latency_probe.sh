#!/usr/bin/env bash
# How soon the plug-in's editor shows the host's transport starting, in a real host: qtractor
# (Debian 12: 0.9.31) with the CLAP module on a MIDI track and the editor open, notes in the
# sketch. Each round rests the editor (transport stopped, nothing touched for a few seconds, so
# its heartbeat is at its slow rate), presses Space in qtractor's main window (qtractor's own
# Play), and sets CLOCK_MONOTONIC times against each other:
#   - the start of the first JACK process cycle in which the transport moves (Starting or
#     Rolling), and of the first in which it is Rolling (a JACK client of ours,
#     tools/host_latency_probe_transport.py). qtractor hands the plug-in its first playing block
#     in the first moving cycle: it tells its plug-ins it plays while JACK is still Starting;
#   - the first drawing the X server reports in the editor's grid, away from its header
#     (vt_latency_probe --stamp ... watch): the playhead showing up.
# Prints per round and min-max over the rounds (ms): press -> transport moving, first playing
# block -> grid drawn, first Rolling cycle -> grid drawn.
#
#   tools/host_latency_probe.sh [--clap PATH] [--rounds N] [--build DIR] [--harness DIR] [--out DIR]
#                               [--idle SECONDS]
#       --clap     the module (default DIR/clap/Veltrancio.clap); --build the build folder with the
#                  probe (default build/test); --rounds (default 8); --out keeps screenshots and
#                  logs there (default a new folder under ${TMPDIR:-/tmp}, printed first).
#       --harness  the folder whose gen_session.py and fakeseq.c set the session up (default
#                  tools/qtractor_session: the session writer, and a stand-in for the ALSA
#                  sequencer without which qtractor will not start on a machine with no sound card).
#       --idle     instead of the rounds, qtractor's idle cost over SECONDS each, the transport
#                  stopped (as qtractor opens the session), the pointer resting on the roll: CPU
#                  as % of one core and wake-ups a second (voluntary context switches) of all its
#                  threads, of its main thread (where the plug-in's message thread runs) and of
#                  the framework's timer thread, with (a) the editor shown, (b) the editor closed,
#                  (c) the editor open again with an animated GIF overlay (six frames of 100 ms,
#                  imported through FILE > Import Image...), whose frames a second are counted.
# Starts its own Xvfb display, a JACK server with the dummy driver under a private name and
# qtractor in a private home; ends only what it started. Needs qtractor jackd2 xvfb xdotool
# python3-jack-client gcc libasound2-dev x11-utils imagemagick (and libx11-dev for --idle).
set -uo pipefail
source "$(dirname "$0")/common.sh"

rounds=8 build="$repo_root/build/test" clap="" out="" idle=""
harness="$repo_root/tools/qtractor_session"
while [ $# -gt 0 ]; do
    case "$1" in
        --clap) clap=$(readlink -f "$2"); shift 2 ;;
        --rounds) rounds=$2; shift 2 ;;
        --build) build=$(readlink -f "$2"); shift 2 ;;
        --harness) harness=$2; shift 2 ;;
        --out) out=$2; shift 2 ;;
        --idle) idle=$2; shift 2 ;;
        *) sed -n '2,32p' "$0" >&2; exit 2 ;;
    esac
done
[ -n "$clap" ] || clap="$build/clap/Veltrancio.clap"
[ -f "$clap" ] || { echo "build the CLAP module first ($clap)" >&2; exit 2; }
harness=$(readlink -f "$harness")
[ -f "$harness/gen_session.py" ] && [ -f "$harness/fakeseq.c" ] || { echo "no qtractor harness in $harness" >&2; exit 2; }
probe="$build/tools/vt_latency_probe"
[ "$probe" -nt "$repo_root/tools/latency_probe/latency_probe.c" ] || cmake --build "$build" --target vt_latency_probe >/dev/null ||
    { echo "the probe did not build" >&2; exit 2; }
need=()
for p in qtractor jackd2 xvfb xdotool python3-jack-client gcc libasound2-dev x11-utils imagemagick ${idle:+libx11-dev}; do
    dpkg -s "$p" >/dev/null 2>&1 || need+=("$p")
done
[ ${#need[@]} -eq 0 ] || { echo "missing packages: ${need[*]}" >&2; exit 2; }

out=${out:-$(mktemp -d "${TMPDIR:-/tmp}/host-latency.XXXXXX")}
mkdir -p "$out" && out=$(readlink -f "$out") || exit 2
echo "screenshots and logs: $out"

# ---- what we start, and how it ends ----------------------------------------------------------
pids=()
stop_pid() { # PID: TERM, up to 3 s, then KILL
    kill "$1" 2>/dev/null || return 0
    for _ in $(seq 30); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$1" 2>/dev/null; wait "$1" 2>/dev/null; return 0
}
cleanup() {
    [ -n "${transport_in:-}" ] && { echo quit >&"$transport_in"; } 2>/dev/null
    for ((j = ${#pids[@]} - 1; j >= 0; j--)); do stop_pid "${pids[j]}"; done
}
trap cleanup EXIT
trap 'echo "stopped" >&2; exit 3' INT TERM
wait_for() { # SECONDS COMMAND...
    local end=$((SECONDS + $1)); shift
    until "$@" >/dev/null 2>&1; do [ $SECONDS -ge $end ] && return 1; sleep 0.2; done
}
shot() { timeout 10 import "$@" 2>/dev/null; }

# ---- private home, session, display, JACK ----------------------------------------------------
export HOME=$out/home XDG_CONFIG_HOME=$out/home/.config XDG_RUNTIME_DIR=$out/xdg
mkdir -p "$XDG_CONFIG_HOME/rncbc.org" "$XDG_CONFIG_HOME/Veltrancio" "$out/bin" && mkdir -p -m 700 "$XDG_RUNTIME_DIR"
printf '{"showModeOnboarding": false, "showQuickStartOnOpen": false, "showSynthQuickStart": false}\n' \
    >"$XDG_CONFIG_HOME/Veltrancio/settings.json"
gcc -shared -fPIC -O2 -o "$out/bin/fakeseq.so" "$harness/fakeseq.c" 2>"$out/gcc.log" || { echo "fakeseq.c did not build" >&2; exit 3; }
# The plug-in's state: 32 one-beat notes, the editor at 1400x850, the Select tool, Space to the host.
/usr/bin/python3 - "$out/probe.state" <<'EOF'
import struct, sys
notes = ''.join(f'<Note nn="{60 + i % 12}" start="{i}.0" len="0.9" vel="100" relVel="64"/>' for i in range(32))
xml = (f'<?xml version="1.0" encoding="UTF-8"?><Veltrancio version="0.9.9.1" editorW="1400" editorH="850" '
       f'spaceBarDAW="1" uiTool="2"><ParamMappings/><Notes>{notes}</Notes></Veltrancio>').encode()
open(sys.argv[1], 'wb').write(b'VC2!' + struct.pack('<I', len(xml)) + xml + b'\0')
EOF
if [ -n "$idle" ]; then
    # The overlay, in the folder the plug-in's file chooser opens at; and a way to close the
    # editor as a window manager's close button does, there being no window manager.
    mkdir -p "$out/desktop" && export VELTRANCIO_DESKTOP_DIR=$out/desktop
    convert -size 240x160 xc:red xc:blue xc:green xc:yellow xc:magenta xc:cyan -set delay 10 -loop 0 \
        "$out/desktop/anim.gif" || { echo "convert failed" >&2; exit 3; }
    printf '%s\n' '#include <X11/Xlib.h>' '#include <stdlib.h>' \
        'int main (int argc, char** argv) {' \
        '    Display* d = XOpenDisplay (0); if (d == 0 || argc < 2) return 1;' \
        '    XEvent e = { 0 }; e.xclient.type = ClientMessage; e.xclient.window = strtoul (argv[1], 0, 0);' \
        '    e.xclient.message_type = XInternAtom (d, "WM_PROTOCOLS", False); e.xclient.format = 32;' \
        '    e.xclient.data.l[0] = XInternAtom (d, "WM_DELETE_WINDOW", False); e.xclient.data.l[1] = CurrentTime;' \
        '    XSendEvent (d, e.xclient.window, False, NoEventMask, &e); XCloseDisplay (d); return 0; }' \
        >"$out/bin/wm_close.c"
    gcc -O2 -o "$out/bin/wm_close" "$out/bin/wm_close.c" -lX11 2>>"$out/gcc.log" || { echo "wm_close did not build" >&2; exit 3; }
fi
/usr/bin/python3 "$harness/gen_session.py" --name latency --state "$out/probe.state" "$out/session" "$clap" 1 >/dev/null ||
    { echo "gen_session.py failed" >&2; exit 3; }

number=$((100 + RANDOM % 100))
while [ -e /tmp/.X$number-lock ] || [ -e /tmp/.X11-unix/X$number ]; do number=$((number + 1)); done
export DISPLAY=:$number
Xvfb "$DISPLAY" -screen 0 1600x1000x24 -nolisten tcp >"$out/xvfb.log" 2>&1 & pids+=($!)
wait_for 10 xdpyinfo || { echo "Xvfb did not start" >&2; exit 3; }
export JACK_DEFAULT_SERVER=vtlatency$$
jackd -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 512 >"$out/jackd.log" 2>&1 & pids+=($!)
timeout 10 jack_wait -w >/dev/null 2>&1 || { echo "jackd did not start: $out/jackd.log" >&2; exit 3; }

# ---- qtractor and the plug-in's editor ---------------------------------------------------------
printf '%s\n' '[AutoSave]' 'Enabled=false' '[Default]' 'AutoMonitor=false' 'SessionBackup=false' \
    '[Geometry]' 'qtractorMixer\visible=true' '[Options]' 'Display\StdoutCapture=false' \
    'Display\ConfirmRemove=false' 'Logging\MessagesLog=true' "Logging\\MessagesLogPath=$out/messages.log" \
    'Midi\DriftCorrect=false' 'Transport\TransportMode=3' '[Plugins]' 'OpenEditor=true' '[Program]' 'Version=0.9.31' \
    >"$XDG_CONFIG_HOME/rncbc.org/Qtractor.conf"
LD_PRELOAD=$out/bin/fakeseq.so FAKESEQ_QUIET=1 qtractor "$out/session/latency.qtr" >"$out/qtractor.log" 2>&1 & qt=$!; pids+=($qt)
qt_up() { kill -0 $qt && timeout 5 jack_lsp 2>/dev/null | grep -q '^Qtractor:Master/out_1$' &&
          xdotool search --onlyvisible --name 'latency[.]qtr' && grep -q 'Open session' "$out/messages.log"; }
wait_for 40 qt_up || { echo "qtractor did not come up: $out/qtractor.log" >&2; shot -window root "$out/no-qtractor.png"; exit 3; }
main=$(xdotool search --onlyvisible --name 'latency[.]qtr' | head -1)
mixer=$(xdotool search --onlyvisible --name '^Mixer' | head -1)
sleep 1
# The plug-in list of the track's strip in the mixer, 205,46 from its corner: a double-click opens
# the plug-in's own editor (OpenEditor=true).
gui=""
editor_up() { gui=$(xdotool search --onlyvisible --name '^Veltrancio - Synth' | head -1); [ -n "$gui" ]; }
open_editor() {
    gui=""
    for _ in 1 2; do
        eval "$(xdotool getwindowgeometry --shell "$mixer")"
        xdotool mousemove $((X + 205)) $((Y + 46)) click --repeat 2 --delay 80 1
        wait_for 10 editor_up && break
    done
    [ -n "$gui" ] || { echo "the plug-in's editor did not open" >&2; shot -window root "$out/no-editor.png"; exit 3; }
    sized() { eval "$(xdotool getwindowgeometry --shell "$gui")"; [ "$WIDTH" -ge 1000 ]; }
    wait_for 15 sized; sleep 2
    eval "$(xdotool getwindowgeometry --shell "$gui")"
}
open_editor
# The grid, from the editor's corner (1400 x 850): right of the keys, below the ruler, above the
# status line, left of the tool column. The header and the ruler (which show the play status and
# the position too) are left out: what counts is the playhead in the grid.
grid="$((X + 60)) $((Y + 150)) 1280 640"
xdotool mousemove $((X + 700)) $((Y + 900))

# ---- the idle cost ----------------------------------------------------------------------------------
# idle_cost LABEL: qtractor's CPU and its threads' wake-ups over $idle seconds, after 3 s of rest
# (the editor's heartbeat slows after 2 s). The main thread is told apart from qtractor's other
# thread of its name, which wakes about as often as JACK's cycles come (48000 / 512, 94 a second).
idle_cost() {
    local tck c0 c1 a b
    tck=$(getconf CLK_TCK)
    snap() { for t in /proc/"$qt"/task/*; do
                 local n; n=$(tr ' ' '_' <"$t/comm"); [ "${t##*/}" = "$qt" ] && n="main_thread"
                 printf '%s %s %s\n' "${t##*/}" "$n" "$(awk '/^voluntary_ctxt_switches/ { print $2 }' "$t/status" 2>/dev/null || echo 0)"
             done | sort; }
    cpu() { awk '{ print $14 + $15 }' /proc/"$qt"/stat; }
    sleep 3
    a=$(snap); c0=$(cpu); sleep "$idle"; b=$(snap); c1=$(cpu)
    join <(echo "$a") <(echo "$b") | awk -v s="$idle" -v label="$1" \
        -v cpu="$(awk -v d=$((c1 - c0)) -v t="$tck" -v s="$idle" 'BEGIN { printf "%.2f", d / t / s * 100 }')" '
        { w = ($5 - $3) / s; total += w; byName[$2] += w }
        END {
            printf "%-36s CPU %5s %%  all %6.1f/s  main thread %6.1f/s  JUCE Timer %6.1f/s\n",
                label, cpu, total, byName["main_thread"], byName["JUCE_Timer"]
            print label > "/dev/stderr"
            for (n in byName) if (byName[n] >= 0.5) printf "    %-20s %8.1f wake-ups/s\n", n, byName[n] > "/dev/stderr"
        }' 2>>"$out/idle-threads.txt"
}
if [ -n "$idle" ]; then
    kill -0 "$qt" 2>/dev/null || { echo "qtractor is gone" >&2; exit 3; }
    xdotool mousemove $((X + 700)) $((Y + 700))   # on the roll, clear of the overlay and its panel
    echo "qtractor's idle cost, ${idle} s each (threads listed in $out/idle-threads.txt)"
    idle_cost "(a) editor shown, at rest"
    shot -window root "$out/a-shown.png"
    timeout 5 "$out/bin/wm_close" "$gui"
    editor_gone() { ! xdotool search --onlyvisible --name '^Veltrancio - Synth' >/dev/null; }
    wait_for 10 editor_gone || { echo "the editor did not close" >&2; shot -window root "$out/no-close.png"; exit 3; }
    idle_cost "(b) editor closed"
    shot -window root "$out/b-closed.png"
    open_editor
    # FILE, then Import Image..., then the GIF, the only file in the chooser's list (the editor's
    # layout at 1400 x 850).
    xdotool mousemove $((X + 1229)) $((Y + 23)) click 1; sleep 1
    xdotool mousemove $((X + 1276)) $((Y + 290)) click 1; sleep 2
    xdotool mousemove $((X + 581)) $((Y + 343)) click --repeat 2 --delay 80 1; sleep 2
    xdotool mousemove $((X + 700)) $((Y + 700))
    shot -window root "$out/c-overlay.png"
    fps=$("$probe" --region $((X + 60)) $((Y + 490)) 200 140 count 4)
    idle_cost "(c) editor shown, animated overlay"
    echo "the overlay's frames a second: $fps"
    echo "load: $(uptime | sed 's/.*load average: //')"
    exit 0
fi

# ---- the rounds -----------------------------------------------------------------------------------
coproc transport { exec /usr/bin/python3 "$repo_root/tools/host_latency_probe_transport.py" 2>"$out/transport.log"; }
pids+=($transport_PID)
transport_in=${transport[1]}
ask() { echo "$1" >&"${transport[1]}"; local answer; read -r -t 10 answer <&"${transport[0]}" || answer="no answer"; echo "$answer"; }

# Nothing may draw in the grid at rest, or the first drawing would not be the transport's.
ask stop >/dev/null; sleep 3
quiet=$("$probe" --timeout 2000 --region $grid watch)
[ "$quiet" = timeout ] && echo "the grid at rest: no drawing in 2 s" || echo "the grid at rest: drawn after $quiet ms (the figures below may not be the playhead's)"

presses=() figures=() fromRolling=()
for r in $(seq "$rounds"); do
    ask stop >/dev/null
    sleep 3                                                   # the heartbeat slows after 2 s at rest
    timeout 5 xdotool windowfocus --sync "$main" 2>/dev/null  # Space goes to qtractor's main window
    "$probe" --settle 200 --timeout 3000 --stamp --region $grid watch >"$out/drawn.txt" & watcher=$!
    sleep 0.6
    [ "$r" = 1 ] && shot -window root "$out/round1-rest.png"
    read -r pressed moving rolling check <<<"$(ask press)"
    wait $watcher
    drawn=$(cat "$out/drawn.txt")
    [ "$r" = 1 ] && shot -window root "$out/round1-playing.png"
    if [ "$pressed" = timeout ] || [ -z "${rolling:-}" ] || [ "$drawn" = timeout ]; then
        echo "round $r: transport ${pressed:-?}, grid drawn: $drawn"
        continue
    fi
    [ "$check" = on-time ] || { echo "round $r: our JACK client ran late in the cycle the transport started, left out"; continue; }
    ms() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", b - a }'; }
    press=$(ms "$pressed" "$moving") figure=$(ms "$moving" "$drawn") late=$(ms "$rolling" "$drawn")
    [[ "$figure" != -* ]] || { echo "round $r: the grid was drawn before the transport moved, left out"; continue; }
    printf 'round %d: press -> moving %5.1f ms, first playing block -> grid drawn %5.1f ms (from Rolling %5.1f)\n' \
        "$r" "$press" "$figure" "$late"
    presses+=("$press") figures+=("$figure") fromRolling+=("$late")
done
ask stop >/dev/null

range() { printf '%s\n' "$@" | sort -g | awk 'NR == 1 { lo = $1 } { hi = $1 } END { print lo "-" hi }'; }
[ ${#figures[@]} -gt 0 ] || { echo "no round measured" >&2; exit 1; }
printf '%-50s %s\n' "Space in qtractor: the transport moves (ms)" "$(range "${presses[@]}")"
printf '%-50s %s\n' "first playing block: playhead drawn (ms)" "$(range "${figures[@]}")"
printf '%-50s %s\n' "first Rolling cycle: playhead drawn (ms)" "$(range "${fromRolling[@]}")"
printf '%-50s %s of %s\n' "rounds measured" "${#figures[@]}" "$rounds"
echo "load: $(uptime | sed 's/.*load average: //')"
