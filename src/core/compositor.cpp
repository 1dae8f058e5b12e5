#include "compositor.h"

#include <QPainter>

#include <algorithm>

#include "imaging/draw_image.h"
#include "imaging/rounding.h"
#include "imaging/shape_builders.h"

namespace {

bool CoversPageExactly(const IconLayer& layer, int pageWidth, int pageHeight) {
  return layer.Opacity > 0.0f && layer.ImageWidth == pageWidth &&
         layer.ImageHeight == pageHeight && layer.Image.size() == QSize(pageWidth, pageHeight) &&
         RoundedRect(layer.Bounds.X, layer.Bounds.Y, layer.Bounds.Width, layer.Bounds.Height) ==
             QRect(0, 0, pageWidth, pageHeight);
}

// Draws the visible layers [from, end) source-over, each from its cached premultiplied copy.
void DrawLayers(QPainter& surface, const std::vector<IconLayer>& layers, size_t from, size_t end) {
  surface.setCompositionMode(QPainter::CompositionMode_SourceOver);
  surface.setRenderHint(QPainter::SmoothPixmapTransform, false);
  for (size_t i = from; i < end; ++i) {
    const IconLayer& layer = layers[i];
    if (!layer.Visible) continue;
    if (i > 0 && layers[i - 1].ClipAbove) {
      const IconLayer& tile = layers[i - 1];
      const QPainterPath outline =
          UpdateiOSstylePath(RoundHalfEven(tile.Bounds.Width), RoundHalfEven(tile.Bounds.Height),
                             tile.Bounds.X, tile.Bounds.Y);
      // Intersecting keeps any earlier clip: once set it stays for the rest of the pass.
      surface.setClipPath(outline, surface.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    }
    if (layer.Opacity <= 0.0f) continue;
    // The layer's cached copy already carries its opacity.
    DrawImageWithOpacity(surface, layer.Premultiplied(), 1.0f, layer.Bounds.X, layer.Bounds.Y,
                         layer.Bounds.Width, layer.Bounds.Height, 0, 0, layer.ImageWidth,
                         layer.ImageHeight);
  }
}

// The premultiplied page after drawing layers [0, end). Source-over onto an empty page is a copy:
// when the bottom visible layer covers the page exactly, start from its cached pixels instead of
// blending them.
QImage FlattenRange(const std::vector<IconLayer>& layers, size_t end, int pageWidth,
                    int pageHeight) {
  QImage page;
  size_t first = 0;
  while (first < end && !layers[first].Visible) ++first;
  if (first < end && CoversPageExactly(layers[first], pageWidth, pageHeight) &&
      (first == 0 || !layers[first - 1].ClipAbove)) {
    page = layers[first].Premultiplied().copy();
    ++first;
  } else {
    page = QImage(pageWidth, pageHeight, QImage::Format_ARGB32_Premultiplied);
    page.fill(Qt::transparent);
    first = 0;
  }
  QPainter surface(&page);
  DrawLayers(surface, layers, first, end);
  surface.end();
  return page;
}

}  // namespace

QImage ComposeLayersPremultiplied(const std::vector<IconLayer>& layers, int pageWidth,
                                  int pageHeight) {
  return FlattenRange(layers, layers.size(), std::max(pageWidth, 1),
                              std::max(pageHeight, 1));
}

QImage ComposeLayers(const std::vector<IconLayer>& layers, int pageWidth, int pageHeight) {
  QImage page = ComposeLayersPremultiplied(layers, pageWidth, pageHeight);
  // In place: the buffer is ours alone, so no second page is allocated.
  page.convertTo(QImage::Format_ARGB32);
  return page;
}

CompositeCache::LayerKey CompositeCache::KeyOf(const IconLayer& layer) {
  return LayerKey{layer.Image.cacheKey(), layer.Bounds, layer.Opacity, layer.Visible,
                  layer.ClipAbove};
}

bool CompositeCache::Begin(const std::vector<IconLayer>& layers, int edited, int pageWidth,
                           int pageHeight) {
  End();
  if (edited < 0 || size_t(edited) >= layers.size()) return false;
  for (int i = 0; i <= edited; ++i) {
    if (layers[i].ClipAbove) return false;
  }
  page_ = QSize(std::max(pageWidth, 1), std::max(pageHeight, 1));
  layerCount_ = layers.size();
  for (int i = 0; i < edited; ++i) below_.push_back(KeyOf(layers[i]));
  if (edited == 0) {
    belowPage_ = QImage(page_, QImage::Format_ARGB32_Premultiplied);
    belowPage_.fill(Qt::transparent);
  } else {
    belowPage_ = FlattenRange(layers, size_t(edited), page_.width(), page_.height());
  }
  edited_ = edited;
  return true;
}

void CompositeCache::End() {
  edited_ = -1;
  below_.clear();
  belowPage_ = QImage();
}

bool CompositeCache::Matches(const std::vector<IconLayer>& layers, int pageWidth,
                             int pageHeight) const {
  if (!Active() || layers.size() != layerCount_ ||
      page_ != QSize(std::max(pageWidth, 1), std::max(pageHeight, 1))) {
    return false;
  }
  for (int i = 0; i < edited_; ++i) {
    if (!(KeyOf(layers[i]) == below_[i])) return false;
  }
  return true;
}

QImage CompositeCache::Compose(const std::vector<IconLayer>& layers, int pageWidth,
                               int pageHeight) const {
  QImage page = ComposePremultiplied(layers, pageWidth, pageHeight);
  page.convertTo(QImage::Format_ARGB32);
  return page;
}

QImage CompositeCache::ComposePremultiplied(const std::vector<IconLayer>& layers, int pageWidth,
                                            int pageHeight) const {
  if (!Matches(layers, pageWidth, pageHeight)) {
    return ComposeLayersPremultiplied(layers, pageWidth, pageHeight);
  }
  // With nothing visible below, the full pass may start from the edited layer's own copy; onto a
  // transparent page source-over gives exactly those bytes, so drawing it is the same.
  QImage page = belowPage_.copy();
  {
    QPainter surface(&page);
    DrawLayers(surface, layers, size_t(edited_), layers.size());
  }
  return page;
}
