#!/usr/bin/env bash
# Takes the README's screenshots again from the real windows on the sample module, offscreen:
# run it after a change to a window, and commit docs/screenshots/.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)" --target screenshot_tour sample_modules
build/bin/screenshot_tour build/bin/Modules/NetworkingFundamentals.prx docs/screenshots
