#pragma once

#include "tools/canvas_tool.h"

// The Move tool: a press picks the topmost layer under the pointer (floating a crop selection
// out of the selected layer first), a drag moves it in whole page pixels, and the release
// records the move as one history step.
class MoveLayerTool final : public CanvasTool {
 public:
  using CanvasTool::CanvasTool;

  void Activate() override;
  void Press(const PointerEvent& e) override;
  bool Drag(PointerEvent& e) override;
  bool Release(const PointerEvent& e) override;

 private:
  void FloatSelection();
  void HitTest(float x, float y);

  QPointF dragOrigin_;  // the layer's position when the drag started
};
