#pragma once

#include <QImage>
#include <QPointF>
#include <QRect>

#include <vector>

#include "imaging/argb.h"
#include "tools/tool_modes.h"

// Everything one stroke of a line or shape tool reads, in the layer image's pixels.
struct StrokeParams {
  ToolMode Mode = PencilTool;
  FillMode Fill = SolidFill;
  QPointF From;  // the press point
  QPointF To;    // the current pointer
  bool Shift = false;
  ARGB Start = 0;   // swatch 0: gradient start, radial centre
  ARGB End = 0;     // swatch 1: gradient end, radial surround
  ARGB Active = 0;  // the active swatch: pencil and solid fills
  int LineWidth = 1;
  bool Antialias = false;
  bool Final = false;
};

// Draws the stroke of `params.Mode` (pencil to filled ellipse) into `image`, source-over. The pencil
// appends `params.To` to `pencilPoints` and draws the polyline through all of them; a pencil
// stroke that never left its point sets that one pixel. A gradient over a zero-width or
// zero-height rectangle paints in its start colour. Rectangles are never anti-aliased.
void DrawToolStroke(QImage& image, const StrokeParams& params, std::vector<QPointF>& pencilPoints);

// A rectangle of image pixels holding every pixel DrawToolStroke may paint for `params` (with
// `pencilPoints` as they are after the call), generously padded for pens and smoothing.
QRect StrokeExtent(const StrokeParams& params, const std::vector<QPointF>& pencilPoints);
