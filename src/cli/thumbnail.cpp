#include "thumbnail.h"

#include <QPainter>

#include <algorithm>

#include "cli/file_gateway.h"
#include "core/icon_document.h"
#include "files/picture_export.h"
#include "files/png_codec.h"
#include "files/safe_write.h"

QImage MakeThumbnail(IconDocument& doc, int size) {
  doc.RebuildComposite(5, false);
  const QImage page = RenderExportCanvas(doc.Composite, doc.BackgroundColor, ExportType::PNG);
  const int side = std::max(page.width(), page.height());
  if (page.isNull() || side <= 0) {
    QImage empty(size, size, QImage::Format_ARGB32);
    empty.fill(Qt::transparent);
    return empty;
  }
  if (side >= size) return RenderIconImage(page, size);
  const int factor = size / side;
  QImage out(size, size, QImage::Format_ARGB32);
  out.fill(Qt::transparent);
  QPainter p(&out);
  p.setRenderHint(QPainter::SmoothPixmapTransform, false);
  const QSize shown(page.width() * factor, page.height() * factor);
  p.drawImage(QRect(QPoint((size - shown.width()) / 2, (size - shown.height()) / 2), shown), page);
  return out;
}

int RunThumbnail(const QString& file, const QString& out, int size, QTextStream& err) {
  OpenedFile opened = OpenForCli(file, std::nullopt);
  if (!opened.document) {
    err << file << ": " << opened.error << "\n";
    return 2;
  }
  const QByteArray png = EncodePng(MakeThumbnail(*opened.document, size));
  const QString failure = png.isEmpty() ? QStringLiteral("the picture could not be encoded")
                                        : WriteFileAtomically(out, png);
  if (failure.isEmpty()) return 0;
  err << out << ": " << failure << "\n";
  return 3;
}
