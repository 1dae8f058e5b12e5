// SVG pictures opened or imported: recognition, the bounds checked before librsvg sees the XML,
// and a small drawing of what passes them.
#include <QByteArray>
#include <cstddef>
#include <cstdint>

#include "files/svg_picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  LooksLikeSvg(bytes);
  const FileResultOr<SvgPicture> svg = SvgPicture::Read(bytes);
  if (!svg) return 0;
  const QSize side = SvgOpenSize(svg->IntrinsicSize(), 32);
  if (side.width() < 1 || side.height() < 1 || side.width() > 32 || side.height() > 32) {
    __builtin_trap();
  }
  const FileResultOr<QImage> image = svg->Render(side);
  if (image && (image->size() != side || image->format() != QImage::Format_ARGB32)) {
    __builtin_trap();
  }
  return 0;
}
