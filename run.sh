#!/usr/bin/env bash
# Installs what is missing, builds and starts Kodal. The program builds its samples database itself, in its
# own program directory ($KODAL_HOME when set), the first time it does not find one.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
scripts/build.sh
exec build/bin/kodal "$@"
