#pragma once

#include <QImage>
#include <QRect>

#include <memory>
#include <vector>

#include "core/icon_layer.h"
#include "core/source_render_cache.h"
#include "imaging/icon_downscale.h"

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

  // Images(sizes), keeping each run's shrunk images so that Follow can bring them up to date.
  std::vector<QImage> Keep(const std::vector<int>& sizes);
  // During a drag: `layers` differ from those read (or last followed) only in the pixels of
  // raster layers inside `pageArea`. Only the runs holding such a layer are flattened again,
  // and only inside the area, and their kept images remade only where the area reaches; then
  // `icons` are laid again. False, changing nothing, when the layers differ in anything else
  // (a layer added, moved, faded, hidden, or no longer rendering from its source) or nothing was
  // kept.
  bool Follow(const std::vector<IconLayer>& layers, const QRect& pageArea,
              std::vector<QImage>& icons);
  // Where a layer at `bounds` lands in the icon of `size` (whole pixels).
  static QRect TargetRect(const LayerBounds& bounds, int pageWidth, int pageHeight, int size);

 private:
  struct Piece {
    // A raster run: its layers, flattened at page size (straight ARGB32 and premultiplied).
    std::vector<IconLayer> run;
    QImage flat;
    QImage premultiplied;
    std::vector<QImage> kept;  // by Keep: the run shrunk to each kept size
    IconUpdater updater;
    // A source layer (when `run` is empty).
    IconLayer layer;
  };
  QImage SourcePiece(const IconLayer& layer, int size) const;
  // Lays the pieces for each size, a run's images taken from `runIcons` (by piece index).
  std::vector<QImage> Lay(const std::vector<int>& sizes,
                          const std::vector<std::vector<QImage>>& runIcons) const;
  bool SameButPixels(const std::vector<IconLayer>& layers) const;

  int width_ = 0;
  int height_ = 0;
  std::vector<IconLayer> layers_;  // as read, or as last followed
  std::vector<int> keptSizes_;
  std::vector<Piece> pieces_;
  std::shared_ptr<SourceRenderCache> renders_;
};
