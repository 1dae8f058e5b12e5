#pragma once

#include <QString>

#include <array>
#include <memory>
#include <vector>

#include "core/commands/drawing_colors.h"
#include "core/icon_document.h"
#include "tools/canvas_tool.h"
#include "tools/color_panel.h"
#include "tools/tool_context.h"
#include "tools/tool_modes.h"
#include "tools/tool_table.h"

class SelectionTool;

// The canvas tools without a window: which tool is chosen, the fly-out bars' choices and the
// pointer and key events, handed to the chosen tool through the tool table. Takes canvas points
// as floats (the canvas size is the document view's) and changes the document only through the
// editing protocol. The drawing colours are the window's (by reference), the one source of the
// swatches.
class ToolEngine {
 public:
  using enum CanvasKey;

  ToolEngine(IconDocument& doc, DrawingColors& colors);
  ~ToolEngine();
  ToolEngine(const ToolEngine&) = delete;
  ToolEngine& operator=(const ToolEngine&) = delete;

  // Choosing tools. A fly-out choice changes the tool but not which tool-bar tool was chosen.
  void SelectTool(ToolMode mode);
  void FillModeClicked(FillMode fill);
  void SelectionTypeClicked(SelectionShape shape);
  void EraserTypeClicked(EraserKind kind);

  ToolMode Mode() const { return ctx_.Mode; }
  // The tool last chosen with SelectTool: the tool bar shows its button pressed.
  ToolMode ChosenTool() const { return chosen_; }
  // What choosing `mode`'s button chooses: the selection tool and the eraser the fly-out bars
  // last chose, any other tool as it is.
  ToolMode ButtonTool(ToolMode mode) const;
  QString Cursor() const { return CursorFor(ctx_.Mode); }
  BrushPanelState BrushPanel() const { return TraitsOf(ctx_.Mode).BrushPanel; }
  const FlyOutBar& FillBar() const { return ctx_.FillBar; }
  const FlyOutBar& SelectionBar() const { return ctx_.SelectionBar; }
  const FlyOutBar& EraserBar() const { return ctx_.EraserBar; }

  // The drawing settings; the command line keeps them from one operation to the next.
  const ToolSettings& Settings() const { return ctx_.Settings; }
  void SetSettings(const ToolSettings& settings) { ctx_.Settings = settings; }
  void SetFill(FillMode fill) { ctx_.Settings.Fill = fill; }
  void SetLineWidth(int width) { ctx_.Settings.LineWidth.Value = width; }
  // The brush panel's sliders and their labels.
  void SetBrushSize(int value);
  void SetBrushOpacity(int value);
  QString BrushSizeText() const { return QString::number(ctx_.Settings.BrushSize); }
  QString BrushOpacityText() const { return QString::number(ctx_.Settings.BrushOpacity) + '%'; }

  ColorPanel& Colors() { return colors_; }
  const ColorPanel& Colors() const { return colors_; }
  ToolHooks& Hooks() { return ctx_.Hooks; }

  // The outlines over the canvas.
  const OverlayShape& SelectedShape() const { return ctx_.SelectedShape; }
  const OverlayShape& Shape2() const { return ctx_.Shape2; }
  const OverlayLine& Line2() const { return ctx_.Line2; }
  const std::vector<QPointF>& PolygonPoints() const;
  // The pointer left the canvas.
  void HideMarker() { ctx_.Shape2.Visible = false; }

  // Canvas events. Button 1 is the left button; shift is 1 when Shift alone is held.
  void PointerDown(int button, int shift, float x, float y);
  void PointerMove(int button, int shift, float x, float y);
  void PointerUp(int button, int shift, float x, float y);
  // The second press of a double click. It closes a polygon being drawn (its first click already
  // made the last vertex); for every other tool it is another press.
  void PointerDoubleClick(int button, int shift, float x, float y);
  void KeyDown(int keyCode, int shift);
  // Another page is edited now: what a tool was doing on the old one (a gesture still held, a
  // polygon being drawn, the outlines over it) ends without touching either page.
  void EndGesture();

  static QString CursorFor(ToolMode mode);
  // Why a drawing or erasing press does nothing: the page has no layer at all.
  static QString NoLayerNotice();

 private:
  CanvasTool& Tool() const;
  bool LeftPress(const PointerEvent& e);
  void SelectTopLayerForDrawing();
  void RememberVariant(ToolMode mode);
  void ToggleFlyOut(FlyOutBar& bar, ToolMode mode);
  void ShowFlyOuts(ToolMode mode);
  void PlaceMarker(float x, float y);
  void Nudge(int dx, int dy);

  IconDocument& doc_;
  ColorPanel colors_;
  ToolContext ctx_;
  ToolMode chosen_ = MoveTool;
  std::array<std::unique_ptr<CanvasTool>, 5> families_;  // by ToolFamily
  SelectionTool* selection_ = nullptr;                   // one of families_
};
