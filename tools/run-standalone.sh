#!/usr/bin/env bash
# Installs what is missing, builds the plug-in and its standalone application, and runs it.
# Without a display the application runs under a virtual X server (Xvfb), and says so.
set -euo pipefail
source "$(dirname "$0")/common.sh"
"$repo_root/tools/install-deps.sh" --runtime-only

build="$repo_root/build/release"
cmake -S "$repo_root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DVT_BUILD_TESTS=OFF -DVT_BUILD_BENCH=OFF -DVT_LOG_ASSERTIONS=OFF >/dev/null
cmake --build "$build" -j"$jobs" --target Veltrancio_standalone 2>&1 | { grep -vE '^\[[0-9]+/[0-9]+\]' || true; }
cmake --build "$build" -j"$jobs" 2>&1 | { grep -vE '^\[[0-9]+/[0-9]+\]' || true; }
app="$build/app/Veltrancio"
[ -x "$app" ] || { echo "build failed"; exit 1; }
echo "Plug-in module: $build/clap/Veltrancio.clap"

if [ -z "${DISPLAY:-}" ]; then
    echo "No display found: running the standalone application under Xvfb (virtual display)."
    exec xvfb-run -a -s "-screen 0 1920x1200x24" "$app" "$@"
fi
exec "$app" "$@"
