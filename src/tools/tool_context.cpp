/*
 * Reads brush size and opacity through an optional hook, clamping both to 1 to 100.
 */
#include "tool_context.h"

#include <algorithm>

void ToolContext::RefreshBrush() {
  if (!Hooks.ReadBrush) return;
  const auto [size, opacity] = Hooks.ReadBrush();
  Settings.BrushSize = std::clamp(size, 1, 100);
  Settings.BrushOpacity = std::clamp(opacity, 1, 100);
}
