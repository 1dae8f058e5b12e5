/*
 * Builds the icon sizes of a page that mixes vector-source layers with other layers. The
 * constructor splits the stack into pieces: each visible source layer alone, and each run of other
 * layers flattened at page size. Lay then paints every piece into each icon source-over, in stack
 * order. Images shrinks the runs afresh on each call, while Keep stores each run's shrunk images
 * and the sizes, so that Follow can redo only the changed area of the changed runs during a drag.
 */
#include "core/source_sizes.h"

#include <QPainter>

#include <algorithm>
#include <cstring>

#include "core/compositor.h"
#include "imaging/export_resolution.h"
#include "imaging/icon_downscale.h"
#include "imaging/rounding.h"

namespace {

bool Shows(const IconLayer& layer) { return layer.Visible && layer.Opacity > 0.0f; }

bool Drawn(const IconLayer& layer) { return Shows(layer) && layer.RendersFromSource(); }

QImage Premultiplied(const QImage& image) {
  return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

}  // namespace

bool SourceSizes::Applies(const std::vector<IconLayer>& layers) {
  bool any = false;
  for (const IconLayer& layer : layers) {
    // Any clip outline rules out the whole stack, even on a hidden layer, because this check comes
    // before visibility.
    if (layer.ClipAbove) return false;
    any = any || Drawn(layer);
  }
  return any;
}

// Page sizes below 1 are raised to 1, so the scales TargetRect derives from width_ and height_
// never divide by zero.
SourceSizes::SourceSizes(const std::vector<IconLayer>& layers, int pageWidth, int pageHeight,
                         std::shared_ptr<SourceRenderCache> renders)
    : width_(std::max(1, pageWidth)),
      height_(std::max(1, pageHeight)),
      renders_(std::move(renders)) {
  if (!Applies(layers)) return;
  layers_ = layers;
  std::vector<IconLayer> run;
  const auto flush = [&] {
    // A run whose layers are all hidden or fully transparent makes no piece, so Follow has to skip
    // such layers when matching layers to pieces.
    if (std::any_of(run.begin(), run.end(), Shows)) {
      Piece piece;
      piece.premultiplied = ComposeLayersPremultiplied(run, width_, height_);
      piece.flat = StraightCopy(piece.premultiplied);
      piece.run = std::move(run);
      pieces_.push_back(std::move(piece));
    }
    run.clear();
  };
  for (const IconLayer& layer : layers) {
    if (!Drawn(layer)) {
      run.push_back(layer);
      continue;
    }
    // The pending run is closed before the source layer's piece, which keeps the pieces in stack
    // order.
    flush();
    Piece piece;
    piece.layer = layer;
    pieces_.push_back(std::move(piece));
  }
  flush();
}

QRect SourceSizes::TargetRect(const LayerBounds& b, int pageWidth, int pageHeight, int size) {
  const FitResult fit = FitRectangle(float(pageWidth), float(pageHeight), float(size), float(size));
  const double sx = double(fit.W) / pageWidth;
  const double sy = double(fit.H) / pageHeight;
  const int x0 = int(fit.X);
  const int y0 = int(fit.Y);
  // Each edge is rounded on its own rather than adding a rounded width, so layers that touch on
  // the page still touch in the icon: with sx 0.125, X 12 and Width 20, left is x0 +
  // RoundHalfEven(1.5) = x0 + 2 and right is x0 + RoundHalfEven(4.0) = x0 + 4, giving width 2.
  const int left = x0 + RoundHalfEven(b.X * sx);
  const int top = y0 + RoundHalfEven(b.Y * sy);
  const int right = x0 + RoundHalfEven((double(b.X) + b.Width) * sx);
  const int bottom = y0 + RoundHalfEven((double(b.Y) + b.Height) * sy);
  return QRect(left, top, right - left, bottom - top);
}

// The layer's part of the icon, premultiplied: drawn from its source, or, when the source cannot
// be drawn there (too small, too large), the layer's own pixels shrunk as a raster layer's are.
QImage SourceSizes::SourcePiece(const IconLayer& layer, int size) const {
  const QRect target = TargetRect(layer.Bounds, width_, height_, size);
  QImage rendered;
  // A target that rounds to zero width or height is not rendered at all, so it falls through to
  // the shrunk-pixels path below.
  if (target.width() >= 1 && target.height() >= 1) {
    rendered = renders_ ? renders_->Render(layer.Source, target.size())
                        : layer.Source->Render(target.size());
  }
  // A null render, whether from the cache or from the source itself, takes the same fallback as a
  // target too small to draw.
  if (rendered.isNull()) {
    const QImage alone = ComposeLayers({layer}, width_, height_);
    return Premultiplied(IconDownscaler(alone).RenderIcon(size));
  }
  QImage piece(size, size, QImage::Format_ARGB32_Premultiplied);
  piece.fill(Qt::transparent);
  QPainter p(&piece);
  p.setOpacity(std::min(1.0f, layer.Opacity));
  p.drawImage(target.topLeft(), rendered);
  p.end();
  return piece;
}

QImage SourceSizes::Image(int size) const { return Images({size}).front(); }

std::vector<QImage> SourceSizes::Images(const std::vector<int>& sizes) const {
  std::vector<std::vector<QImage>> runIcons(pieces_.size());
  for (size_t k = 0; k < pieces_.size(); ++k) {
    if (!pieces_[k].run.empty()) runIcons[k] = IconDownscaler(pieces_[k].flat).RenderIcons(sizes);
  }
  return Lay(sizes, runIcons);
}

std::vector<QImage> SourceSizes::Keep(const std::vector<int>& sizes) {
  keptSizes_ = sizes;
  std::vector<std::vector<QImage>> runIcons(pieces_.size());
  for (size_t k = 0; k < pieces_.size(); ++k) {
    Piece& piece = pieces_[k];
    if (piece.run.empty()) continue;
    piece.kept = IconDownscaler(piece.flat).RenderIcons(sizes);
    // Any state the updater kept from earlier follows belonged to the images just replaced, so it
    // is dropped.
    piece.updater.Forget();
    runIcons[k] = piece.kept;
  }
  return Lay(sizes, runIcons);
}

bool SourceSizes::SameButPixels(const std::vector<IconLayer>& layers) const {
  if (layers.size() != layers_.size()) return false;
  for (size_t i = 0; i < layers.size(); ++i) {
    const IconLayer& a = layers[i];
    const IconLayer& b = layers_[i];
    // Everything that places, fades or classifies a layer must match; only the source identity of
    // drawn layers is compared, so raster pixels may differ freely.
    const bool same = a.Visible == b.Visible && a.Opacity == b.Opacity && a.Bounds == b.Bounds &&
                      a.ClipAbove == b.ClipAbove && a.ImageWidth == b.ImageWidth &&
                      a.ImageHeight == b.ImageHeight && Drawn(a) == Drawn(b) &&
                      (!Drawn(a) || (a.Source == b.Source && a.SourceKey == b.SourceKey));
    if (!same) return false;
  }
  return true;
}

bool SourceSizes::Follow(const std::vector<IconLayer>& layers, const QRect& pageArea,
                         std::vector<QImage>& icons) {
  if (keptSizes_.empty() || !SameButPixels(layers)) return false;
  const QRect area = pageArea & QRect(0, 0, width_, height_);
  size_t next = 0;  // the first layer of the piece at hand
  std::vector<std::vector<QImage>> runIcons(pieces_.size());
  for (size_t k = 0; k < pieces_.size(); ++k) {
    Piece& piece = pieces_[k];
    // Runs of hidden layers made no piece: skip to this piece's first layer.
    const auto first = [&](const IconLayer& l) {
      return piece.run.empty() ? Drawn(l) : !Drawn(l);
    };
    while (next < layers.size() && !first(layers[next])) ++next;
    if (piece.run.empty()) {
      // A source piece covers exactly one layer.
      ++next;
      continue;
    }
    bool changed = false;
    for (IconLayer& kept : piece.run) {
      // A new image cache key marks a run whose pixels changed. The kept layer is replaced either
      // way, so the next Follow compares against these layers.
      changed = changed || kept.Image.cacheKey() != layers[next].Image.cacheKey();
      kept = layers[next++];
    }
    // Only changed runs are redone, and only inside the clipped area: the premultiplied page is
    // recomposed there, made straight, and copied row by row into flat at four bytes per pixel.
    if (changed && !area.isEmpty()) {
      ComposeLayersArea(piece.premultiplied, piece.run, area);
      const QImage part = StraightCopy(piece.premultiplied.copy(area));
      for (int y = 0; y < area.height(); ++y) {
        std::memcpy(piece.flat.scanLine(area.top() + y) + qsizetype(area.left()) * 4,
                    part.constScanLine(y), size_t(area.width()) * 4);
      }
      std::vector<QImage*> targets;
      for (QImage& icon : piece.kept) targets.push_back(&icon);
      // The updater remakes only the icon pixels that the area reaches, writing into the kept
      // images in place.
      piece.updater.UpdateIcons(piece.flat, targets, keptSizes_, area);
    }
    runIcons[k] = piece.kept;
  }
  // The stored layers become the ones just followed, so SameButPixels checks the next drag step
  // against this one.
  layers_ = layers;
  icons = Lay(keptSizes_, runIcons);
  return true;
}

std::vector<QImage> SourceSizes::Lay(const std::vector<int>& sizes,
                                     const std::vector<std::vector<QImage>>& runIcons) const {
  std::vector<QImage> icons;
  for (int size : sizes) {
    // A size of zero or less still yields a 1x1 transparent icon.
    QImage icon(std::max(1, size), std::max(1, size), QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    icons.push_back(icon);
  }
  for (size_t k = 0; k < pieces_.size(); ++k) {
    const Piece& piece = pieces_[k];
    for (size_t i = 0; i < sizes.size(); ++i) {
      const QImage made =
          piece.run.empty() ? SourcePiece(piece.layer, sizes[i]) : runIcons[k][i];
      if (made.isNull()) continue;
      QPainter p(&icons[i]);
      // Later pieces are painted over earlier ones, so stack order decides what covers what.
      p.drawImage(0, 0, Premultiplied(made));
    }
  }
  for (QImage& icon : icons) {
    // The laid icon goes back to straight ARGB32 before its export resolution is stamped.
    icon = icon.convertToFormat(QImage::Format_ARGB32);
    StampExportResolution(icon);
  }
  return icons;
}
