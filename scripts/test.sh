#!/usr/bin/env bash
# Builds everything (scripts/build.sh) and runs every test (headless).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
./scripts/build.sh
export QT_QPA_PLATFORM=offscreen
cd "${KELTO_BUILD_DIR:-build}"
ctest --output-on-failure -j "$(nproc)" --timeout 600
