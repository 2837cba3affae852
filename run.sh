#!/usr/bin/env bash
# Installs what is missing, builds Quorvel and starts it from its run directory.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/setup-deps.sh"
"$root/scripts/configure.sh"
cd "$root/build"
exec ./quorvel "$@"
