#pragma once

#include <QImage>

#include <functional>
#include <memory>

#include "core/commands/command_support.h"
#include "core/icon_document.h"
#include "core/vector_source.h"

namespace fixtures {

inline QImage Solid(int w, int h, ARGB color) {
  QImage img(w, h, QImage::Format_ARGB32);
  img.fill(color);
  return img;
}

// An image whose every pixel differs, so any flip, turn or shift shows.
inline QImage Numbered(int w, int h) {
  QImage img(w, h, QImage::Format_ARGB32);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(img.scanLine(y));
    for (int x = 0; x < w; ++x) row[x] = MakeARGB(255, x, y, 7);
  }
  return img;
}

inline IconDocument Page(int w, int h) {
  IconDocument doc;
  doc.InitDocument(w, h, false);
  return doc;
}

// Adds `image` as a new selected layer at (x, y) above the selected one, the way an import would.
inline IconLayer& AddLayer(IconDocument& doc, const QImage& image, float x = 0, float y = 0) {
  doc.InsertBlankLayer(image.width(), image.height());
  IconLayer& layer = *doc.Selected();
  layer.SetImage(image);
  layer.Bounds = LayerBounds{x, y, float(image.width()), float(image.height())};
  layer.BaseBounds = layer.Bounds;
  layer.HitRegion = HitRegionAt(image, x, y);
  return layer;
}

inline int Steps(const IconDocument& doc) { return doc.Snapshots.UndoPosition(); }

// Blue byte of a pixel: the tag the order tests give each layer.
inline int Tag(const IconLayer& layer) { return BlueOf(layer.Image.pixel(0, 0)); }

// A stand-in for a vector drawing: at any size, each pixel is what `pixel` says for (x, y, size).
class Drawing : public VectorSource {
 public:
  explicit Drawing(std::function<ARGB(int x, int y, QSize size)> pixel) : pixel_(std::move(pixel)) {}
  QImage Render(QSize size) const override {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y) {
      for (int x = 0; x < size.width(); ++x) image.setPixel(x, y, pixel_(x, y, size));
    }
    return image;
  }
  const QByteArray& Bytes() const override { return bytes_; }
  // Its pixels at `size` as a layer holds them.
  QImage Layer(QSize size) const { return Render(size).convertToFormat(QImage::Format_ARGB32); }

 private:
  std::function<ARGB(int, int, QSize)> pixel_;
  QByteArray bytes_ = "<svg/>";
};

}  // namespace fixtures
