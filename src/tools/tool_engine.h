#pragma once

#include <QPointF>
#include <QRectF>
#include <QRgb>
#include <QString>

#include <functional>
#include <utility>
#include <optional>
#include <vector>

#include "core/commands/drawing_colors.h"
#include "core/icon_document.h"
#include "core/window_state.h"
#include "tools/drawing_defaults.h"
#include "tools/stroke_drawing.h"
#include "tools/tool_modes.h"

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
  int AnchorButton = 0;  // the tool-bar button it stands beside
  int ButtonIndex = 1;   // its pressed button
};

// What the tools keep between strokes and documents: the Properties panel's drawing settings and
// the fly-out bars' choices.
struct ToolSettings {
  FillMode Fill = DrawingDefaults::Fill;
  SliderState LineWidth{DrawingDefaults::LineWidth, false};
  SliderState ColorOpacity{DrawingDefaults::FillOpacity, false};  // active colour's alpha, percent
  int BrushSize = DrawingDefaults::BrushSize;                     // CtlScroll23
  int BrushOpacity = DrawingDefaults::BrushOpacity;               // CtlScroll22
  QString EraserType;                  // "1" brush, "2" pencil, empty before the first choice
  int SelectionType = 1;               // 1 rectangle, 2 ellipse, 3 polygon
};

// What the engine asks of the window; all optional.
struct ToolHooks {
  std::function<void()> StateChanged;       // tool bar, fly-out bars, panel, cursor
  std::function<void()> OverlaysChanged;    // the outlines above the canvas moved
  std::function<void()> StartBrushSlide;    // the brush panel slides to its state
  std::function<void(float x, float y)> PopupEditMenu;  // canvas point of a non-left press
  std::function<void()> DismissTip;         // let an open tip balloon close at its next tick
  std::function<void()> HideTip;            // hide the tip balloon now
  // The brush panel's sliders when the window holds them: read at every stamp and marker, so a
  // value restored or set without a change event still counts. Size first, then opacity.
  std::function<std::pair<int, int>()> ReadBrush;
  // A press the tool refuses, with the reason for the user (see NoLayerNotice).
  std::function<void(const QString& text)> Notice;
};

// The canvas tools without a window: the tool state machine, the Move tool, the stroke tools,
// erasers, colour picker and selection tools. Takes canvas points as floats (the canvas size is
// the document view's) and changes the document only through the editing protocol. The drawing
// colours are the window's (by reference), the one source of the swatches.
class ToolEngine {
 public:
  // Windows key codes the canvas understands.
  enum Key : int {
    KeyEnter = 13,
    KeyLeft = 37,
    KeyUp = 38,
    KeyRight = 39,
    KeyDownArrow = 40,
    KeyDelete = 46
  };

  ToolEngine(IconDocument& doc, DrawingColors& colors);

  int ToolMode = MoveTool;
  int ActiveToolButton = 1;
  ToolSettings Settings;
  FlyOutBar ToolBarvs3{false, 0, DrawingDefaults::Fill + 1};  // fill mode
  FlyOutBar ToolBarvs5;  // selection type
  FlyOutBar ToolBarvs6{false, 0, 2};  // eraser type
  QString BrushPanelState = QStringLiteral("close");
  QString Cursor = QStringLiteral("MOVE");

  bool PointerCaptured = false;
  QPointF PressPoint;
  QPointF LastPointer;
  QPointF DragOrigin;
  std::vector<QPointF> PencilPoints;   // layer pixels of the running pencil stroke
  std::vector<QPointF> PolygonPoints;  // page pixels of the polygon being drawn

  OverlayShape SelectedShape;  // the selection tools' rubber band
  OverlayShape Shape2;         // the pointer marker
  OverlayLine Line2;           // the polygon's rubber-band segment

  ToolHooks Hooks;

  // A click on the tool bar's button b (1-based; 3 and 10 are separators).
  void SelectTool(int b);
  // Fly-out bar clicks, button i (1-based).
  void FillModeClicked(int i);
  void SelectionTypeClicked(int i);
  void EraserTypeClicked(int i);

  // Canvas events. Button 1 is the left button; shift is 1 when Shift alone is held.
  void PointerDown(int button, int shift, float x, float y);
  void PointerMove(int button, int shift, float x, float y);
  void PointerUp(int button, int shift, float x, float y);
  // The second press of a double click. It closes a polygon being drawn (its first click already
  // made the last vertex); for every other tool it is another press.
  void PointerDoubleClick(int button, int shift, float x, float y);
  void KeyDown(int keyCode, int shift);

  // The shown page colour under a canvas point into the active swatch.
  void PickColor(float x, float y);

  // Swatches and page background.
  ARGB SwatchColor(int i) const { return colors_.SwatchColors[i & 1]; }
  int ActiveSwatch() const { return colors_.ActiveSwatch; }
  void SwatchClicked(int i);
  // After a double click: the chooser's colour (nothing when cancelled); the swatch becomes active.
  void SwatchColorChosen(int i, std::optional<QRgb> chosen);
  void ColorOpacityChanged(int value);
  void ExchangeColor();
  void PageBackgroundChosen(std::optional<QRgb> chosen);
  void TransparentBackground();

  // The brush panel's sliders and their labels.
  void SetBrushSize(int value);
  void SetBrushOpacity(int value);
  QString BrushSizeText() const { return QString::number(Settings.BrushSize); }
  QString BrushOpacityText() const { return QString::number(Settings.BrushOpacity) + '%'; }

  static QString CursorFor(int mode);
  // Why a drawing or erasing press does nothing: the page has no layer at all.
  static QString NoLayerNotice();

 private:
  void SelectTopLayerForDrawing();
  void MovePress(float x, float y);
  void FloatSelection();
  void HitTest(float x, float y);
  void MoveRelease(float x, float y);
  void SelectionPress(int button, int shift, float x, float y);
  void SelectionMove(int button, int shift, float& x, float& y);
  void SelectionRelease(float x, float y);
  void ClosePolygon();
  void StrokeRelease(float x, float y);
  void Erase(float x, float y);
  void PlaceMarker(float x, float y);
  void RefreshBrush();
  void DrawStroke(QImage& image, float x, float y, bool final);
  void ShowOpacityOfActive();
  void ToggleFlyOut(FlyOutBar& bar, int b);
  void BeginFastComposite();
  void Changed() const;
  void OverlaysMoved() const;

  IconDocument& doc_;
  DrawingColors& colors_;
  bool shiftHeld_ = false;
  // Layer pixels the last stroke preview painted: the next one restores only these.
  QRect strokeArea_;
  void PreviewStroke(IconLayer& layer, float x, float y);
  StrokeParams StrokeOf(float x, float y, bool final) const;
};
