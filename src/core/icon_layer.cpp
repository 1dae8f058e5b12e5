#include "icon_layer.h"

#include <cstring>

#include <QPainter>

void IconLayer::SetImage(QImage image) {
  Image = std::move(image);
  ImageWidth = Image.width();
  ImageHeight = Image.height();
}

namespace {

QImage Premultiply(const QImage& image, float opacity) {
  QImage converted = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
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
    return;
  }
  const QRect part = area & Image.rect();
  if (!part.isEmpty()) {
    // Each pixel converts on its own, so converting the part gives the bytes the whole would.
    const QImage piece = Premultiply(Image.copy(part), Opacity);
    const qsizetype bytes = qsizetype(part.width()) * 4;
    for (int y = 0; y < part.height(); ++y) {
      std::memcpy(premultiplied_.scanLine(part.top() + y) + qsizetype(part.left()) * 4,
                  piece.constScanLine(y), bytes);
    }
  }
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
  premultipliedOpacity_ = -1.0f;
}
