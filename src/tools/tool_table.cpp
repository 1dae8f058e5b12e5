/*
 * Holds one constant row of traits per tool, in ToolMode order, for the engine to read when a tool
 * is chosen or an event arrives. TraitsOf reads a row by indexing directly with the mode. A
 * compile-time check makes sure each row's Mode equals its index, so a reordered or missing row
 * fails the build. SharesToolBarButton uses the family column to decide which modes sit behind the
 * same tool-bar button.
 */
#include "tool_table.h"

#include <array>

namespace {

constexpr int kMoveTip = 3;
constexpr int kDrawingTip = 4;
constexpr auto kClosed = BrushPanelState::Closed;
constexpr auto kOpen = BrushPanelState::Open;
constexpr auto kMove = ToolFamily::Move;
constexpr auto kStroke = ToolFamily::Stroke;
constexpr auto kEraser = ToolFamily::Eraser;
constexpr auto kSelection = ToolFamily::Selection;
constexpr auto kPick = ToolFamily::Pick;
constexpr auto kNone = MarkerShape::None;
constexpr auto kPixel = MarkerShape::Pixel;
constexpr auto kBrush = MarkerShape::Brush;

// Rows in ToolMode order: family, cursor, line width and opacity sliders, brush panel, tip, marker.
// clang-format off
constexpr std::array<ToolTraits, kToolModeCount> kTools = {{
    {MoveTool,               kMove,      "MOVE",  false, false, kClosed, kMoveTip,    kNone},
    {PencilTool,             kStroke,    "LINE",  false, true,  kClosed, kDrawingTip, kPixel},
    {LineTool,               kStroke,    "LINE",  true,  true,  kClosed, kDrawingTip, kPixel},
    {RectangleTool,          kStroke,    "LINE",  true,  true,  kClosed, kDrawingTip, kPixel},
    {EllipseTool,            kStroke,    "LINE",  true,  true,  kClosed, kDrawingTip, kPixel},
    {FilledRectangleTool,    kStroke,    "LINE",  false, true,  kClosed, kDrawingTip, kPixel},
    {FilledEllipseTool,      kStroke,    "LINE",  false, true,  kClosed, kDrawingTip, kPixel},
    {ColorPickTool,          kPick,      "PICK",  false, true,  kClosed, 0,           kPixel},
    {PencilEraserTool,       kEraser,    "ERASE", false, false, kClosed, kDrawingTip, kPixel},
    {RectangleSelectionTool, kSelection, "LINE",  false, false, kClosed, kDrawingTip, kPixel},
    {EllipseSelectionTool,   kSelection, "LINE",  false, false, kClosed, kDrawingTip, kPixel},
    {PolygonSelectionTool,   kSelection, "LINE",  false, false, kClosed, kDrawingTip, kPixel},
    {BrushEraserTool,        kEraser,    "ERASE", false, false, kOpen,   kDrawingTip, kBrush},
}};
// clang-format on

constexpr bool RowsInModeOrder() {
  // Runs at compile time; any row whose Mode differs from its position makes the static_assert
  // fail.
  for (int i = 0; i < kToolModeCount; ++i) {
    if (kTools[i].Mode != i) return false;
  }
  return true;
}
static_assert(RowsInModeOrder(), "TraitsOf indexes the rows by mode");

}  // namespace

// No bounds check: a mode outside 0..12 reads past the table.
const ToolTraits& TraitsOf(ToolMode mode) { return kTools[mode]; }

bool SharesToolBarButton(ToolMode a, ToolMode b) {
  // Equal modes always share a button, whatever their family.
  if (a == b) return true;
  const ToolFamily family = TraitsOf(a).Family;
  // Example: RectangleSelectionTool and PolygonSelectionTool share a button. LineTool and
  // RectangleTool do not, because the Stroke family is neither Selection nor Eraser.
  return family == TraitsOf(b).Family &&
         (family == ToolFamily::Selection || family == ToolFamily::Eraser);
}
