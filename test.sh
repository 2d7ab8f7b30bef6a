#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test with CTest.
#   ./test.sh                 the whole suite
#   ./test.sh --sanitize KIND  the suite built with a sanitizer (address or thread) in build-KIND/
#   ./test.sh -R PATTERN      extra arguments go to ctest
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps

configure=()
if [ "${1:-}" = "--sanitize" ]; then
  kind=${2:?"--sanitize takes address or thread"}
  shift 2
  export PLOXA_BUILD_DIR="build-$kind"
  export PLOXA_BUILD_TYPE=Debug
  configure=(-DPLOXA_SANITIZE="$kind")
fi
build_dir=${PLOXA_BUILD_DIR:-build}
./scripts/build -DPLOXA_BUILD_TESTS=ON "${configure[@]}"
cd "$build_dir"
ctest --output-on-failure --parallel "$(nproc)" "$@"
