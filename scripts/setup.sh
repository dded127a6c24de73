#!/usr/bin/env bash
# Installs what the build and the tests need and is missing: the Debian
# packages listed in scripts/packages.txt, then the node packages of the
# tests (tests/node, pinned by its package-lock.json) where npm exists.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

install_debian_packages() {
    mapfile -t wanted < <(grep -vE '^\s*(#|$)' "$here/packages.txt")
    missing=()
    for pkg in "${wanted[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$pkg")
        fi
    done
    if [ ${#missing[@]} -eq 0 ]; then
        return 0
    fi
    echo "setup: installing ${missing[*]}"
    if [ "$(id -u)" -ne 0 ]; then
        if command -v sudo >/dev/null 2>&1; then
            sudo apt-get update -qq && sudo DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
            return 0
        fi
        echo "setup: not root; run as root: apt-get update && apt-get install -y ${missing[*]}" >&2
        exit 1
    fi
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# The independent SimConnect client that checks the stand-in simulator.
install_node_packages() {
    local dir="$here/../tests/node"
    if ! command -v npm >/dev/null 2>&1; then
        echo "setup: npm not found; the stand-in simulator's node check will be skipped" >&2
        return 0
    fi
    local pinned installed
    pinned="$(sed -n 's/.*"node-simconnect": *"\([^"]*\)".*/\1/p' "$dir/package.json")"
    installed="$(sed -n 's/^ *"version": *"\([^"]*\)".*/\1/p' \
        "$dir/node_modules/node-simconnect/package.json" 2>/dev/null | head -n 1 || true)"
    if [ -n "$pinned" ] && [ "$pinned" = "$installed" ]; then
        return 0
    fi
    echo "setup: installing the node packages of tests/node"
    if ! (cd "$dir" && npm ci --no-audit --no-fund --loglevel=error); then
        echo "setup: npm ci failed in tests/node; the stand-in simulator's node check will fail" >&2
    fi
}

install_debian_packages
install_node_packages
