#include "core/icon_templates.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "imaging/argb.h"

namespace {

constexpr std::array<IconTemplateName, 7> kNames{{
    {IconTemplate::None, "none", "None"},
    {IconTemplate::MacOS, "macos", "macOS"},
    {IconTemplate::WindowsPlate, "windows-plate", "Windows Tile with Plate"},
    {IconTemplate::WindowsTile, "windows-tile", "Windows Tile"},
    {IconTemplate::Gnome, "gnome", "GNOME"},
    {IconTemplate::Maskable, "maskable", "Maskable (Android and Web)"},
    {IconTemplate::Ios, "ios", "iOS"},
}};

// A continuous corner leaves the side about 1.528 radii before the corner; its exponent is chosen
// so the curve crosses the diagonal where a circular corner of that radius would, which keeps
// the corner's apparent size.
constexpr double kContinuousReach = 1.528;

double ContinuousExponent() {
  static const double n =
      -std::log(2.0) / std::log(1.0 - (1.0 - 1.0 / std::sqrt(2.0)) / kContinuousReach);
  return n;
}

// A square of `side` centred in `square`, with continuous corners of `radius`.
BodyShape ContinuousSquare(const QRectF& square, double side, double radius) {
  const QPointF c = square.center();
  const QRectF box(c.x() - side / 2, c.y() - side / 2, side, side);
  return BodyShape{box, std::min(radius * kContinuousReach, side / 2), ContinuousExponent()};
}

QRectF Centred(const QRectF& square, double width, double height) {
  const QPointF c = square.center();
  return QRectF(c.x() - width / 2, c.y() - height / 2, width, height);
}

QPainterPath RectPath(const QRectF& r) {
  QPainterPath p;
  p.addRect(r);
  return p;
}

QPainterPath EllipsePath(const QRectF& r) {
  QPainterPath p;
  p.addEllipse(r);
  return p;
}

// Figures in units of the template's own grid: 1024 for macOS, 128 for GNOME.
void MacOS(TemplateGeometry& g) {
  const double u = g.Square.width() / 1024.0;
  // An 824 body with a 100 margin all round; corner radius about 185.4.
  g.Body = ContinuousSquare(g.Square, 824 * u, 185.4 * u);
  // The drop shadow falls about 10 below the body and spreads about 10 (its blur).
  constexpr double kShadowDrop = 10, kShadowBlur = 10;
  BodyShape shadow = g.Body;
  shadow.Box = shadow.Box.translated(0, kShadowDrop * u)
                   .adjusted(-kShadowBlur * u, -kShadowBlur * u, kShadowBlur * u, kShadowBlur * u);
  shadow.Extent += kShadowBlur * u;
  g.Guides = {g.Body.Outline(), shadow.Outline()};
}

void Windows(TemplateGeometry& g, bool plate) {
  // On a plate the logo takes about half the tile; without one about 16 of every 24 pixels.
  const double share = plate ? 0.5 : 2.0 / 3.0;
  const double side = g.Square.width() * share;
  g.Body = BodyShape{Centred(g.Square, side, side)};
  g.Guides = {RectPath(g.Square), RectPath(g.Body.Box)};
}

void Gnome(TemplateGeometry& g) {
  const double u = g.Square.width() / 128.0;
  // The safe square leaves 8 units all round; the keylines are a circle of 112, a square of 96
  // and the two 112 x 80 rectangles.
  g.Body = BodyShape{Centred(g.Square, 112 * u, 112 * u)};
  g.Guides = {RectPath(g.Body.Box), EllipsePath(Centred(g.Square, 112 * u, 112 * u)),
              RectPath(Centred(g.Square, 96 * u, 96 * u)),
              RectPath(Centred(g.Square, 112 * u, 80 * u)),
              RectPath(Centred(g.Square, 80 * u, 112 * u))};
  QPainterPath grid;
  for (int i = 8; i < 128; i += 8) {
    const double x = g.Square.left() + i * u, y = g.Square.top() + i * u;
    grid.moveTo(x, g.Square.top());
    grid.lineTo(x, g.Square.bottom());
    grid.moveTo(g.Square.left(), y);
    grid.lineTo(g.Square.right(), y);
  }
  g.FineGuides = {grid};
}

void Maskable(TemplateGeometry& g) {
  // The safe zone is a circle of 80 % of the side; everything outside it may be cut away.
  const double r = g.Square.width() * 0.4;
  g.Body = BodyShape{Centred(g.Square, 2 * r, 2 * r), r, 2.0};
  g.FitToShape = true;
  g.Guides = {RectPath(g.Square), g.Body.Outline()};
}

void Ios(TemplateGeometry& g) {
  // Full bleed; the system's mask rounds the corners by about 22.37 % of the side.
  g.Body = ContinuousSquare(g.Square, g.Square.width(), g.Square.width() * 0.2237);
  g.Guides = {g.Body.Outline()};
}

}  // namespace

std::span<const IconTemplateName> IconTemplateNames() { return kNames; }

QString IconTemplateKey(IconTemplate kind) {
  for (const IconTemplateName& n : kNames) {
    if (n.Kind == kind) return QString::fromLatin1(n.Key);
  }
  return QStringLiteral("none");
}

std::optional<IconTemplate> IconTemplateFromKey(const QString& key) {
  for (const IconTemplateName& n : kNames) {
    if (key == QLatin1String(n.Key)) return n.Kind;
  }
  return std::nullopt;
}

bool BodyShape::Contains(QPointF p) const {
  if (Box.isEmpty()) return false;
  const QPointF c = Box.center();
  const double ax = std::abs(p.x() - c.x()), ay = std::abs(p.y() - c.y());
  const double hx = Box.width() / 2, hy = Box.height() / 2;
  if (ax > hx || ay > hy) return false;
  if (Extent <= 0) return true;
  const double u = (ax - (hx - Extent)) / Extent, v = (ay - (hy - Extent)) / Extent;
  if (u <= 0 || v <= 0) return true;
  return std::pow(u, Exponent) + std::pow(v, Exponent) <= 1.0;
}

double BodyShape::HalfWidthAt(double y) const {
  if (Box.isEmpty()) return -1;
  const double dy = std::abs(y - Box.center().y());
  const double hx = Box.width() / 2, hy = Box.height() / 2;
  if (dy > hy) return -1;
  if (Extent <= 0 || dy <= hy - Extent) return hx;
  const double v = (dy - (hy - Extent)) / Extent;
  const double u = std::pow(std::max(0.0, 1.0 - std::pow(v, Exponent)), 1.0 / Exponent);
  return hx - Extent + Extent * u;
}

QPainterPath BodyShape::Outline() const {
  QPainterPath path;
  if (Box.isEmpty()) return path;
  if (Extent <= 0) return RectPath(Box);
  constexpr int kSteps = 48;
  const double e = Extent;
  const double left = Box.left() + e, right = Box.right() - e;
  const double top = Box.top() + e, bottom = Box.bottom() - e;
  // Clockwise from the top side: each corner runs from one side's end to the next side's start.
  const struct {
    double cx, cy, sx, sy;
    bool fromTop;  // the corner starts on a horizontal side
  } corners[] = {{right, top, 1, -1, true},
                 {right, bottom, 1, 1, false},
                 {left, bottom, -1, 1, true},
                 {left, top, -1, -1, false}};
  bool first = true;
  for (const auto& k : corners) {
    for (int i = 0; i <= kSteps; ++i) {
      const double t = (k.fromTop ? kSteps - i : i) * (M_PI / 2) / kSteps;
      const double u = std::pow(std::cos(t), 2.0 / Exponent);
      const double v = std::pow(std::sin(t), 2.0 / Exponent);
      const QPointF p(k.cx + k.sx * e * u, k.cy + k.sy * e * v);
      if (first) {
        path.moveTo(p);
        first = false;
      } else {
        path.lineTo(p);
      }
    }
  }
  path.closeSubpath();
  return path;
}

QRectF BodyShape::FitInside(QSizeF content) const {
  if (Box.isEmpty() || !(content.width() > 0) || !(content.height() > 0)) return QRectF();
  double hi = std::min(Box.width() / content.width(), Box.height() / content.height());
  const QPointF c = Box.center();
  auto fits = [&](double s) {
    return Contains(c + QPointF(s * content.width() / 2, s * content.height() / 2));
  };
  if (!fits(hi)) {
    // The corner of the scaled box moves outward steadily with the scale: halve the interval.
    double lo = 0;
    for (int i = 0; i < 60; ++i) {
      const double mid = (lo + hi) / 2;
      (fits(mid) ? lo : hi) = mid;
    }
    hi = lo;
  }
  return QRectF(c.x() - hi * content.width() / 2, c.y() - hi * content.height() / 2,
                hi * content.width(), hi * content.height());
}

TemplateGeometry TemplateGeometryFor(IconTemplate kind, QSizeF page) {
  TemplateGeometry g;
  const double side = std::min(page.width(), page.height());
  if (kind == IconTemplate::None || !(side > 0)) return g;
  g.Square = QRectF((page.width() - side) / 2, (page.height() - side) / 2, side, side);
  switch (kind) {
    case IconTemplate::MacOS:
      MacOS(g);
      break;
    case IconTemplate::WindowsPlate:
      Windows(g, true);
      break;
    case IconTemplate::WindowsTile:
      Windows(g, false);
      break;
    case IconTemplate::Gnome:
      Gnome(g);
      break;
    case IconTemplate::Maskable:
      Maskable(g);
      break;
    case IconTemplate::Ios:
      Ios(g);
      break;
    case IconTemplate::None:
      break;
  }
  return g;
}

namespace {

constexpr int kCoverageRows = 16;

// The body's span on each sample line through pixel row `y`: [left, right], empty when missed.
struct RowSpans {
  std::array<double, kCoverageRows> Left{}, Right{};
  RowSpans(const BodyShape& body, int y) {
    const double cx = body.Box.center().x();
    for (int k = 0; k < kCoverageRows; ++k) {
      const double w = body.HalfWidthAt(y + (k + 0.5) / kCoverageRows);
      Left[k] = w < 0 ? 0 : cx - w;
      Right[k] = w < 0 ? 0 : cx + w;
    }
  }
  double Coverage(int x) const {
    double sum = 0;
    for (int k = 0; k < kCoverageRows; ++k) {
      sum += std::max(0.0, std::min(x + 1.0, Right[k]) - std::max(double(x), Left[k]));
    }
    return sum / kCoverageRows;
  }
};

}  // namespace

double BodyCoverage(const BodyShape& body, int x, int y) { return RowSpans(body, y).Coverage(x); }

QImage CutToTemplate(const QImage& image, IconTemplate kind) {
  if (kind == IconTemplate::None || image.isNull()) return image;
  const BodyShape body = TemplateGeometryFor(kind, QSizeF(image.size())).Body;
  QImage out = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < out.height(); ++y) {
    const RowSpans spans(body, y);
    auto* row = reinterpret_cast<ARGB*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) {
      const double share = spans.Coverage(x);
      if (share >= 1.0) continue;
      const int alpha = int(std::lround(AlphaOf(row[x]) * share));
      row[x] = alpha == 0 ? 0 : (row[x] & 0x00FFFFFFu) | (ARGB(alpha) << 24);
    }
  }
  return out;
}
