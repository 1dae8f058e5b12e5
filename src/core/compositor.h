#pragma once

#include <QImage>
#include <cstdint>
#include <vector>

#include "core/icon_layer.h"

// Flattens the visible layers bottom to top onto a transparent page (the background colour never
// enters it), each drawn at its rounded Bounds with its Opacity, nearest-neighbour when scaled.
// Once a visible layer follows a ClipAbove layer, that layer's tile outline clips the rest of the
// pass. Works in premultiplied ARGB on each layer's cached premultiplied copy and converts to
// straight ARGB32 once at the end. A page size below 1 is raised to 1.
QImage ComposeLayers(const std::vector<IconLayer>& layers, int pageWidth, int pageHeight);
// The same page before that last conversion: premultiplied ARGB32, what the canvas paints.
QImage ComposeLayersPremultiplied(const std::vector<IconLayer>& layers, int pageWidth,
                                  int pageHeight);
// The straight ARGB32 copy of a premultiplied page, the bytes QImage's conversion gives.
QImage StraightCopy(const QImage& premultiplied);
// Each of these premultiplied pixels made straight in place, with QImage's own conversion (whose
// rounding the straight page has), all in one go.
void UnpremultiplyEach(const std::vector<uint32_t*>& pixels);
// Redraws only `area` of a premultiplied page (the page's size is the page size) from the layers,
// the same bytes the full pass gives there; the rest of `page` is left alone.
void ComposeLayersArea(QImage& page, const std::vector<IconLayer>& layers, const QRect& area);

// Speeds up the composites of one drag or stroke, where only one layer changes: the layers below
// it are flattened once at the start, and every later composite starts from that page. The result
// is byte for byte the one ComposeLayers gives, because the full pass draws the same layers in the
// same order onto the same intermediate page. Whenever the layers below no longer match what was
// flattened (count, image, bounds, opacity, visibility), Compose falls back to the full pass.
class CompositeCache {
 public:
  // Flattens the layers below `edited`. Refused (false, no cache) when a clip outline starts at
  // or below the edited layer, since the clip would carry over into the cached part.
  bool Begin(const std::vector<IconLayer>& layers, int edited, int pageWidth, int pageHeight);
  void End();
  bool Active() const { return edited_ >= 0; }
  QImage Compose(const std::vector<IconLayer>& layers, int pageWidth, int pageHeight) const;
  QImage ComposePremultiplied(const std::vector<IconLayer>& layers, int pageWidth,
                              int pageHeight) const;
  // Redraws only `area` of the shown premultiplied page, as ComposeLayersArea would.
  void ComposeArea(QImage& page, const std::vector<IconLayer>& layers, const QRect& area) const;

 private:
  struct LayerKey {
    qint64 image = 0;
    LayerBounds bounds;
    float opacity = 0;
    bool visible = false;
    bool clipAbove = false;
    bool operator==(const LayerKey&) const = default;
  };
  static LayerKey KeyOf(const IconLayer& layer);
  bool Matches(const std::vector<IconLayer>& layers, int pageWidth, int pageHeight) const;
  void ComposeFromBelow(QImage& page, const std::vector<IconLayer>& layers,
                        const QRect& area) const;

  int edited_ = -1;
  size_t layerCount_ = 0;
  QSize page_;
  std::vector<LayerKey> below_;
  QImage belowPage_;  // premultiplied: the page after the layers below the edited one
};
