#!/usr/bin/env bash
# Installs what is missing, builds, and starts Ploxa. Arguments go to the program
# (for example --home DIR).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps
./scripts/build
exec ./build/bin/ploxa "$@"
