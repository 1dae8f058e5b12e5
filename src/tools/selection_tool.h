#pragma once

#include <vector>

#include "tools/canvas_tool.h"

// The rectangle, ellipse and polygon selection tools. Rectangle and ellipse drag a rubber band
// and set the crop selection on release; the polygon adds a vertex per click and closes on a
// double click, another button or Enter. Shift keeps the selection and adds to it.
class SelectionTool final : public CanvasTool {
 public:
  using CanvasTool::CanvasTool;

  void Activate() override;
  void Press(const PointerEvent& e) override;
  bool OtherPress() override;
  bool DoubleClick(const PointerEvent& e) override;
  bool Drag(PointerEvent& e) override;
  void Hover(const PointerEvent& e) override;
  bool TakesRepeatedMoves() const override { return Polygon(); }
  bool Release(const PointerEvent& e) override;
  bool Key(int keyCode) override;

  // Page pixels of the polygon being drawn.
  const std::vector<QPointF>& PolygonPoints() const { return polygonPoints_; }
  // The band's outline follows the selection type.
  void ShapeChosen();
  // Drops a polygon being drawn without selecting anything.
  void DropPolygon() { polygonPoints_.clear(); }

 private:
  bool Polygon() const { return ctx_.Mode == PolygonSelectionTool; }
  void ClosePolygon();

  std::vector<QPointF> polygonPoints_;
};
