#!/usr/bin/env bash
# Takes the guide's screenshots with tools/screenshot.sh and copies the sample previews.
set -euo pipefail
cd "$(dirname "$0")/../.."
tools/screenshot.sh docs/guide/images/window-new.png 1000 720
tools/screenshot.sh docs/guide/images/window-sample.png 1000 720 samples/board-crystal.lumx
cp samples/*.png docs/guide/images/
