#pragma once

#include "tools/canvas_tool.h"

// The colour picker: a press takes the page colour the canvas shows under the pointer into the
// active swatch; outside the page it takes transparent.
class PickTool final : public CanvasTool {
 public:
  using CanvasTool::CanvasTool;

  void Activate() override;
  void Press(const PointerEvent& e) override;

  // The shown page colour under a canvas point; 0 off the page and where it is transparent.
  // Reading it may flatten the page first.
  static ARGB ShownColorAt(IconDocument& doc, float x, float y);
};
