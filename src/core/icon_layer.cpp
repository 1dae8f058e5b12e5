/*
 * Keeps a layer's image, its vector source link and its premultiplied copy in step, and builds new
 * layers from pictures. The source link holds only while SourceKey equals the image's cacheKey, so
 * any pixel write breaks it. RedrawFromSource replaces the image and then re-attaches the same
 * source so the link survives. Premultiplied() builds the faded copy on demand,
 * RefreshPremultiplied patches it after an edit to one area, and ReleaseCache drops it.
 */
#include "icon_layer.h"

#include <cstring>

#include <QPainter>

#include "imaging/bitmap_copy.h"
#include "imaging/shape_builders.h"

void IconLayer::SetImage(QImage image) {
  Image = std::move(image);
  ImageWidth = Image.width();
  ImageHeight = Image.height();
}

void IconLayer::AttachSource(std::shared_ptr<const VectorSource> source) {
  Source = std::move(source);
  // The key pins the link to this exact image; with no source it is 0.
  SourceKey = Source ? Image.cacheKey() : 0;
}

bool IconLayer::RedrawFromSource(QSize size) {
  if (!RendersFromSource() || size.isEmpty()) return false;
  const QImage drawn = Source->Render(size);
  // A render of another size is refused and leaves the layer untouched.
  if (drawn.size() != size) return false;
  std::shared_ptr<const VectorSource> source = Source;
  SetImage(drawn.convertToFormat(QImage::Format_ARGB32));
  // SetImage gave the image a new cacheKey; attaching again makes SourceKey match it, so the
  // redrawn pixels still count as the source's.
  AttachSource(std::move(source));
  return true;
}

namespace {

QImage Premultiply(const QImage& image, float opacity) {
  QImage converted = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  // Opacity 1 or more needs no fading; a negative value is clamped to 0 below.
  if (opacity < 1.0f) {
    // Fading once here lets every later composite blend at full opacity, Qt's fastest path.
    QImage faded(converted.size(), QImage::Format_ARGB32_Premultiplied);
    faded.fill(Qt::transparent);
    QPainter p(&faded);
    p.setOpacity(std::max(0.0f, opacity));
    p.drawImage(0, 0, converted);
    p.end();
    converted = faded;
  }
  return converted;
}

}  // namespace

void IconLayer::RefreshPremultiplied(const QRect& area, qint64 keyBefore) {
  if (premultiplied_.isNull() || premultipliedKey_ != keyBefore || premultipliedOpacity_ != Opacity ||
      premultiplied_.size() != Image.size()) {
    // Leaving premultipliedKey_ as it was means it no longer matches Image, so the next
    // Premultiplied() converts the whole image.
    return;
  }
  const QRect part = area & Image.rect();
  if (!part.isEmpty()) {
    // Each pixel converts on its own, so converting the part gives the bytes the whole would.
    const QImage piece = Premultiply(Image.copy(part), Opacity);
    // Four bytes per pixel: a part 10 wide starting at x = 3 copies 40 bytes from byte 12 of each
    // row.
    const qsizetype bytes = qsizetype(part.width()) * 4;
    for (int y = 0; y < part.height(); ++y) {
      std::memcpy(premultiplied_.scanLine(part.top() + y) + qsizetype(part.left()) * 4,
                  piece.constScanLine(y), bytes);
    }
  }
  // Marks the patched copy as current for the edited image.
  premultipliedKey_ = Image.cacheKey();
}

const QImage& IconLayer::Premultiplied() const {
  if (Image.isNull()) {
    premultiplied_ = QImage();
    premultipliedKey_ = 0;
    return premultiplied_;
  }
  if (premultipliedKey_ == Image.cacheKey() && premultipliedOpacity_ == Opacity &&
      !premultiplied_.isNull()) {
    return premultiplied_;
  }
  premultiplied_ = Premultiply(Image, Opacity);
  premultipliedKey_ = Image.cacheKey();
  premultipliedOpacity_ = Opacity;
  return premultiplied_;
}

void IconLayer::ReleaseCache() {
  premultiplied_ = QImage();
  premultipliedKey_ = 0;
  // With the image's key no longer matching 0, the next Premultiplied() converts again.
  premultipliedOpacity_ = -1.0f;
}

IconLayer LayerFromPicture(const QImage& picture, int pageWidth, int pageHeight) {
  const int w = picture.width();
  const int h = picture.height();
  IconLayer layer;
  layer.Image = CopyToARGBBitmap(picture, w, h);
  // The offset is divided as integers: a 15-pixel picture on a 32 page sits at (32 - 15) / 2 = 8,
  // not 8.5.
  layer.Bounds = LayerBounds{float((pageWidth - w) / 2), float((pageHeight - h) / 2), float(w),
                             float(h)};
  layer.ImageWidth = w;
  layer.ImageHeight = h;
  layer.Opacity = 1.0f;
  layer.BaseBounds = layer.Bounds;
  layer.ScaleOffset = 0;
  layer.Visible = true;
  layer.ClipAbove = false;
  layer.ClipPath.reset();
  // The region is built in image pixels, then moved by the bounds offset into page coordinates.
  layer.HitRegion = CreateRegion(layer.Image, 1).translated(int(layer.Bounds.X),
                                                            int(layer.Bounds.Y));
  return layer;
}
