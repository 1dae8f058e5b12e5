/*
 * Converts canvas points to page and layer pixels and clamps them to the page. Every conversion
 * starts from PageOrigin, so a pointer maps to the pixel actually drawn under it. The zoom divides
 * canvas distances into pixels. A zero, negative or NaN zoom yields a zero point in the two pixel
 * conversions. NormalizeCorners and PointDistance do plain rectangle and distance arithmetic for
 * the tools' gestures.
 */
#include "tool_geometry.h"

#include <cmath>

#include "core/icon_document.h"
#include "imaging/rounding.h"

QPointF PageOrigin(const IconDocument& doc) {
  // Where the page is drawn: a pointer maps to the page pixel shown under it even while a centred
  // page sits half a pixel off the canvas's middle.
  const CanvasView& v = doc.View;
  // The page's size in canvas pixels is rounded before it reaches the view, so the origin matches
  // where the page is drawn.
  return QPointF(v.PageOrigin(RoundHalfEven(doc.Model.PageWidth() * v.Zoom),
                              RoundHalfEven(doc.Model.PageHeight() * v.Zoom)));
}

QPoint CanvasToPage(const IconDocument& doc, float x, float y) {
  const float zoom = float(doc.View.Zoom);
  // A zero, negative or NaN zoom gives (0, 0) rather than dividing by zero.
  if (!(zoom > 0.0f)) return QPoint();
  const QPointF o = PageOrigin(doc);
  // Floor, not truncation, puts points left of the page on negative pixels. For example, at zoom 2
  // a point 0.5 left of the origin gives floor(-0.25) = -1, where truncation would give 0.
  return QPoint(int(std::floor((x - float(o.x())) / zoom)),
                int(std::floor((y - float(o.y())) / zoom)));
}

QPointF CanvasToLayer(const IconDocument& doc, float x, float y) {
  const float zoom = float(doc.View.Zoom);
  if (!(zoom > 0.0f)) return QPointF();
  const IconLayer* layer = doc.Selected();
  // With no selected layer the offset is zero, so the result equals the page pixel.
  const float bx = layer ? layer->Bounds.X : 0.0f;
  const float by = layer ? layer->Bounds.Y : 0.0f;
  const QPointF o = PageOrigin(doc);
  return QPointF(std::floor((x - float(o.x()) - bx * zoom) / zoom),
                 std::floor((y - float(o.y()) - by * zoom) / zoom));
}

void ClampToPage(const IconDocument& doc, float& x, float& y) {
  const float zoom = float(doc.View.Zoom);
  const QPointF o = PageOrigin(doc);
  const float ox = float(o.x()), oy = float(o.y());
  // right and bottom lie one pixel past the page's last pixel. A point is clamped onto that edge,
  // not inside it.
  const float right = ox + float(doc.Model.PageWidth()) * zoom;
  const float bottom = oy + float(doc.Model.PageHeight()) * zoom;
  if (x <= ox) {
    x = ox;
  } else if (x >= right) {
    x = right;
  }
  if (y <= oy) {
    y = oy;
  } else if (y >= bottom) {
    y = bottom;
  }
}

// Example: B (2, 5) and A (10, 1) give width -8, which becomes 8 with left 10 - 8 = 2, and height
// 4 with top 1, so the rect is (2, 1, 8, 4).
QRectF NormalizeCorners(float x2, float y2, float x1, float y1) {
  if (x2 < 0) x2 = 0;
  if (x1 < 0) x1 = 0;
  float width = x2 - x1, height = y2 - y1;
  float left = x1, top = y1;
  if (width < 0) {
    width = -width;
    left = x1 - width;
  }
  if (height < 0) {
    height = -height;
    top = y1 - height;
  }
  return QRectF(left, top, width, height);
}

float PointDistance(QPointF p, QPointF q) {
  const float dx = float(p.x()) - float(q.x());
  const float dy = float(p.y()) - float(q.y());
  return std::sqrt(dx * dx + dy * dy);
}
