#pragma once

#include <QImage>
#include <QRect>

#include <memory>
#include <vector>

#include "core/icon_layer.h"
#include "core/source_render_cache.h"

// The icon sizes of a page whose layers include some that render from their vector source. Each
// run of consecutive other layers is flattened at page size and shrunk by the icon downscale;
// each source layer is drawn from its source at its bounds mapped into the icon the way the
// downscale fits the page (FitRectangle), faded by its opacity; the pieces are laid source-over
// in stack order. A page without such a layer (or with a clip outline, which would reach across
// the pieces) is not handled here: Active() is false and the sizes are the downscale's.
class SourceSizes {
 public:
  // Reads the layers and flattens the runs between source layers (only when Active()).
  SourceSizes(const std::vector<IconLayer>& layers, int pageWidth, int pageHeight,
              std::shared_ptr<SourceRenderCache> renders);

  // True when some visible layer renders from its source and no clip outline applies.
  static bool Applies(const std::vector<IconLayer>& layers);
  bool Active() const { return !pieces_.empty(); }

  // One icon: size x size, straight ARGB32. Safe to use from several threads.
  QImage Image(int size) const;
  std::vector<QImage> Images(const std::vector<int>& sizes) const;
  // Where a layer at `bounds` lands in the icon of `size` (whole pixels).
  static QRect TargetRect(const LayerBounds& bounds, int pageWidth, int pageHeight, int size);

 private:
  struct Piece {
    QImage flat;  // a raster run flattened at page size, straight ARGB32; null for a source layer
    IconLayer layer;  // the source layer
  };
  QImage SourcePiece(const IconLayer& layer, int size) const;

  int width_ = 0;
  int height_ = 0;
  std::vector<Piece> pieces_;
  std::shared_ptr<SourceRenderCache> renders_;
};
