#pragma once

#include <QString>

// The canvas tools. The values are fixed: the selection tools are 8 + the selection type, and the
// shape tools are told apart by value.
enum ToolMode : int {
  MoveTool = 0,
  PencilTool = 1,
  LineTool = 2,
  RectangleTool = 3,
  EllipseTool = 4,
  FilledRectangleTool = 5,
  FilledEllipseTool = 6,
  ColorPickTool = 7,
  PencilEraserTool = 8,
  RectangleSelectionTool = 9,
  EllipseSelectionTool = 10,
  PolygonSelectionTool = 11,
  BrushEraserTool = 12,
};
constexpr int kToolModeCount = 13;

enum FillMode : int {
  SolidFill = 0,
  HorizontalGradientFill = 1,
  VerticalGradientFill = 2,
  RadialGradientFill = 3,
};

// The selection fly-out's choice; the value is the crop's selection type plus one.
enum class SelectionShape : int { Rectangle = 1, Ellipse = 2, Polygon = 3 };

// The eraser fly-out's choice. Before the first choice the eraser button erases pixel by pixel.
enum class EraserKind : int { Unchosen = 0, Brush = 1, Pencil = 2 };

enum class BrushPanelState { Closed, Open };

inline bool IsStrokeTool(int mode) { return mode >= PencilTool && mode <= FilledEllipseTool; }
inline bool IsSelectionTool(int mode) {
  return mode >= RectangleSelectionTool && mode <= PolygonSelectionTool;
}
inline bool IsEraserTool(int mode) { return mode == PencilEraserTool || mode == BrushEraserTool; }
inline bool IsToolMode(int mode) { return mode >= MoveTool && mode <= BrushEraserTool; }

inline ToolMode SelectionToolOf(SelectionShape shape) {
  return ToolMode(RectangleSelectionTool - 1 + int(shape));
}
inline ToolMode EraserToolOf(EraserKind kind) {
  return kind == EraserKind::Brush ? BrushEraserTool : PencilEraserTool;
}
// The fly-out choice that gives a selection tool or an eraser.
inline SelectionShape SelectionShapeOf(ToolMode selectionTool) {
  return SelectionShape(selectionTool - RectangleSelectionTool + 1);
}
inline EraserKind EraserKindOf(ToolMode eraser) {
  return eraser == BrushEraserTool ? EraserKind::Brush : EraserKind::Pencil;
}

// The texts these choices are shown by (the window's tool tips): "1" brush, "2" pencil, nothing
// before the first choice; "open" and "close" for the brush panel.
inline QString EraserKindText(EraserKind kind) {
  return kind == EraserKind::Unchosen ? QString() : QString::number(int(kind));
}
inline QString BrushPanelText(BrushPanelState state) {
  return state == BrushPanelState::Open ? QStringLiteral("open") : QStringLiteral("close");
}
