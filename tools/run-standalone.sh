#!/usr/bin/env bash
# Installs what is missing, builds the plug-in and its standalone application, and runs it.
# Without a display the application runs under a virtual X server (Xvfb), and says so.
set -euo pipefail
source "$(dirname "$0")/common.sh"
"$repo_root/tools/install-deps.sh" --runtime-only

build="$repo_root/build/release"
cmake -S "$repo_root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DVT_BUILD_TESTS=OFF -DVT_BUILD_BENCH=OFF -DVT_LOG_ASSERTIONS=OFF >/dev/null
# A line every tenth of each build says how far it is; warnings and errors stay, a failed build
# stops here, and a build with nothing to do says nothing.
cmake --build "$build" -j"$jobs" --target Veltrancio_standalone 2>&1 | show_build_progress "Building the standalone application"
cmake --build "$build" -j"$jobs" 2>&1 | show_build_progress "Building the plug-in module"
app="$build/app/Veltrancio"
[ -x "$app" ] || { echo "build failed"; exit 1; }
echo "Plug-in module: $build/clap/Veltrancio.clap"

if [ -z "${DISPLAY:-}" ]; then
    echo "No display found: running the standalone application under Xvfb (virtual display)."
    exec xvfb-run -a -s "-screen 0 1920x1200x24" "$app" "$@"
fi
exec "$app" "$@"
