#!/bin/sh
# Builds the Debian package trelvani_<version>_amd64.deb and checks it with lintian.
# Usage: scripts/package.sh [OUTPUT_FOLDER]          (default: build/package)
# TRELVANI_PACKAGE_BUILD=FOLDER packs a folder that is already built instead of building first.
set -eu
cd "$(dirname "$0")/.."

out=${1:-build/package}
build=${TRELVANI_PACKAGE_BUILD:-}
if [ -z "$build" ]; then
    scripts/build.sh
    build=build
fi
mkdir -p "$out"
out=$(cd "$out" && pwd)
rm -f "$out"/trelvani_*.deb

# Files in the package are owned by root and readable by all, whatever the umask of the build.
(umask 022 && cd "$build" && cpack -G DEB -B "$out" >/dev/null)
rm -rf "$out/_CPack_Packages"
deb=$(ls "$out"/trelvani_*_amd64.deb)
echo "$deb"

if command -v lintian >/dev/null 2>&1; then
    lintian --fail-on error "$deb"
fi
