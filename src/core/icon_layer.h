#pragma once

#include <QByteArray>
#include <QImage>
#include <QPainterPath>
#include <QRegion>

#include <cstdint>
#include <memory>
#include <optional>

#include "core/vector_source.h"

// Where and how large a layer image is drawn on the page, in page pixels (32-bit floats).
struct LayerBounds {
  float X = 0;
  float Y = 0;
  float Width = 0;
  float Height = 0;
  bool operator==(const LayerBounds&) const = default;
};

// One layer of the stack. Copies are cheap: the image, region and path share their data until
// one side writes (Qt implicit sharing), which is what lets history snapshots be plain copies.
struct IconLayer {
  float Opacity = 1.0f;
  QImage Image;  // straight-alpha ARGB32, ImageWidth x ImageHeight
  QRegion HitRegion;  // page coordinates
  LayerBounds Bounds;
  LayerBounds BaseBounds;
  int32_t ScaleOffset = 0;
  int32_t ImageWidth = 0;
  int32_t ImageHeight = 0;
  int32_t Hue = 0;
  int32_t Contrast = 50;
  int32_t Brightness = 50;
  int32_t Saturation = 40;
  QByteArray PngData;  // filled only while a document file is written or read
  int32_t PngSize = 0;
  bool Visible = true;
  std::optional<QPainterPath> ClipPath;
  bool ClipAbove = false;
  // The drawing the image was rendered from, while it may stand for the pixels: SourceKey is
  // Image.cacheKey() at the time, and any write to the pixels changes that key. A history
  // snapshot shares the pixels, so undoing a pixel edit brings the source back into force.
  std::shared_ptr<const VectorSource> Source;
  qint64 SourceKey = 0;

  // Gives the layer a new image and keeps ImageWidth/ImageHeight in step with it.
  void SetImage(QImage image);
  // Records that the image as it is now is `source` rendered into the layer's bounds.
  void AttachSource(std::shared_ptr<const VectorSource> source);
  // True while the layer has a source and its pixels were not written since it was attached:
  // icon sizes are then drawn from the source. Moving or scaling the layer (Bounds) keeps it.
  bool RendersFromSource() const {
    return Source && !Image.isNull() && Image.cacheKey() == SourceKey;
  }
  // While RendersFromSource(): draws the source again at `size` as the layer's image and keeps
  // the source (a resized layer stays crisp). False, changing nothing, otherwise or when the
  // source cannot be drawn at that size.
  bool RedrawFromSource(QSize size);

  // The image premultiplied and faded by Opacity, for the compositor; rebuilt only when Image or
  // Opacity changed since the last call (QImage::cacheKey changes on every write).
  const QImage& Premultiplied() const;
  // After Image changed only inside `area` (image pixels): brings the premultiplied copy up to date
  // there instead of converting the whole image again. `keyBefore` is Image.cacheKey() before the
  // change; unless the copy was current for that image (same size and opacity too) nothing is
  // done, and the next Premultiplied() converts it all.
  void RefreshPremultiplied(const QRect& area, qint64 keyBefore);
  // Lets go of the premultiplied copy (history snapshots hold none; it is rebuilt on demand).
  void ReleaseCache();
  // Bytes of the premultiplied copy the layer holds now.
  qsizetype CacheBytes() const { return premultiplied_.isNull() ? 0 : premultiplied_.sizeInBytes(); }

 private:
  mutable qint64 premultipliedKey_ = 0;
  mutable float premultipliedOpacity_ = -1.0f;
  mutable QImage premultiplied_;
};

// A picture as a new layer: a copy of its pixels at its own size, centred on a page of the given
// size (whole-pixel offsets), opaque, with its hit region.
IconLayer LayerFromPicture(const QImage& picture, int pageWidth, int pageHeight);
