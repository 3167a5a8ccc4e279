#!/usr/bin/env bash
# Installs what is missing, builds, creates the samples database when it is missing and starts Kodal.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
scripts/build.sh
if [ ! -f build/bin/Samples/Kodal.sqlite ]; then
    echo "Creating the samples database..."
    build/bin/kodal-samples --dir build/bin/Samples
fi
exec build/bin/kodal "$@"
