#include "core/source_sizes.h"

#include <QPainter>

#include <algorithm>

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
    if (layer.ClipAbove) return false;
    any = any || Drawn(layer);
  }
  return any;
}

SourceSizes::SourceSizes(const std::vector<IconLayer>& layers, int pageWidth, int pageHeight,
                         std::shared_ptr<SourceRenderCache> renders)
    : width_(std::max(1, pageWidth)),
      height_(std::max(1, pageHeight)),
      renders_(std::move(renders)) {
  if (!Applies(layers)) return;
  std::vector<IconLayer> run;
  const auto flush = [&] {
    if (std::any_of(run.begin(), run.end(), Shows)) {
      pieces_.push_back(Piece{ComposeLayers(run, width_, height_), IconLayer()});
    }
    run.clear();
  };
  for (const IconLayer& layer : layers) {
    if (!Drawn(layer)) {
      run.push_back(layer);
      continue;
    }
    flush();
    pieces_.push_back(Piece{QImage(), layer});
  }
  flush();
}

QRect SourceSizes::TargetRect(const LayerBounds& b, int pageWidth, int pageHeight, int size) {
  const FitResult fit = FitRectangle(float(pageWidth), float(pageHeight), float(size), float(size));
  const double sx = double(fit.W) / pageWidth;
  const double sy = double(fit.H) / pageHeight;
  const int x0 = int(fit.X);
  const int y0 = int(fit.Y);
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
  if (target.width() >= 1 && target.height() >= 1) {
    rendered = renders_ ? renders_->Render(layer.Source, target.size())
                        : layer.Source->Render(target.size());
  }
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
  std::vector<QImage> icons;
  for (int size : sizes) {
    QImage icon(std::max(1, size), std::max(1, size), QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    icons.push_back(icon);
  }
  for (const Piece& piece : pieces_) {
    std::vector<QImage> made;
    if (!piece.flat.isNull()) {
      made = IconDownscaler(piece.flat).RenderIcons(sizes);
    } else {
      for (int size : sizes) made.push_back(SourcePiece(piece.layer, size));
    }
    for (size_t i = 0; i < sizes.size(); ++i) {
      if (made[i].isNull()) continue;
      QPainter p(&icons[i]);
      p.drawImage(0, 0, Premultiplied(made[i]));
    }
  }
  for (QImage& icon : icons) {
    icon = icon.convertToFormat(QImage::Format_ARGB32);
    StampExportResolution(icon);
  }
  return icons;
}
