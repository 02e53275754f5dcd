#!/usr/bin/env bash
# The module must export clap_entry and nothing else.
set -euo pipefail
syms=$(nm -D --defined-only "$1" | awk '{print $3}' | grep -v '^$' | sort -u)
if [ "$syms" != "clap_entry" ]; then
    echo "unexpected exported symbols:"; echo "$syms"; exit 1
fi
echo "exports: clap_entry only"
