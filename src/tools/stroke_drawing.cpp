#include "stroke_drawing.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <algorithm>
#include <cmath>

#include "imaging/path_gradient.h"
#include "imaging/rounding.h"

namespace {

struct StrokeBox {
  float left, top, w, h;  // the shape's box, one pixel around the dragged pixels
  float gx, gy;           // the gradient's corner: one pixel up-left of the press point
};

StrokeBox BoxOf(const StrokeParams& s) {
  const float x0 = float(s.From.x()), y0 = float(s.From.y());
  const float x1 = float(s.To.x()), y1 = float(s.To.y());
  StrokeBox b{std::min(x0, x1) - 1.0f, std::min(y0, y1) - 1.0f, std::fabs(x1 - x0) + 2.0f,
              std::fabs(y1 - y0) + 2.0f, x0 - 1.0f, y0 - 1.0f};
  // Shift makes a square or circle that grows right and down whatever the drag direction.
  if (s.Shift) b.w = b.h = std::max(b.w, b.h);
  return b;
}

QColor ColorOf(ARGB c) { return QColor::fromRgba(c); }

int HalfOfRounded(float v) { return RoundHalfEven(v) / 2; }

// The brush of the stroke. A gradient with no extent (a straight line across its direction) has
// nothing to run between and paints in its first colour. A radial brush paints nothing outside
// its path: `paintArea` receives the area beyond which it must not tile.
QBrush BrushOf(const StrokeParams& s, const StrokeBox& b, QRect* paintArea) {
  if (s.Mode == PencilTool || s.Fill == SolidFill) return QBrush(ColorOf(s.Active));
  if (s.Fill == HorizontalGradientFill || s.Fill == VerticalGradientFill) {
    const bool horizontal = s.Fill == HorizontalGradientFill;
    const QRectF area = horizontal ? QRectF(b.gx, b.gy, b.w - 2, b.h)
                                   : QRectF(b.gx, b.gy, b.w, b.h - 2);
    if (area.width() == 0 || area.height() == 0) return QBrush(ColorOf(s.Start));
    QLinearGradient g(area.topLeft(),
                      horizontal ? area.topRight() : area.bottomLeft());
    g.setColorAt(0, ColorOf(s.Start));
    g.setColorAt(1, ColorOf(s.End));
    // Beyond the rectangle the gradient runs back and forth (mirrored tiles).
    g.setSpread(QGradient::ReflectSpread);
    return QBrush(g);
  }
  const float wr = b.w - 2, hr = b.h - 2;
  QPainterPath path;
  path.setFillRule(Qt::WindingFill);
  if (s.Mode == LineTool) {
    const float side = std::max(wr, hr);
    path.addRect(QRectF(b.left, b.top, side, side));
  } else if (s.Mode == EllipseTool || s.Mode == FilledEllipseTool) {
    path.addEllipse(QRectF(b.left, b.top, wr, hr));
  } else {
    path.addRect(QRectF(b.gx, b.gy, wr, hr));
  }
  const QRect area = path.boundingRect().toAlignedRect();
  const QImage picture = PathGradientImage(
      path, QPointF(b.gx + HalfOfRounded(wr), b.gy + HalfOfRounded(hr)), s.Start, s.End, area);
  if (picture.isNull()) return QBrush(ColorOf(s.Start));
  *paintArea = area;
  QBrush brush(picture);
  brush.setTransform(QTransform::fromTranslate(area.left(), area.top()));
  return brush;
}

}  // namespace

void DrawToolStroke(QImage& image, const StrokeParams& s, std::vector<QPointF>& pencilPoints) {
  if (image.isNull() || !IsStrokeTool(s.Mode)) return;
  bool dot = false;
  if (s.Mode == PencilTool) {
    pencilPoints.push_back(s.To);
    dot = std::all_of(pencilPoints.begin(), pencilPoints.end(),
                      [&](const QPointF& p) { return p == pencilPoints.front(); });
  }
  const StrokeBox b = BoxOf(s);
  QRect paintArea;
  const QBrush brush = BrushOf(s, b, &paintArea);
  if (image.format() != QImage::Format_ARGB32) image.convertTo(QImage::Format_ARGB32);
  QPainter p(&image);
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  if (!paintArea.isNull()) p.setClipRect(paintArea);
  const bool rectangle = s.Mode == RectangleTool || s.Mode == FilledRectangleTool;
  p.setRenderHint(QPainter::Antialiasing, s.Antialias && !rectangle);
  QPen pen(brush, s.Mode == PencilTool ? 1 : std::max(s.LineWidth, 1));
  // Square ends make the pencil cover the pixels at both ends of its line.
  pen.setCapStyle(s.Mode == PencilTool ? Qt::SquareCap : Qt::FlatCap);
  pen.setJoinStyle(Qt::MiterJoin);
  // Lines and outlines run through pixel centres, so a layer pixel's coordinates name the pixel
  // the pen covers; fills keep pixel edges on whole coordinates.
  const bool stroked = s.Mode != FilledRectangleTool && s.Mode != FilledEllipseTool;
  if (stroked) {
    p.translate(0.5, 0.5);
    p.setBrushOrigin(-0.5, -0.5);
  }
  switch (s.Mode) {
    case PencilTool:
      // A pen segment shorter than a pixel may rasterise to nothing: a click that never left
      // its pixel sets that pixel.
      if (dot) {
        p.resetTransform();
        p.fillRect(QRectF(std::floor(s.To.x()), std::floor(s.To.y()), 1, 1), brush);
        break;
      }
      p.setPen(pen);
      p.drawPolyline(pencilPoints.data(), int(pencilPoints.size()));
      break;
    case LineTool:
      p.setPen(pen);
      p.drawLine(s.From, s.To);
      break;
    case RectangleTool:
      p.setPen(pen);
      p.setBrush(Qt::NoBrush);
      p.drawRect(QRectF(b.left, b.top, b.w - 1, b.h - 1));
      break;
    case EllipseTool:
      p.setPen(pen);
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(QRectF(b.left, b.top, b.w - 1, b.h - 1));
      break;
    case FilledRectangleTool:
      p.fillRect(QRectF(b.left, b.top, b.w, b.h), brush);
      break;
    case FilledEllipseTool: {
      QPainterPath ellipse;
      ellipse.addEllipse(QRectF(b.left, b.top, b.w, b.h));
      p.fillPath(ellipse, brush);
      break;
    }
    default:
      break;
  }
}

QRect StrokeExtent(const StrokeParams& s, const std::vector<QPointF>& pencilPoints) {
  QRectF box = QRectF(s.From, s.To).normalized();
  if (s.Mode == PencilTool) {
    for (const QPointF& p : pencilPoints) box |= QRectF(p, QSizeF(0, 0));
  }
  // Shift grows a square from the box's top-left corner whatever the drag direction.
  const StrokeBox b = BoxOf(s);
  box |= QRectF(b.left, b.top, b.w, b.h);
  const double pad = std::max(s.LineWidth, 1) + 3.0;
  return box.adjusted(-pad, -pad, pad + 1, pad + 1).toAlignedRect();
}
