#!/bin/sh
# Installs the Debian packages Trelvani needs to build, run and test, skipping those already present.
# With the argument "fuzz", also what scripts/fuzz.sh needs (clang with libFuzzer and the sanitizers).
set -eu

PACKAGES="cmake g++ make pkg-config
qt6-base-dev qt6-base-dev-tools qt6-svg-dev libqt6svg6
firebird-dev libfbclient2 firebird3.0-server-core firebird3.0-utils firebird3.0-server
libbotan-2-dev libcurl4-openssl-dev libxlsxwriter-dev libcsv-dev
libgtest-dev libgmock-dev libbenchmark-dev python3 python3-pyftpdlib
famfamfam-flag-png python3-zxcvbn breeze-icon-theme
xvfb xauth xdotool poppler-utils qt6-translations-l10n
oathtool libsodium-dev python3-nacl dbus libsecret-tools python3-secretstorage
at-spi2-core python3-pyatspi python3-gi
librsvg2-bin dpkg-dev lintian appstream desktop-file-utils"
FUZZ_PACKAGES="clang-14 libclang-rt-14-dev"
if [ "${1:-}" = fuzz ]; then
    PACKAGES="$PACKAGES $FUZZ_PACKAGES"
fi

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done

if [ -z "$missing" ]; then
    exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
    SUDO=""
else
    SUDO="sudo"
fi

echo "Installing:$missing"
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -q
# shellcheck disable=SC2086
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $missing
