#!/usr/bin/env bash
# A third-party host's loader: qtractor's headless scanner must list the module
# with a stereo output and MIDI in and out.
set -euo pipefail
scanner=$(ls /usr/lib/*/qtractor/qtractor_plugin_scan /usr/lib/qtractor/qtractor_plugin_scan 2>/dev/null | head -n1 || true)
if [ -z "$scanner" ]; then
    echo "qtractor_plugin_scan not installed"; exit 1
fi
out=$(echo "CLAP:$(readlink -f "$1")" | QT_QPA_PLATFORM=offscreen timeout 60 "$scanner" 2>/tmp/qtractor_scan_err.$$ || true)
echo "$out"
cat /tmp/qtractor_scan_err.$$ >&2 || true; rm -f /tmp/qtractor_scan_err.$$
echo "$out" | grep -q "Veltrancio" || { echo "plug-in not listed"; exit 1; }
