# Shared by the tools: ccache settings that let clones in other folders share hits.
repo_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export CCACHE_BASEDIR="$repo_root"
export CCACHE_NOHASHDIR=true
# Translation units built on a precompiled header are cached only with this sloppiness.
export CCACHE_SLOPPINESS=pch_defines,time_macros
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-5G}
jobs=$(nproc)
# clang, which the test, race-detector and fuzz builds use: with the precompiled framework header
# it compiles the suite in about two thirds of gcc's time. Debian's clang-14 package alone names
# it clang++-14.
clang_cxx=$(command -v clang++ || command -v clang++-14 || true)
clang_cc=$(command -v clang || command -v clang-14 || true)

# reset_cache_on_compiler_change build-folder compiler: a build folder configured with another
# compiler starts again from an empty cache (CMake cannot switch compilers in place).
reset_cache_on_compiler_change() {
    local cache="$1/CMakeCache.txt" wanted
    wanted=$(command -v "$2" || echo "$2")
    if [ -f "$cache" ] && [ "$(awk -F= '/^CMAKE_CXX_COMPILER:/ { print $2 }' "$cache")" != "$wanted" ]; then
        rm -rf "$cache" "$1/CMakeFiles"
    fi
}

# show_build_progress WHAT: a ninja build's output (read on stdin) as the scripts show it. In place
# of ninja's line a step, "WHAT: N of M steps (P %)" at the first step and again at each further
# tenth of the build; everything else (warnings, errors, a failed step's command) as it comes. A
# build with nothing to do says nothing, and neither do the build's own checks of its build files
# (the steps numbered 0, and CMake run again with its status lines when a folder changed).
show_build_progress() {
    local what="$1" line step total tenth shown=-1 planned=0
    while IFS= read -r line; do
        if [[ $line =~ ^\[([0-9]+)/([0-9]+)\]\ (.*)$ ]]; then
            step=${BASH_REMATCH[1]} total=${BASH_REMATCH[2]}
            [ "$step" -gt 0 ] || continue
            [[ ${BASH_REMATCH[3]} =~ ^Re-(running\ CMake|checking\ globbed\ directories) ]] && continue
            # After CMake ran again the build starts over with a plan of its own.
            [ "$total" -eq "$planned" ] || { planned=$total; shown=-1; }
            tenth=$((step * 10 / total))
            if [ "$shown" -lt 0 ] || [ "$tenth" -gt "$shown" ]; then
                echo "$what: $step of $total steps ($((step * 100 / total)) %)"
                shown=$tenth
            fi
        elif [ "$line" != "ninja: no work to do." ] && [[ ! $line =~ ^--\  ]]; then
            printf '%s\n' "$line"
        fi
    done
}

# isolate_home folder: from here on the programs this script runs see a home of their own inside
# folder (a build folder), never the real one: HOME, the XDG folders the framework reads (settings,
# data, cache, state) and the plug-in's own folders (app data, desktop, temp, Documents) all point
# inside it. The home starts empty on every call, so home_leftovers can tell what a run left there.
isolate_home() {
    local root="$1"
    export HOME="$root/user"
    rm -rf "$HOME"
    mkdir -p "$HOME"
    export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share"
    export XDG_CACHE_HOME="$HOME/.cache" XDG_STATE_HOME="$HOME/.local/state"
    export VELTRANCIO_APPDATA_DIR="$root/appdata" VELTRANCIO_DESKTOP_DIR="$root/desktop"
    export VELTRANCIO_TEMP_DIR="$root/temp" VELTRANCIO_DOCUMENTS_DIR="$root/documents"
    mkdir -p "$VELTRANCIO_APPDATA_DIR" "$VELTRANCIO_DESKTOP_DIR" "$VELTRANCIO_TEMP_DIR" "$VELTRANCIO_DOCUMENTS_DIR"
}

# home_leftovers: what the programs run since isolate_home left in the home folder, one path a
# line, apart from what the system's own programs keep there whoever runs them: fontconfig's
# cache of the fonts it scanned, and dconf's user cache, which gsettings makes when the framework
# asks it for the desktop's scale factor as a window opens.
home_leftovers() {
    (cd "$HOME" && find . -mindepth 1 | sed 's|^\./||' |
        grep -vxE '\.cache|\.cache/fontconfig(/.*)?|\.cache/dconf(/user)?' || true)
}

# clone_files_state: what in the checkout git does not hold as committed: every tracked file that
# differs from the last commit and every untracked file (ignored ones too; the build folders are
# left out), one line each with a hash of its content. Empty outside a git checkout. A run that
# leaves the checkout as it found it gives the same lines before and after.
clone_files_state() {
    git -C "$repo_root" rev-parse --git-dir >/dev/null 2>&1 || return 0
    (
        cd "$repo_root"
        { git diff --name-only HEAD -- 2>/dev/null || true; git ls-files --others -- ':(exclude,glob)build*/**'; } |
            sort -u | while IFS= read -r f; do
                if [ -f "$f" ] || [ -L "$f" ]; then
                    echo "$(git hash-object --no-filters -- "$f") $f"
                else
                    echo "deleted $f"
                fi
            done
    )
}

# start_standalone_on_virtual_display APP WORK SETTINGS_JSON: a virtual display of its own (a free
# number, picked at random) and the standalone application on it, in a home inside WORK whose
# settings file holds SETTINGS_JSON. Sets DISPLAY, xvfb_pid and app_pid (the caller's exit trap
# ends both) and window (the main window's id); fails when the window does not appear.
start_standalone_on_virtual_display() {
    local app="$1" work="$2" settings="$3" number
    isolate_home "$work"
    printf '%s\n' "$settings" >"$VELTRANCIO_APPDATA_DIR/settings.json"
    number=$((50 + RANDOM % 200))
    while [ -e /tmp/.X$number-lock ] || [ -e /tmp/.X11-unix/X$number ]; do number=$((number + 1)); done
    export DISPLAY=:$number
    Xvfb "$DISPLAY" -screen 0 1600x1200x24 -nolisten tcp >"$work/xvfb.log" 2>&1 & xvfb_pid=$!
    for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
    "$app" >"$work/app.log" 2>&1 & app_pid=$!
    window=""
    for _ in $(seq 300); do
        window=$(xdotool search --onlyvisible --name '^Veltrancio' 2>/dev/null | head -1 || true)
        [ -n "$window" ] && break
        sleep 0.1
    done
    [ -n "$window" ] || { echo "the window did not appear" >&2; cat "$work/app.log" >&2; return 1; }
}
