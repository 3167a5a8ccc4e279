#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need, when any is missing; packages named
# as arguments are needed too (scripts/sanitize.sh and scripts/fuzz.sh ask for clang this way).
set -euo pipefail

packages=(build-essential cmake pkg-config qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite
          qt6-tools-dev qt6-tools-dev-tools qt6-documentation-tools libqt6help6
          libsqlite3-dev libjpeg62-turbo-dev libsodium-dev libzint-dev libgif-dev libxlsxwriter-dev libemf-dev poppler-utils libwmf-bin unzip xvfb xauth "$@")

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
    sudo=()
elif command -v sudo >/dev/null 2>&1; then
    sudo=(sudo)
else
    echo "These packages are missing and neither root nor sudo is available: ${missing[*]}" >&2
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq || true
"${sudo[@]}" apt-get install -y -qq "${missing[@]}"
