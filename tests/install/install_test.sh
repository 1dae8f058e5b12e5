#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks it as a desktop would see it: the files
# are where the menus, the icon theme, the type database and the file manager look; the desktop
# entry validates; a .lumx file gets our type; the thumbnailer writes a PNG of the asked size.
#   install_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build="$1"
source_dir="$2"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

DESTDIR= cmake --install "$build" --prefix "$prefix" >/dev/null

for f in bin/glyphsmithy bin/glyphsmithy-cli bin/glyphsmithy-cli-engine \
         share/applications/glyphsmithy.desktop share/mime/packages/glyphsmithy.xml \
         share/thumbnailers/glyphsmithy.thumbnailer share/glyphsmithy/guide/index.html \
         share/glyphsmithy/guide/samples.html; do
  [[ -e "$prefix/$f" ]] || fail "$f was not installed"
done
[[ -x "$prefix/bin/glyphsmithy" && -x "$prefix/bin/glyphsmithy-cli" ]] || fail "programs not executable"
ls "$prefix"/share/glyphsmithy/samples/*.lumx >/dev/null 2>&1 || fail "no sample documents"
# Every page the guide links to is there, and every picture it shows.
for page in "$prefix"/share/glyphsmithy/guide/*.html; do
  for target in $(grep -o 'href="[^"#:]*' "$page" | sed 's/href="//') $(grep -o 'src="[^"]*' "$page" | sed 's/src="//'); do
    [[ -e "$(dirname "$page")/$target" ]] || fail "$(basename "$page") links to missing $target"
  done
done

cli="$prefix/bin/glyphsmithy-cli"
for size in 16 22 24 32 48 64 128 256; do
  for kind in apps/glyphsmithy mimetypes/application-x-glyphsmithy; do
    icon="$prefix/share/icons/hicolor/${size}x${size}/$kind.png"
    [[ -f "$icon" ]] || fail "missing $icon"
    "$cli" info "$icon" | grep -q "^page: $size x $size\$" || fail "$icon is not $size pixels"
  done
done

if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/share/applications/glyphsmithy.desktop" || fail "desktop entry"
else
  echo "desktop-file-validate is not installed; entry not validated"
fi

sample="$(ls "$prefix"/share/glyphsmithy/samples/*.lumx | head -n 1)"
# The type by content as well as by name: a copy without the extension.
cp "$sample" "$prefix/no-extension"
export XDG_DATA_HOME="$prefix/share" XDG_DATA_DIRS="$prefix/share:/usr/share"
if command -v update-mime-database >/dev/null; then
  update-mime-database "$prefix/share/mime" >/dev/null 2>&1 || fail "update-mime-database"
  if command -v xdg-mime >/dev/null && command -v mimetype >/dev/null; then
    type="$(XDG_CURRENT_DESKTOP= xdg-mime query filetype "$sample")"
    [[ "$type" == application/x-glyphsmithy ]] || fail "xdg-mime names $type"
    type="$(mimetype --brief "$prefix/no-extension")"
    [[ "$type" == application/x-glyphsmithy ]] || fail "magic rule: $type"
  else
    grep -q 'application/x-glyphsmithy' "$prefix/share/mime/globs2" || fail "type not registered"
  fi
fi

# The thumbnailer entry as a file manager runs it (%i input, %o output, %s size).
exec_line="$(sed -n 's/^Exec=//p' "$prefix/share/thumbnailers/glyphsmithy.thumbnailer")"
[[ "$(sed -n 's/^MimeType=//p' "$prefix/share/thumbnailers/glyphsmithy.thumbnailer")" == "application/x-glyphsmithy;" ]] \
  || fail "thumbnailer type"
command_line="${exec_line//%i/$sample}"
command_line="${command_line//%o/$prefix/thumb.png}"
command_line="${command_line//%s/256}"
command_line="${command_line/#glyphsmithy-cli/$cli}"
env -u QT_QPA_PLATFORM bash -c "$command_line" || fail "thumbnailer failed: $command_line"
"$cli" info "$prefix/thumb.png" | grep -q '^page: 256 x 256$' || fail "thumbnail is not 256 pixels"
echo "install into $prefix checked"
