#pragma once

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

enum FillMode : int {
  SolidFill = 0,
  HorizontalGradientFill = 1,
  VerticalGradientFill = 2,
  RadialGradientFill = 3,
};

inline bool IsStrokeTool(int mode) { return mode >= PencilTool && mode <= FilledEllipseTool; }
inline bool IsSelectionTool(int mode) {
  return mode >= RectangleSelectionTool && mode <= PolygonSelectionTool;
}
inline bool IsEraserTool(int mode) { return mode == PencilEraserTool || mode == BrushEraserTool; }
