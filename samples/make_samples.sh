#!/usr/bin/env bash
# Makes the sample documents installed with the program, every one through glyphsmithy-cli and
# from the project's own pictures, so anyone can make them again:
#   samples/make_samples.sh [path/to/glyphsmithy-cli]     (default: build/src/cli/glyphsmithy-cli)
set -euo pipefail
cd "$(dirname "$0")/.."
cli="${1:-build/src/cli/glyphsmithy-cli}"
pictures=resources/pictures
toolbar=resources/toolbar
out=samples
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

"$cli" new 128 128 "$work/page.lumx"
"$cli" new 64 64 "$work/small.lumx"

# A blue rounded tile with a pencil and its drop shadow.
"$cli" apply "$work/small.lumx" "$out/pencil-tile.lumx" \
  color0=FF2E7DF0 ios import="$toolbar/Pencil.png" drop-shadow

# An orange tile with a board picture that shines.
"$cli" apply "$work/small.lumx" "$out/board-crystal.lumx" \
  color0=FFF08A24 ios import="$pictures/Board.png" crystal

# The save button in the Mac style, lit as under the pointer.
"$cli" apply "$work/small.lumx" "$out/save-hot.lumx" \
  import="$toolbar/Save.png" mac hot

# The program's own mark standing on a mirror.
"$cli" apply "$work/page.lumx" "$out/mark-reflection.lumx" \
  import="$pictures/AppIcon64.png" reflection

# A green glass tile: the Vista style over an imported picture, then a shade.
"$cli" apply "$work/small.lumx" "$out/vista-tile.lumx" \
  color0=FF2FA35A ios import="$toolbar/Open.png" vista shade

# A preview of each next to it, for the guide and the file manager.
for doc in "$out"/*.lumx; do
  "$cli" export "$doc" "${doc%.lumx}.png"
done
echo "samples written to $out/"
