#!/bin/sh
# Installs what is missing, builds and starts Trelvani.
set -eu
cd "$(dirname "$0")/.."
scripts/build.sh
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "No graphical desktop was found, so Trelvani cannot open its window; use build/bin/trelvani-cli instead."
    exit 1
fi
exec build/bin/trelvani "$@"
