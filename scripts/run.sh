#!/usr/bin/env bash
# Installs whatever this Debian machine lacks, builds the program with its sample modules and
# starts it from its build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)" --target proctora sample_modules
exec build/bin/proctora
