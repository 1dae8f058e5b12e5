/*
 * Keeps a row of equal cells in one ARGB32 image: AppendImage (reached through SaveToStream) adds
 * a cell at the used width, RemoveImage cuts one out, and LoadStream and QuitSaveStream move the
 * whole strip as PNG bytes. An optional double-size partner, strip2x_, is built from resource
 * pictures by LoadHighRatio. Every change to the strip itself nulls the partner, so a stale
 * partner is never drawn. DrawImage picks between the two at paint time from the painter's pixel
 * ratio. GetImageSize must set the cell size before cells are appended or a partner is built,
 * since both read it.
 */
#include "cls_toolbar.h"

#include <QBuffer>
#include <QImageReader>
#include <algorithm>

#include "controls/artwork_ratio.h"
#include "imaging/draw_image.h"
#include "imaging/rounding.h"

namespace {
constexpr int kMaxStripSide = 8192;  // a strip is a tool bar's pictures, never a large image
}

void ClsToolbar::GetImageSize(int cellWidth, int cellHeight) {
  cellWidth_ = cellWidth;
  cellHeight_ = cellHeight;
}

void ClsToolbar::LoadStream(const QByteArray& mStream) {
  // An empty array returns before any decoding, so the current strip and its partner stay as they
  // were.
  if (mStream.isEmpty()) return;
  QBuffer buffer;
  buffer.setData(mStream);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "png");
  // The format is fixed to PNG and not guessed from the bytes, so any other data fails at size()
  // or read() and leaves the strip unchanged.
  reader.setDecideFormatFromContent(false);
  const QSize size = reader.size();
  // The size comes from the PNG header before any pixels are decoded, so an image larger than 8192
  // on either side is refused without allocating it.
  if (!size.isValid() || size.width() > kMaxStripSide || size.height() > kMaxStripSide) return;
  QImage image;
  if (!reader.read(&image)) return;
  strip_ = image.convertToFormat(QImage::Format_ARGB32);
  // The old partner was built for the previous strip, so it is dropped.
  strip2x_ = QImage();
}

int ClsToolbar::QuitSaveStream(QByteArray& nStream) const {
  nStream.clear();
  // A null strip yields an empty array, which LoadStream later ignores; the result is 1 either
  // way.
  if (strip_.isNull()) return 1;
  QBuffer buffer(&nStream);
  buffer.open(QIODevice::WriteOnly);
  strip_.save(&buffer, "png");
  return 1;
}

void ClsToolbar::SaveToStream(const QString& nFilename, int, bool) {
  QImage picture;
  // The name "1" marks a separator, so no file is read and the picture stays null, which gives an
  // empty cell.
  if (nFilename != QStringLiteral("1")) {
    QImageReader reader(nFilename);
    const QSize size = reader.size();
    if (size.isValid() && size.width() <= kMaxStripSide && size.height() <= kMaxStripSide) {
      // An unreadable file, or one over the size limit, leaves the picture null, and its cell is
      // still appended but left empty.
      if (!reader.read(&picture)) picture = QImage();
    }
  }
  AppendImage(picture);
}

void ClsToolbar::AppendImage(const QImage& picture) {
  // Nothing is appended while either cell side is zero or negative, or while a row of that height
  // would pass the size limit.
  if (cellWidth_ <= 0 || cellHeight_ <= 0 || cellHeight_ > kMaxStripSide) return;
  strip2x_ = QImage();
  // The new strip is always kStripWidth wide and one cell high. The old strip is drawn scaled into
  // that whole rectangle, which is a 1:1 copy when it already has that size.
  QImage next(kStripWidth, cellHeight_, QImage::Format_ARGB32_Premultiplied);
  next.fill(Qt::transparent);
  QPainter p(&next);
  p.setRenderHint(QPainter::SmoothPixmapTransform, true);
  int cellX = 0;
  if (!strip_.isNull()) {
    p.drawImage(QRect(0, 0, kStripWidth, cellHeight_), strip_);
    // usedWidth_ is the x where the next cell starts. With 32-pixel cells, two appends leave it at
    // 64, so the third picture lands at x 64 and the value becomes 96.
    cellX = usedWidth_;
  }
  usedWidth_ = cellX + cellWidth_;
  if (!picture.isNull()) p.drawImage(QRect(cellX, 0, cellWidth_, cellHeight_), picture);
  p.end();
  // Painting is done in premultiplied form, then the strip is turned back into ARGB32, the format
  // every other path keeps.
  strip_ = next.convertToFormat(QImage::Format_ARGB32);
}

void ClsToolbar::RemoveImage(int cInx) {
  if (strip_.isNull() || cInx < 0) return;
  strip2x_ = QImage();
  const int w = strip_.width();
  const int cellX = cInx * cellWidth_;
  // A strip no wider than one cell becomes a single transparent cell, and the used width goes back
  // to 0.
  if (w <= cellWidth_) {
    strip_ = QImage(cellWidth_, cellHeight_, QImage::Format_ARGB32);
    strip_.fill(Qt::transparent);
    usedWidth_ = 0;
    return;
  }
  QImage next(w - cellWidth_, strip_.height(), QImage::Format_ARGB32);
  next.fill(Qt::transparent);
  QPainter p(&next);
  // Source mode copies pixels and their alpha as they are, with no blending onto the transparent
  // fill.
  p.setCompositionMode(QPainter::CompositionMode_Source);
  // The columns left of the cell are kept, then the columns right of it move left by one cell.
  // With 32-pixel cells, a 500-wide strip and cInx 2, x 0–63 stay, x 96–499 move to x 64, and the
  // strip becomes 468 wide.
  p.drawImage(QPoint(0, 0), strip_, QRect(0, 0, cellX, strip_.height()));
  p.drawImage(QPoint(cellX, 0), strip_,
              QRect(cellX + cellWidth_, 0, w - cellX - cellWidth_, strip_.height()));
  p.end();
  strip_ = next;
  // The used width shrinks only when the removed cell lay inside it, and it never goes below 0.
  if (usedWidth_ > cellX) usedWidth_ = std::max(0, usedWidth_ - cellWidth_);
}

void ClsToolbar::Clear() {
  strip_ = QImage();
  strip2x_ = QImage();
  usedWidth_ = 0;
}

void ClsToolbar::LoadHighRatio(const QString& folder, const QStringList& files) {
  strip2x_ = QImage();
  // Partner cells are twice the strip's cells on each side, so 32x32 cells need 64x64 pictures.
  const int w = 2 * cellWidth_;
  const int h = 2 * cellHeight_;
  // The whole partner row must fit the size limit. Five 64-wide cells make 320 and pass, while 129
  // of them would make 8256 and leave the strip without a partner.
  if (files.isEmpty() || w <= 0 || h <= 0 || h > kMaxStripSide ||
      files.size() * w > kMaxStripSide) {
    return;
  }
  QImage next(static_cast<int>(files.size()) * w, h, QImage::Format_ARGB32_Premultiplied);
  next.fill(Qt::transparent);
  QPainter p(&next);
  p.setCompositionMode(QPainter::CompositionMode_Source);
  for (int k = 0; k < files.size(); ++k) {
    const QString& name = files[k].trimmed();
    // Empty names and the separator "1" leave their cell transparent but still take its place, so
    // each partner cell lines up with its strip cell.
    if (name.isEmpty() || name == QStringLiteral("1")) continue;
    QImage partner(HighRatioPath(QStringLiteral(":/%1/%2").arg(folder, name)));
    if (partner.size() != QSize(w, h)) return;  // missing or not this strip's cell: no partner
    partner.setDevicePixelRatio(1);  // placed by its pixels ("@2x" names read as ratio 2)
    p.drawImage(QPoint(k * w, 0), partner);
  }
  p.end();
  strip2x_ = next.convertToFormat(QImage::Format_ARGB32);
}

void ClsToolbar::DrawImage(QPainter& surface, float opacity, float dstX, float dstY, float dstWidth,
                           float dstHeight, float srcX, float srcY) const {
  if (strip_.isNull()) return;
  // The painter's ratio is read at every draw, so a window moved to a screen with another scale
  // picks the matching strip.
  const qreal ratio = PainterRatio(surface);
  if (ratio > 1 && !strip2x_.isNull()) {
    // Pixel for pixel at 2; filtered down at 1.25 or 1.5, where dropping rows would break lines.
    const bool smooth = surface.testRenderHint(QPainter::SmoothPixmapTransform);
    surface.setRenderHint(QPainter::SmoothPixmapTransform, ratio != 2);
    // Source coordinates and cell size double in the partner. Cell x 64 at 32 pixels is read from
    // x 128 at 64 pixels, while the destination rectangle stays the same.
    DrawImageWithOpacity(surface, strip2x_, opacity, dstX, dstY, dstWidth, dstHeight, 2 * srcX,
                         2 * srcY, 2.0f * cellWidth_, 2.0f * cellHeight_);
    // The caller's smoothing hint is put back as it was before the partner was drawn.
    surface.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    return;
  }
  DrawImageWithOpacity(surface, strip_, opacity, dstX, dstY, dstWidth, dstHeight, srcX, srcY,
                       static_cast<float>(cellWidth_), static_cast<float>(cellHeight_));
}
