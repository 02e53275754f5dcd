#!/usr/bin/env bash
# A third-party host's loader: qtractor's headless scanner must list the module
# with a stereo output, no audio input, and MIDI in and out.
# The scanner prints one line per plug-in:
#   CLAP|<name>|<audio ins>:<audio outs>|<midi ins>:<midi outs>|<params in>:<params out>|<flags>|<path>|<index>|<id>
set -euo pipefail
scanner=$(ls /usr/lib/*/qtractor/qtractor_plugin_scan /usr/lib/qtractor/qtractor_plugin_scan 2>/dev/null | head -n1 || true)
if [ -z "$scanner" ]; then
    echo "qtractor_plugin_scan not installed"; exit 1
fi
err=$(mktemp)
trap 'rm -f "$err"' EXIT
out=$(echo "CLAP:$(readlink -f "$1")" | QT_QPA_PLATFORM=offscreen timeout 60 "$scanner" 2>"$err" || true)
echo "$out"
cat "$err" >&2 || true

line=$(echo "$out" | grep '^CLAP|Veltrancio|' | head -n1 || true)
[ -n "$line" ] || { echo "plug-in not listed"; exit 1; }
IFS='|' read -r _ _ audio midi _ <<<"$line"
[ "$audio" = "0:2" ] || { echo "expected no audio input and two audio outputs, got $audio"; exit 1; }
[ "$midi" = "1:1" ] || { echo "expected MIDI in and out, got $midi"; exit 1; }
echo "qtractor lists Veltrancio: audio $audio, MIDI $midi"
