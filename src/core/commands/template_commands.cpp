#include "template_commands.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "core/commands/command_support.h"
#include "core/icon_templates.h"
#include "imaging/shape_builders.h"

namespace {

// Stops at the first pixel that is not fully transparent.
bool HasOpaquePixel(const QImage& image) {
  if (image.format() != QImage::Format_ARGB32) {
    return HasOpaquePixel(image.convertToFormat(QImage::Format_ARGB32));
  }
  for (int y = 0; y < image.height(); ++y) {
    const auto* row = reinterpret_cast<const ARGB*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      if (AlphaOf(row[x]) != 0) return true;
    }
  }
  return false;
}

bool Fittable(const IconLayer& layer) {
  return layer.Visible && !layer.ClipAbove && HasOpaquePixel(layer.Image);
}

// A layer that still renders from its drawing is drawn again at the new scale, whole, so it stays
// crisp and its icon sizes keep coming from the drawing: the drawing is fitted to the layer's
// bounds, so the bounds keep the image's margins (scaled) around the content that must fit.
struct Redrawn {
  QSize Size;
  LayerBounds Bounds;
};

struct Piece {
  int Index;
  QRect Source;   // image pixels
  QRectF OnPage;  // where those pixels are drawn now
  QRect Target;   // where they go
  std::optional<Redrawn> Redraw;  // set for a layer drawn again from its drawing
};

QRectF OnPage(const IconLayer& layer, const QRect& box) {
  const double sx = layer.ImageWidth > 0 ? layer.Bounds.Width / layer.ImageWidth : 1.0;
  const double sy = layer.ImageHeight > 0 ? layer.Bounds.Height / layer.ImageHeight : 1.0;
  return QRectF(layer.Bounds.X + box.x() * sx, layer.Bounds.Y + box.y() * sy, box.width() * sx,
                box.height() * sy);
}

// `from` scaled by `scale` about `anchor` onto `to`'s corner, rounded to whole pixels that stay
// within `limit`.
QRect Place(const QRectF& from, const QPointF& anchor, double scale, const QPointF& to,
            const QRect& limit) {
  auto edge = [&](double v, double a, double t, int lo, int hi) {
    return std::clamp(int(std::lround((v - a) * scale + t)), lo, hi);
  };
  int l = edge(from.left(), anchor.x(), to.x(), limit.left(), limit.right() + 1);
  int r = edge(from.right(), anchor.x(), to.x(), limit.left(), limit.right() + 1);
  int t = edge(from.top(), anchor.y(), to.y(), limit.top(), limit.bottom() + 1);
  int b = edge(from.bottom(), anchor.y(), to.y(), limit.top(), limit.bottom() + 1);
  // Never thinner than a pixel, never past the limit.
  if (r - l < 1) (l <= limit.right() ? r = l + 1 : l = r - 1);
  if (b - t < 1) (t <= limit.bottom() ? b = t + 1 : t = b - 1);
  return QRect(l, t, r - l, b - t);
}

std::optional<Redrawn> RedrawnFromSource(const IconLayer& layer, const Piece& piece) {
  if (!layer.RendersFromSource() || piece.Source.isEmpty()) return std::nullopt;
  const double kx = double(piece.Target.width()) / piece.Source.width();
  const double ky = double(piece.Target.height()) / piece.Source.height();
  const QSize size(std::max(1, int(std::lround(layer.ImageWidth * kx))),
                   std::max(1, int(std::lround(layer.ImageHeight * ky))));
  return Redrawn{size, LayerBounds{float(piece.Target.x() - piece.Source.x() * kx),
                                   float(piece.Target.y() - piece.Source.y() * ky),
                                   float(size.width()), float(size.height())}};
}

qint64 Pixels(const QSize& size) { return qint64(size.width()) * size.height(); }

// The pieces to move and the box that must fit; nullopt when nothing has opaque pixels.
std::optional<std::vector<Piece>> Pieces(const IconDocument& doc, QRectF& fitted) {
  std::vector<Piece> pieces;
  const std::vector<IconLayer>& layers = doc.Model.Layers();
  const int selected = doc.Model.SelectedIndex();
  for (int i = 0; i < int(layers.size()); ++i) {
    if (selected >= 0 && i != selected) continue;
    const QRect box = CreateRegion(layers[i].Image, 1).boundingRect();
    if (box.isEmpty()) continue;
    const QRectF onPage = OnPage(layers[i], box);
    pieces.push_back(Piece{i, box, onPage, QRect(), std::nullopt});
    if (layers[i].Visible) fitted = fitted.isNull() ? onPage : fitted.united(onPage);
  }
  if (fitted.isEmpty()) return std::nullopt;
  return pieces;
}

}  // namespace

bool CanFitToTemplate(const IconDocument& doc) {
  if (!doc.DocumentReady || doc.View.Template == IconTemplate::None) return false;
  if (const IconLayer* layer = doc.Selected()) return Fittable(*layer);
  const std::vector<IconLayer>& layers = doc.Model.Layers();
  return std::any_of(layers.begin(), layers.end(),
                     [](const IconLayer& l) { return l.Visible && HasOpaquePixel(l.Image); });
}

bool FitToTemplate(IconDocument& doc) {
  if (!CanFitToTemplate(doc)) return false;
  const BusyScope busy(doc);
  QRectF fitted;
  std::optional<std::vector<Piece>> pieces = Pieces(doc, fitted);
  if (!pieces) return false;
  const TemplateGeometry g =
      TemplateGeometryFor(doc.View.Template, QSizeF(doc.Model.PageWidth(), doc.Model.PageHeight()));
  const BodyShape area = g.FitToShape ? g.Body : BodyShape{g.Body.Box};
  const QRectF target = area.FitInside(fitted.size());
  // Whole pixels only, so no resampled edge reaches past the body: inside the body's box, or
  // inside the target itself where the body's corners are cut away.
  const QRectF bound = g.FitToShape ? target : area.Box;
  const QRect limit(QPoint(int(std::ceil(bound.left() - 1e-6)), int(std::ceil(bound.top() - 1e-6))),
                    QPoint(int(std::floor(bound.right() + 1e-6)) - 1,
                           int(std::floor(bound.bottom() + 1e-6)) - 1));
  if (limit.isEmpty()) return false;
  const double scale = target.width() / fitted.width();
  qint64 growth = 0;
  for (Piece& piece : *pieces) {
    piece.Target = Place(piece.OnPage, fitted.topLeft(), scale, target.topLeft(), limit);
    const IconLayer& layer = doc.Model.Layers()[piece.Index];
    piece.Redraw = RedrawnFromSource(layer, piece);
    growth += Pixels(piece.Redraw ? piece.Redraw->Size : piece.Target.size()) -
              qint64(std::max(layer.ImageWidth, 0)) * std::max(layer.ImageHeight, 0);
  }
  if (growth > 0 && !doc.HasRoomForPixels(growth)) return false;

  doc.BeginEdit();
  for (const Piece& piece : *pieces) {
    IconLayer& layer = doc.Model.Layers()[piece.Index];
    if (piece.Redraw && layer.RedrawFromSource(piece.Redraw->Size)) {
      layer.Bounds = piece.Redraw->Bounds;
    } else {
      layer.SetImage(SmoothResample(layer.Image, piece.Source, QSizeF(piece.Target.size()),
                                    piece.Target.size()));
      layer.Bounds = LayerBounds{float(piece.Target.x()), float(piece.Target.y()),
                                 float(piece.Target.width()), float(piece.Target.height())};
    }
    layer.BaseBounds = layer.Bounds;
    layer.ScaleOffset = 0;
    layer.HitRegion = HitRegionAt(layer.Image, layer.Bounds.X, layer.Bounds.Y);
  }
  doc.ShowSelectedLayerInPanel();
  doc.RebuildComposite(true);
  RefreshLayerPanel(doc);
  return true;
}
