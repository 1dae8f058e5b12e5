/*
 * Renders the page as a square PNG thumbnail and writes it atomically. MakeThumbnail rebuilds the
 * composite first, so the picture reflects the current layers before the page is rendered over its
 * background.
 */
#include "thumbnail.h"

#include <QPainter>

#include <algorithm>

#include "core/icon_document.h"
#include "files/picture_export.h"
#include "files/png_codec.h"
#include "files/safe_write.h"

QImage MakeThumbnail(IconDocument& doc, int size) {
  doc.RebuildComposite(false);
  const QImage page =
      RenderExportCanvas(doc.PageComposite(), doc.Model.Background(), ExportType::PNG);
  const int side = std::max(page.width(), page.height());
  // A null page gives a fully transparent square of the requested size.
  if (page.isNull() || side <= 0) {
    QImage empty(size, size, QImage::Format_ARGB32);
    empty.fill(Qt::transparent);
    return empty;
  }
  if (side >= size) return RenderIconImage(page, size);
  // A whole factor rounded down: size 256 with a 48 x 32 page gives factor 5, a 240 x 160 picture
  // placed at (8, 48).
  const int factor = size / side;
  QImage out(size, size, QImage::Format_ARGB32);
  out.fill(Qt::transparent);
  QPainter p(&out);
  p.setRenderHint(QPainter::SmoothPixmapTransform, false);
  const QSize shown(page.width() * factor, page.height() * factor);
  p.drawImage(QRect(QPoint((size - shown.width()) / 2, (size - shown.height()) / 2), shown), page);
  return out;
}

FileResult WriteThumbnail(IconDocument& doc, const QString& out, int size) {
  const QByteArray png = EncodePng(MakeThumbnail(doc, size));
  if (png.isEmpty()) {
    return FileResult::Failure(out, QStringLiteral("the picture could not be encoded"));
  }
  return WriteFileAtomically(out, png);
}
