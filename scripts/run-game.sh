#!/usr/bin/env bash
# Starts the game from the build folder, where the build put its images.
set -euo pipefail
build=${1:-build}
cd "$(dirname "$0")/../$build"
exec ./velmora
