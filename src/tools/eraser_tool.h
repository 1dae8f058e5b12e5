#pragma once

#include "tools/canvas_tool.h"

// The pencil eraser clears the pixel under every move; the brush eraser stamps its brush at the
// press and again each time the pointer has gone far enough. The whole gesture is one history
// step.
class EraserTool final : public CanvasTool {
 public:
  using CanvasTool::CanvasTool;

  void Activate() override;
  void Press(const PointerEvent& e) override;
  bool Drag(PointerEvent& e) override;
  bool Release(const PointerEvent& e) override;

 private:
  void Erase(float x, float y);
};
