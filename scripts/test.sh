#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# Compiled objects are shared between checkouts of the tree on one machine.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
cmake --preset default
cmake --build --preset default -j "$(nproc)"
# Fuzz targets are built with clang and each run for a bounded time.
bash scripts/fuzz.sh
ctest --preset default -j "$(nproc)"
# The tests of app/ and platform/ once more under AddressSanitizer and
# UndefinedBehaviorSanitizer, so a use of freed memory fails the run.
cmake --preset asan
cmake --build --preset asan -j "$(nproc)" --target tests_app tests_platform
ctest --preset asan -j "$(nproc)"
