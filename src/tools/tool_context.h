#pragma once

#include <QPointF>
#include <QRectF>
#include <QString>

#include <functional>
#include <utility>

#include "core/icon_document.h"
#include "core/window_state.h"
#include "tools/drawing_defaults.h"
#include "tools/tool_modes.h"

class ColorPanel;

// An outline the window paints above the canvas picture with an inverting pen.
struct OverlayShape {
  enum class Kind { Rectangle, Ellipse };
  Kind ShapeKind = Kind::Rectangle;
  QRectF Rect;  // canvas pixels
  bool Visible = false;
};

struct OverlayLine {
  QPointF From;
  QPointF To;
  bool Visible = false;
};

// A fly-out bar beside a button of the tool bar.
struct FlyOutBar {
  bool Visible = false;
  ToolMode Anchor = MoveTool;  // the tool whose button it stands beside
};

// What the tools keep between strokes and documents: the Properties panel's drawing settings and
// the fly-out bars' choices.
struct ToolSettings {
  FillMode Fill = DrawingDefaults::Fill;
  SliderState LineWidth{DrawingDefaults::LineWidth, false};
  int BrushSize = DrawingDefaults::BrushSize;        // CtlScroll23
  int BrushOpacity = DrawingDefaults::BrushOpacity;  // CtlScroll22
  EraserKind Eraser = EraserKind::Unchosen;
  SelectionShape Selection = SelectionShape::Rectangle;
};

// What the engine asks of the window; all optional.
struct ToolHooks {
  std::function<void()> StateChanged;                   // tool bar, fly-out bars, panel, cursor
  std::function<void()> OverlaysChanged;                // the outlines above the canvas moved
  std::function<void()> StartBrushSlide;                // the brush panel slides to its state
  std::function<void(float x, float y)> PopupEditMenu;  // canvas point of a non-left press
  std::function<void()> DismissTip;  // let an open tip balloon close at its next tick
  std::function<void()> HideTip;     // hide the tip balloon now
  // The brush panel's sliders when the window holds them: read at every stamp and marker, so a
  // value restored or set without a change event still counts. Size first, then opacity.
  std::function<std::pair<int, int>()> ReadBrush;
  // A press the tool refuses, with the reason for the user (see NoLayerNotice).
  std::function<void(const QString& text)> Notice;
};

// The state the tools share: the document, the drawing colours and settings, the running
// gesture and the outlines over the canvas. The engine owns it; each tool works on it.
struct ToolContext {
  ToolContext(IconDocument& doc, ColorPanel& colors) : Doc(doc), Colors(colors) {}

  IconDocument& Doc;
  ColorPanel& Colors;
  ToolSettings Settings;
  ToolHooks Hooks;
  ToolMode Mode = MoveTool;

  bool Captured = false;  // a press started a gesture the release ends
  bool ShiftHeld = false;
  QPointF PressPoint;
  QPointF LastPointer;

  OverlayShape SelectedShape;  // the selection tools' rubber band
  OverlayShape Shape2;         // the pointer marker
  OverlayLine Line2;           // the polygon's rubber-band segment
  FlyOutBar FillBar;
  FlyOutBar SelectionBar;
  FlyOutBar EraserBar;

  void Changed() const {
    if (Hooks.StateChanged) Hooks.StateChanged();
  }
  void OverlaysMoved() const {
    if (Hooks.OverlaysChanged) Hooks.OverlaysChanged();
  }
  // Takes the brush sliders' values when the window holds them.
  void RefreshBrush();
};
