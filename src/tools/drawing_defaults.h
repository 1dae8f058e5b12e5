#pragma once

#include "core/commands/drawing_colors.h"
#include "tools/tool_modes.h"

// The drawing settings of a first start, before anything is stored or changed. The window's
// Properties and brush panels start from these, and the command line runs with them, so a
// script draws exactly what the same strokes draw in a freshly started window.
struct DrawingDefaults {
  static constexpr ARGB Color0 = 0xFF000000u;  // opaque black: gradient start, active at first
  static constexpr ARGB Color1 = 0xFFFFFFFFu;  // opaque white: gradient end
  static constexpr int ActiveSwatch = 0;
  // The Fill Color Opacity slider shows the active colour's alpha in percent.
  static constexpr int FillOpacity = 100;
  static constexpr FillMode Fill = SolidFill;
  static constexpr int LineWidth = 1;
  // A brush that visibly erases at once; the sliders' least values (1 and 1) would erase nothing,
  // since the strength is half the opacity.
  static constexpr int BrushSize = 20;
  static constexpr int BrushOpacity = 100;

  static DrawingColors Colors() { return DrawingColors{{Color0, Color1}, ActiveSwatch}; }
};

static_assert(DrawingDefaults::FillOpacity == (DrawingDefaults::Color0 >> 24) * 100 / 255,
              "the fill opacity is the active colour's alpha");
