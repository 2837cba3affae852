#!/usr/bin/env bash
# Builds the Debian package build/quorvel_VERSION_ARCH.deb: installs what is missing, builds
# what changed and runs `cpack -G DEB` in build/. Install it with
#   sudo apt install ./build/quorvel_*.deb
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"
"$root/scripts/setup-deps.sh" package
"$root/scripts/configure.sh"
rm -f "$build"/quorvel_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/quorvel_*.deb)
echo "package: ${deb#"$root"/} ($(du -k "$deb" | cut -f1) KiB)"
