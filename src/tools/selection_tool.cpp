/*
 * Drives the rectangle, ellipse and polygon selection tools from pointer and key events. Press
 * pins the press point, clamped to the page, and starts a new crop unless Shift keeps the old one.
 * Drag converts the press and pointer to page pixels and either sizes the on-canvas band or adds a
 * polygon vertex. Release commits the band as crop data, while ClosePolygon commits the gathered
 * vertices. The band lives in canvas coordinates; vertices and crop data are page pixels.
 */
#include "selection_tool.h"

#include <algorithm>

#include "tools/tool_geometry.h"

void SelectionTool::ShapeChosen() {
  ctx_.SelectedShape.ShapeKind = ctx_.Settings.Selection == SelectionShape::Ellipse
                                     ? OverlayShape::Kind::Ellipse
                                     : OverlayShape::Kind::Rectangle;
}

void SelectionTool::Activate() {
  IconDocument& doc = ctx_.Doc;
  OverlayShape& band = ctx_.SelectedShape;
  // The band keeps its corner but is emptied, so no stale band shows on activation.
  band.Rect = QRectF(band.Rect.topLeft(), QSizeF(0, 0));
  band.Visible = doc.LayerCount() > 0 && !Polygon();
  ShapeChosen();
  if (!doc.Edit.Crop().SelectionOK()) doc.Edit.Crop().CreateCrop();
}

void SelectionTool::Press(const PointerEvent& e) {
  IconDocument& doc = ctx_.Doc;
  ctx_.SelectionBar.Visible = false;
  ctx_.SelectedShape.Visible = !Polygon();
  float px = e.X, py = e.Y;
  ClampToPage(doc, px, py);
  ctx_.PressPoint = QPointF(px, py);
  ctx_.Captured = true;
  if (Polygon()) {
    // Only a Shift value of exactly 1 keeps the existing selection to add to.
    if (e.Shift != 1 && doc.Edit.Crop().SelectionOK()) doc.Edit.Crop().CreateCrop();
    // The press itself adds a vertex, as a move there would.
    ctx_.LastPointer = QPointF(e.X, e.Y);
    PointerEvent vertex = e;
    Drag(vertex);
  } else if (e.Shift != 1) {
    doc.Edit.Crop().CreateCrop();
  }
}

bool SelectionTool::OtherPress() {
  if (!Polygon()) return false;
  ClosePolygon();
  return true;
}

bool SelectionTool::DoubleClick(const PointerEvent& e) {
  if (e.Button != 1 || !Polygon() || polygonPoints_.empty()) return false;
  ClosePolygon();
  ctx_.Changed();
  return true;
}

bool SelectionTool::Drag(PointerEvent& e) {
  IconDocument& doc = ctx_.Doc;
  // The marker follows the point held on the page.
  ClampToPage(doc, e.X, e.Y);
  const float x = e.X, y = e.Y;
  const QPoint a = CanvasToPage(doc, float(ctx_.PressPoint.x()), float(ctx_.PressPoint.y()));
  // One is added to the far corner so the pointer's pixel is included. For example, a press and a
  // pointer both in page pixel (3,5) give the one-pixel box (3,5)-(4,6).
  const QPoint b = CanvasToPage(doc, x, y) + QPoint(1, 1);
  const QRectF box = NormalizeCorners(b.x(), b.y(), a.x(), a.y());
  if (Polygon()) {
    // An empty polygon starts at the press pixel.
    polygonPoints_.push_back(polygonPoints_.empty() ? QPointF(a) : box.topLeft());
    ctx_.Line2.Visible = false;
    ctx_.OverlaysMoved();
    return false;
  }
  const QPointF o = PageOrigin(doc);
  const float zoom = float(doc.View.Zoom);
  // For example, at zoom 4 with the page origin at (20,20), the page box (3,5) of size 1x1 becomes
  // canvas rect (32,40) of size 4x4.
  ctx_.SelectedShape.Rect = QRectF(o.x() + box.left() * zoom, o.y() + box.top() * zoom,
                                   box.width() * zoom, box.height() * zoom);
  return true;
}

void SelectionTool::Hover(const PointerEvent& e) {
  if (!Polygon() || polygonPoints_.empty()) return;
  const QPointF o = PageOrigin(ctx_.Doc);
  const float zoom = float(ctx_.Doc.View.Zoom);
  const QPointF& last = polygonPoints_.back();
  ctx_.Line2 = OverlayLine{QPointF(o.x() + last.x() * zoom, o.y() + last.y() * zoom),
                           QPointF(e.X, e.Y), true};
}

bool SelectionTool::Release(const PointerEvent& e) {
  if (Polygon()) return false;
  IconDocument& doc = ctx_.Doc;
  OverlayShape& band = ctx_.SelectedShape;
  // A release at the same recorded point as the press counts as a click, not a drag.
  const bool moved = ctx_.PressPoint != ctx_.LastPointer;
  if (moved && band.Rect.width() > 0 && band.Rect.height() > 0) {
    float x = e.X, y = e.Y;
    ClampToPage(doc, x, y);
    const QPoint a = CanvasToPage(doc, float(ctx_.PressPoint.x()), float(ctx_.PressPoint.y()));
    QPoint b = CanvasToPage(doc, x, y) + QPoint(1, 1);
    // The plus one can carry the far corner past the page, so it is clipped to the page size.
    b.setX(std::min(b.x(), doc.Model.PageWidth()));
    b.setY(std::min(b.y(), doc.Model.PageHeight()));
    doc.Edit.Crop().SetCropDatas(b.x(), b.y(), a.x(), a.y(), int(ctx_.Settings.Selection) - 1);
    band.Rect.setSize(QSizeF(0, 0));
  } else if (!moved) {
    // A click without a drag removes the selection.
    doc.Edit.Crop().ClearCrop();
  }
  band.Visible = false;
  doc.RenderCanvas(true);
  ctx_.OverlaysMoved();
  return false;
}

bool SelectionTool::Key(int keyCode) {
  if (keyCode != KeyEnter || !Polygon() || polygonPoints_.empty()) return false;
  ClosePolygon();
  return true;
}

void SelectionTool::ClosePolygon() {
  ctx_.Line2.Visible = false;
  if (!polygonPoints_.empty()) {
    // The first vertex is repeated to close the outline before it becomes part of the crop.
    polygonPoints_.push_back(polygonPoints_.front());
    ctx_.Doc.Edit.Crop().AddCropPolygon(polygonPoints_);
    ctx_.Doc.RenderCanvas(true);
  }
  // Points are cleared even when none were added, so the next press starts a new polygon.
  polygonPoints_.clear();
  ctx_.OverlaysMoved();
}
