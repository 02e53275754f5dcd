#!/usr/bin/env bash
# Starts the standalone application under Xvfb, waits, and writes a PNG of the screen.
# Usage: tools/screenshot.sh [out.png] [seconds-to-wait]
set -euo pipefail
source "$(dirname "$0")/common.sh"
out=$(readlink -f "${1:-$repo_root/build/screenshot.png}")
wait_s=${2:-4}
app="$repo_root/build/release/app/Veltrancio"
[ -x "$app" ] || app="$repo_root/build/test/app/Veltrancio"
[ -x "$app" ] || { echo "build the standalone first (tools/run-standalone.sh)"; exit 1; }
export VELTRANCIO_APPDATA_DIR=${VELTRANCIO_APPDATA_DIR:-$(mktemp -d)}
xvfb-run -a -s "-screen 0 1600x1000x24" bash -c "
    '$app' & pid=\$!
    sleep $wait_s
    import -window root '$out'
    kill \$pid; wait \$pid 2>/dev/null || true"
echo "wrote $out"
