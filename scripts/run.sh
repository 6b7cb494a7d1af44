#!/usr/bin/env bash
# Installs what is missing, builds, and starts Campanor, the carillon player.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)"
exec build/default/bin/campanor "$@"
