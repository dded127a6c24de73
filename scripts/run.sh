#!/usr/bin/env bash
# Builds (scripts/build.sh) and starts the hub from the build's application
# directory (under Xvfb when there is no display). Arguments are passed to
# the program (for example: ./scripts/run.sh -language en).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
./scripts/build.sh
build_dir="${KELTO_BUILD_DIR:-build}"
exe="$build_dir/KeltoLumra/Kelto Lumra"
if [ ! -x "$exe" ]; then
    echo "run: $exe was not built" >&2
    exit 1
fi
if [ "$(id -u)" -eq 0 ]; then
    # The web engine refuses its sandbox as root.
    echo "run: running as root; the web view runs without its sandbox"
    export QTWEBENGINE_DISABLE_SANDBOX=1
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "run: no display found; starting the hub under Xvfb (virtual screen 1920x1080)"
    exec xvfb-run -a -s "-screen 0 1920x1080x24" "$exe" "$@"
fi
exec "$exe" "$@"
