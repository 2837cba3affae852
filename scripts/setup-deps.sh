#!/usr/bin/env bash
# Installs the Debian packages that building, testing and playing need; with the argument
# "clang" also those of the sanitizer and fuzz builds (scripts/sanitize.sh, scripts/fuzz.sh),
# with "package" those of building the Debian package (scripts/package.sh), and with
# "package-check" those of checking it as well (scripts/package-check.sh).
# Does nothing when all of them are present already.
set -euo pipefail

packages=(
    cmake g++ make
    qt6-base-dev qt6-tools-dev qt6-l10n-tools qt6-translations-l10n
    qt6-svg-dev qt6-multimedia-dev
    xvfb xauth xdotool
    stockfish toga2
    fonts-dejavu-core
)
if [ "${1:-}" = clang ]; then
    # clang 14 with its sanitizer runtimes and libFuzzer.
    packages+=(clang-14 libclang-rt-14-dev)
fi
if [ "${1:-}" = package ] || [ "${1:-}" = package-check ]; then
    # CPack's dependency search: dpkg-shlibdeps and file.
    packages+=(dpkg-dev file)
fi
if [ "${1:-}" = package-check ]; then
    # The validators of the package and its desktop files, and ImageMagick for the window grab.
    packages+=(lintian desktop-file-utils appstream imagemagick)
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "Installing missing packages: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
    as_root=()
elif command -v sudo >/dev/null 2>&1; then
    as_root=(sudo)
else
    echo "These packages are missing and neither root nor sudo is available: ${missing[*]}" >&2
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -q
"${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
