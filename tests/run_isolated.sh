#!/usr/bin/env bash
# Runs one test executable with a fresh HOME, XDG folders and TMPDIR of its own,
# headless, in its own session; every process left in that session afterwards
# is ended by its process-group id. Where the system allows it, the test also
# gets a network namespace of its own with only loopback, as a second guard:
# the tests themselves use only 127.0.0.1 and must pass without it. A run
# without the namespace says so on standard error.
set -u
if [ -z "${KELTO_TEST_NETNS:-}" ]; then
    if command -v unshare >/dev/null 2>&1 && unshare -n true 2>/dev/null; then
        KELTO_TEST_NETNS=1 exec unshare -n "$0" "$@"
    elif command -v unshare >/dev/null 2>&1 && unshare -rn true 2>/dev/null; then
        KELTO_TEST_NETNS=1 exec unshare -rn "$0" "$@"
    fi
    echo "run_isolated.sh: no network namespace here (unshare missing or refused):" \
         "$(basename "$1") runs without network isolation" >&2
fi
if [ -n "${KELTO_TEST_NETNS:-}" ]; then
    ip link set lo up 2>/dev/null || true
fi
root="$(mktemp -d "${TMPDIR:-/tmp}/kelto-test.XXXXXX")"
chmod 700 "$root"
mkdir -p "$root/home" "$root/config" "$root/data" "$root/cache" "$root/runtime" "$root/tmp"
chmod 700 "$root/runtime"
export HOME="$root/home"
export XDG_CONFIG_HOME="$root/config"
export XDG_DATA_HOME="$root/data"
export XDG_CACHE_HOME="$root/cache"
export XDG_RUNTIME_DIR="$root/runtime"
export TMPDIR="$root/tmp"
export QT_QPA_PLATFORM=offscreen
export QT_QUICK_BACKEND=software
unset DISPLAY WAYLAND_DISPLAY
if [ "$(id -u)" -eq 0 ]; then
    export QTWEBENGINE_DISABLE_SANDBOX=1
fi
setsid "$@" &
pid=$!
wait "$pid"
rc=$?
kill -TERM -- "-$pid" 2>/dev/null && sleep 0.2
kill -KILL -- "-$pid" 2>/dev/null
rm -rf "$root"
exit "$rc"
