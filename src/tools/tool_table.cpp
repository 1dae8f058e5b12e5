#include "tool_table.h"

#include <array>

namespace {

constexpr int kMoveTip = 3;
constexpr int kDrawingTip = 4;
constexpr auto kClosed = BrushPanelState::Closed;

// Rows in ToolMode order.
constexpr std::array<ToolTraits, kToolModeCount> kTools = {{
    {MoveTool, ToolFamily::Move, "MOVE", false, false, kClosed, kMoveTip, MarkerShape::None},
    {PencilTool, ToolFamily::Stroke, "LINE", false, true, kClosed, kDrawingTip, MarkerShape::Pixel},
    {LineTool, ToolFamily::Stroke, "LINE", true, true, kClosed, kDrawingTip, MarkerShape::Pixel},
    {RectangleTool, ToolFamily::Stroke, "LINE", true, true, kClosed, kDrawingTip,
     MarkerShape::Pixel},
    {EllipseTool, ToolFamily::Stroke, "LINE", true, true, kClosed, kDrawingTip,
     MarkerShape::Pixel},
    {FilledRectangleTool, ToolFamily::Stroke, "LINE", false, true, kClosed, kDrawingTip,
     MarkerShape::Pixel},
    {FilledEllipseTool, ToolFamily::Stroke, "LINE", false, true, kClosed, kDrawingTip,
     MarkerShape::Pixel},
    {ColorPickTool, ToolFamily::Pick, "PICK", false, true, kClosed, 0, MarkerShape::Pixel},
    {PencilEraserTool, ToolFamily::Eraser, "ERASE", false, false, kClosed, kDrawingTip,
     MarkerShape::Pixel},
    {RectangleSelectionTool, ToolFamily::Selection, "LINE", false, false, kClosed, kDrawingTip,
     MarkerShape::Pixel},
    {EllipseSelectionTool, ToolFamily::Selection, "LINE", false, false, kClosed, kDrawingTip,
     MarkerShape::Pixel},
    {PolygonSelectionTool, ToolFamily::Selection, "LINE", false, false, kClosed, kDrawingTip,
     MarkerShape::Pixel},
    {BrushEraserTool, ToolFamily::Eraser, "ERASE", false, false, BrushPanelState::Open,
     kDrawingTip, MarkerShape::Brush},
}};

constexpr bool RowsInModeOrder() {
  for (int i = 0; i < kToolModeCount; ++i) {
    if (kTools[i].Mode != i) return false;
  }
  return true;
}
static_assert(RowsInModeOrder(), "TraitsOf indexes the rows by mode");

}  // namespace

const ToolTraits& TraitsOf(ToolMode mode) { return kTools[mode]; }

bool SharesToolBarButton(ToolMode a, ToolMode b) {
  if (a == b) return true;
  const ToolFamily family = TraitsOf(a).Family;
  return family == TraitsOf(b).Family &&
         (family == ToolFamily::Selection || family == ToolFamily::Eraser);
}
