#!/usr/bin/env bash
# Installs what is missing, configures and builds everything into the build
# folder (KELTO_BUILD_DIR, default "build"). run.sh and test.sh start here.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
./scripts/setup.sh
build_dir="${KELTO_BUILD_DIR:-build}"
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build_dir" -j "$(nproc)"
