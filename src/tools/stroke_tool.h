#pragma once

#include <QRect>

#include <vector>

#include "tools/canvas_tool.h"
#include "tools/stroke_drawing.h"

// The pencil and the shape tools. A press keeps the layer's pixels; every move restores them and
// draws the preview; the release draws the final, smoothed stroke as one history step.
class StrokeTool final : public CanvasTool {
 public:
  using CanvasTool::CanvasTool;

  void Activate() override;
  void Press(const PointerEvent& e) override;
  bool Drag(PointerEvent& e) override;
  bool Release(const PointerEvent& e) override;

 private:
  void PreviewStroke(IconLayer& layer, float x, float y);
  void DrawStroke(QImage& image, float x, float y, bool final);
  StrokeParams StrokeOf(float x, float y, bool final) const;

  std::vector<QPointF> pencilPoints_;  // layer pixels of the running pencil stroke
  // Layer pixels the last stroke preview painted: the next one restores only these.
  QRect strokeArea_;
};
