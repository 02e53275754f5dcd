#!/usr/bin/env bash
# How soon the standalone's window is drawn after the musician acts, as the X server records it:
# tools/latency_probe/latency_probe.c sends the input through XTEST and reads the server's DAMAGE
# reports. Prints min-max in milliseconds over the rounds (Flip: drawings a second while its
# buttons slide out).
#
#   tools/latency_probe.sh [--app PATH] [--rounds N] [--build DIR] [--audio | --dialogs]
#       Starts the application (default: build/test) on a virtual display of its own, with a home
#       of its own, and measures. The probe is built into DIR/tools (default build/test).
#   --audio: the playhead against the sound instead. The application's ALSA output is a null
#       device (`pcm.!default { type null }` in its home) that tools/latency_probe/audio_onset.c,
#       preloaded, paces to real time and listens to: it logs when each block that sounds after
#       silence was handed over. Playback starts at a note drawn for it, so the first block that
#       plays sounds; then, for Space and for the header's Play button, each round times the
#       playhead's first drawing in the grid (its colour read on a grid row, so no other drawing
#       there counts) from that block, and that block from the press. A playhead drawn before
#       the block shows as a negative figure. Needs the ALSA headers (libasound2-dev).
#   --dialogs: the dialogs and cards, each round in a new session: Strum, the pitch LFO and Chop
#       from the side bar (three notes selected), then User Preferences, MPE Recording over it and
#       Camera over both from the settings menu, each timed from the press to its first drawing,
#       on its first open in the session and on the next; with how often the roll or the window
#       was drawn whole in the quarter second after that first drawing (a preview that moves the
#       notes draws the roll again: the generators' figures count it).
set -euo pipefail
source "$(dirname "$0")/common.sh"

app="" rounds=5 build="$repo_root/build/test" audio=0 dialogs=0
while [ $# -gt 0 ]; do
    case "$1" in
        --app) app=$(readlink -f "$2"); shift 2 ;;
        --rounds) rounds=$2; shift 2 ;;
        --build) build=$(readlink -f "$2"); shift 2 ;;
        --audio) audio=1; shift ;;
        --dialogs) dialogs=1; shift ;;
        *) sed -n '2,23p' "$0" >&2; exit 2 ;;
    esac
done
[ -n "$app" ] || app="$build/app/Veltrancio"
[ -x "$app" ] || { echo "build the standalone first" >&2; exit 1; }
probe="$build/tools/vt_latency_probe"
[ "$probe" -nt "$repo_root/tools/latency_probe/latency_probe.c" ] || cmake --build "$build" --target vt_latency_probe >/dev/null

onset_lib="$build/tools/vt_audio_onset.so"
if [ "$audio" = 1 ] && ! [ "$onset_lib" -nt "$repo_root/tools/latency_probe/audio_onset.c" ]; then
    cmake --build "$build" --target vt_audio_onset >/dev/null || { echo "--audio needs the ALSA headers (libasound2-dev)" >&2; exit 1; }
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/veltrancio-latency.XXXXXX")
xvfb_pid="" app_pid=""
endSession() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null || true
    app_pid="" xvfb_pid=""
}
cleanup() {
    endSession
    rm -rf "$work"
}
trap cleanup EXIT
settings='{"showModeOnboarding": false, "showQuickStartOnOpen": false}'

if [ "$dialogs" = 1 ]; then
    declare -A drawn=() whole=()
    labels=()
    # timeOpen LABEL REGION... -- PROBE ACTION...: the first drawing in the region after the
    # action, and how many drawings of the roll or window whole (900 000 pixels or more) followed
    # within 250 ms.
    timeOpen() {
        local label=$1; shift
        local out ms n
        out=$("$probe" --settle 300 --trail 250 "$@" 2>"$work/trail")
        ms=$(echo "$out" | tail -1)
        n=$(awk '$1 == "after" && $5 * $6 >= 900000 { n++ } END { print n + 0 }' "$work/trail")
        [ -n "${drawn[$label]+set}" ] || labels+=("$label")
        drawn[$label]="${drawn[$label]:-} $ms"
        whole[$label]="${whole[$label]:-} $n"
    }
    for round in $(seq "$rounds"); do
        start_standalone_on_virtual_display "$app" "$work" "$settings"
        xdotool windowsize --sync "$window" 1408 884 >/dev/null 2>&1 || true
        eval "$(xdotool getwindowgeometry --shell "$window")"
        sleep 3
        at() { echo $((X + $1)) $((Y + $2)); }
        # Three notes, all selected. The dialogs open over the roll's right side (each round
        # watches a part of the window its dialog covers), the cards in the middle.
        for x in 300 400 500; do xdotool mousemove $(at $x 400) click 1; sleep 0.3; done
        xdotool mousemove $(at 700 600) key ctrl+a; sleep 1
        cardArea="$(at 620 420) 160 120"
        for pass in "first open" "next open"; do
            # name, the side bar button's y, the watched part's top and height
            for d in "Strum 277 450 300" "LFO 240 300 300" "Chop 353 200 250"; do
                set -- $d
                timeOpen "$1, $pass" --region $(at 950 "$3") 380 "$4" click $(at 1375 "$2")
                sleep 0.3; xdotool key Escape; xdotool mousemove $(at 700 600); sleep 0.8
            done
            # The settings menu (the gear at the header's right), then its item.
            for c in "User Preferences:135" "MPE Recording over it:157" "Camera over both:179"; do
                xdotool mousemove $(at 1380 54) click 1; sleep 0.8
                timeOpen "${c%:*}, $pass" --region $cardArea click $(at 1341 "${c#*:}")
                sleep 0.5
            done
            for _ in 1 2 3; do xdotool key Escape; sleep 0.3; done
            xdotool mousemove $(at 700 600); sleep 0.8
        done
        endSession
        # The next session starts from nothing too: nothing of this one's sketch comes back.
        rm -rf "$work/appdata" "$work/temp" "$work/documents" "$work/desktop"
    done
    summary() { printf '%s\n' $1 | sort -g | awk '{ v[NR] = $1 } END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%s-%s (median %s)", v[1], v[NR], m }'; }
    printf '%-44s %-28s %s\n' "what opens" "drawn after the press (ms)" "drawn whole after it (times)"
    for label in "${labels[@]}"; do
        printf '%-44s %-28s %s\n' "$label" "$(summary "${drawn[$label]}")" "$(printf '%s\n' ${whole[$label]} | sort -g | awk 'NR == 1 { lo = $1 } { hi = $1 } END { print lo "-" hi }')"
    done
    exit 0
fi
if [ "$audio" = 1 ]; then
    # Only the application gets the null output and the preload: a launcher writes the ALSA
    # settings into its home, which exists by the time it runs.
    onsets="$work/onsets"
    : >"$onsets"
    cat >"$work/audio-app.sh" <<EOF
#!/bin/sh
printf 'pcm.!default { type null }\n' >"\$HOME/.asoundrc"
VT_ONSET_LOG='$onsets' LD_PRELOAD='$onset_lib' exec '$app'
EOF
    chmod +x "$work/audio-app.sh"
    start_standalone_on_virtual_display "$work/audio-app.sh" "$work" "$settings"
else
    start_standalone_on_virtual_display "$app" "$work" "$settings"
fi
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

if [ "$audio" = 1 ]; then
    # The preload names the output on its first block: without a null one nothing is paced.
    for _ in $(seq 50); do grep -q '^\[audio_onset\] null PCM' "$work/app.log" && break; sleep 0.1; done
    grep -q '^\[audio_onset\] null PCM' "$work/app.log" || { echo "the application plays into no null ALSA output" >&2; cat "$work/app.log" >&2; exit 1; }
    # Playback starts at beat 2 (a press on the ruler there moves the start), where a note starts
    # (the pencil snaps to the grid): the first block that plays sounds, and the playhead's first
    # drawing stands clear of the keyboard's edge, where one at beat 0 would be half hidden.
    pixel() { import -window root -crop "1x1+$1+$2" txt:- 2>/dev/null | tail -1 | awk '{ print $3 }'; }
    empty=$(pixel $(at 142 420))
    xdotool mousemove $(at 139 166) click 1; sleep 0.3
    xdotool mousemove $(at 139 420) click 1; sleep 0.3
    xdotool mousemove $(at 700 300); sleep 1.5
    [ "$(pixel $(at 142 420))" != "$empty" ] || { echo "no note appeared where playback starts" >&2; exit 1; }
    # The playhead's colour, looked for on a grid row below the note.
    playhead="E7B123 $(at 40 600) 1330"
    # audioRounds LABEL STOP ACTION...: per round, ACTION starts playback and STOP ends it; prints
    # the playhead's drawing from the first block that sounds, and that block from the press.
    audioRounds() {
        local label=$1 stop=$2; shift 2
        local fromOnset=() fromPress=() drawn sent onset
        for _ in $(seq "$rounds"); do
            drawn=$("$probe" --settle 300 --stamp --timeout 1500 --colour $playhead --region $grid "$@" 2>"$work/sent" | tail -1) ||
                { cat "$work/sent" >&2; exit 1; }
            sleep 0.6
            sent=$(sed -n 's/^sent //p' "$work/sent")
            # The first block that sounds after the press, if it came while the round played.
            onset=$(awk -v t="$sent" '$1 > t && $1 < t + 500 { print; exit }' "$onsets")
            if [ "$drawn" = timeout ] || [ -z "$sent" ]; then
                fromOnset+=(timeout)
            elif [ -z "$onset" ]; then
                fromOnset+=(silent)
            else
                fromOnset+=("$(awk -v a="$drawn" -v b="$onset" 'BEGIN { printf "%.1f", a - b }')")
                fromPress+=("$(awk -v a="$onset" -v b="$sent" 'BEGIN { printf "%.1f", a - b }')")
            fi
            $stop
            sleep 1.2
        done
        minMax() { printf '%s\n' "$@" | sort -g | awk 'NR == 1 { lo = $1 } { hi = $1 } END { print lo "-" hi }'; }
        printf '%-56s %s\n' "$label: playhead after the first block that sounds (ms)" "$(minMax "${fromOnset[@]}")"
        printf '%-56s %s\n' "$label: first block that sounds after the press (ms)" "$( ((${#fromPress[@]})) && minMax "${fromPress[@]}")"
    }
    stopSpace() { xdotool key space; }
    stopPlay() { xdotool mousemove $(at 566 53) click 1 mousemove $(at 700 300); }
    audioRounds Space stopSpace key space
    audioRounds Play stopPlay click $(at 566 53)
    exit 0
fi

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
# Three notes drawn and selected, for the Strum dialog, which the side bar's third action button
# opens over the roll's right side; the round times its first drawing in its own area, and
# Escape closes it again. The hint strip (below the grid, left) names the button the pointer
# comes to rest on.
for x in 300 400 500; do xdotool mousemove $(at $x 400) click 1; sleep 0.3; done
xdotool mousemove $(at 700 600) key ctrl+a; sleep 0.5
strumButton="$(at 1375 277)"
strum() {
    "$probe" --settle 300 --region $(at 950 450) 380 300 click $strumButton
    sleep 0.3; xdotool key Escape; xdotool mousemove $(at 700 600); sleep 0.6
}
# From the button, whose hint is short, back to the grid: the tool's longer hint reaches into
# the row right of where the button's ends, and the round waits for its letters there (other
# drawing in the strip, the roll's own on the move, does not count).
hint() {
    xdotool mousemove $strumButton; sleep 0.6
    "$probe" --settle 300 --colour F1F5F9 $(at 380 856) 160 --region $(at 109 846) 450 22 move $(at 700 600)
}
range "Strum pressed: dialog drawn (ms)" strum
range "status hint follows the pointer (ms)" hint
