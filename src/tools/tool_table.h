#pragma once

#include "tools/tool_modes.h"

// Which object handles a tool's pointer and key events.
enum class ToolFamily { Move, Stroke, Eraser, Selection, Pick };

// The pointer marker a tool shows over the canvas.
enum class MarkerShape { None, Pixel, Brush };

// What choosing a tool shows, besides its own start-up.
struct ToolTraits {
  ToolMode Mode;
  ToolFamily Family;
  const char* Cursor;  // resource name
  bool LineWidthSlider;
  bool OpacitySlider;
  BrushPanelState BrushPanel;
  int Tip;  // 0: none
  MarkerShape Marker;
};

// The row of a tool; `mode` must be a ToolMode.
const ToolTraits& TraitsOf(ToolMode mode);

// The tools one tool-bar button offers share it: the selection tools, and the erasers.
bool SharesToolBarButton(ToolMode a, ToolMode b);
