#!/usr/bin/env bash
# Saves a picture of the editor window after File > New (64 x 64) under a virtual X display:
#   tools/screenshot.sh [OUT.png [WIDTH HEIGHT [DOCUMENT]]]   (default: build/screenshot.png)
# With a DOCUMENT it opens that file instead of making a new page.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh
glyph_install_missing
glyph_build
out="$(realpath -m "${1:-build/screenshot.png}")"
shift || true
args=()
[[ $# -ge 2 ]] && args+=("$1" "$2")
[[ $# -ge 3 ]] && args+=("$(realpath -m "$3")")
exec xvfb-run -a -s "-screen 0 1280x900x24" ./build/tools/glyphsmithy-shot "$out" "${args[@]}"
