#pragma once

#include <QObject>
#include <QPoint>
#include <QPolygonF>
#include <QRect>

#include <functional>

#include "tools/tool_engine.h"

class QNativeGestureEvent;
class QPainter;
class QWheelEvent;
class SceneWidget;

// Hands the canvas's pointer and key events to the tool engine (buttons and Shift as the engine
// counts them), shows the tool's cursor and paints the tools' outlines over the page.
class CanvasInput : public QObject {
  Q_OBJECT

 public:
  CanvasInput(IconDocument& document, DrawingColors& colors, SceneWidget* scene);

  ToolEngine& Tools() { return tools_; }
  SceneWidget* Scene() const { return scene_; }
  // A press with another button than the left one, at a screen position; the window pops up its
  // Edit menu there.
  std::function<void(QPoint globalPos)> ShowEditMenu;
  // A short text saying why the canvas refused a press (drawing with no layer on the page).
  std::function<void(const QString& text)> ShowNotice;

  // Engine button and shift codes of a Qt event: left 1, right 2, middle 4; Shift 1, Ctrl 2, Alt 4.
  static int ButtonCode(Qt::MouseButtons buttons);
  static int ShiftCode(Qt::KeyboardModifiers modifiers);
  // Windows key code of a Qt key (Enter 13, arrows 37 to 40, Delete 46); 0 for keys the canvas
  // ignores.
  static int KeyCode(int qtKey);

  // Wheel turns in eighths of a degree per notch, and the logical pixels a notch scrolls.
  static constexpr int kWheelNotch = 120;
  static constexpr int kPixelsPerNotch = 48;
  // The pinch (scale change) that counts as one zoom step.
  static constexpr double kPinchPerStep = 0.25;

  // The outlines: rubber band, pointer marker, polygon segment and the polygon drawn so far.
  void PaintOverlays(QPainter& p) const;
  // Mirrors the engine's cursor and frame choice into the canvas.
  void ShowToolState();
  // The canvas pixels the outlines cover now, with a little to spare.
  QRect OverlayBounds() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Ctrl+wheel zooms about the pointer; the wheel alone scrolls, sideways with Shift.
  bool Wheel(const QWheelEvent& e);
  bool Pinch(const QNativeGestureEvent& e);
  // The polygon drawn so far, in canvas pixels; empty unless the polygon tool has vertices.
  QPolygonF PolygonOutline() const;

  IconDocument& document_;
  SceneWidget* scene_;
  ToolEngine tools_;
  // Turns and pinches smaller than one step, kept until they add up to one (touch pads).
  int wheelZoom_ = 0;
  double pinch_ = 0;
  QRect shownOverlays_;  // where the outlines were at the last repaint they asked for
};
