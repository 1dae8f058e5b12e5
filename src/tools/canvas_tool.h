#pragma once

#include "tools/tool_context.h"

// Windows key codes the canvas understands.
enum CanvasKey : int {
  KeyEnter = 13,
  KeyLeft = 37,
  KeyUp = 38,
  KeyRight = 39,
  KeyDownArrow = 40,
  KeyDelete = 46
};

// A pointer event in canvas pixels. Button 1 is the left button; Shift is 1 when Shift alone is
// held.
struct PointerEvent {
  int Button = 0;
  int Shift = 0;
  float X = 0;
  float Y = 0;
};

// One family of canvas tools. The engine does what all tools share (the layer checks, tips,
// marker and fast compositing) and hands each event to the tool of the active mode.
class CanvasTool {
 public:
  explicit CanvasTool(ToolContext& context) : ctx_(context) {}
  virtual ~CanvasTool() = default;
  CanvasTool(const CanvasTool&) = delete;
  CanvasTool& operator=(const CanvasTool&) = delete;

  // The tool was chosen on the tool bar; the engine has applied its table row.
  virtual void Activate() {}
  // A left press on a shown page with layers.
  virtual void Press(const PointerEvent& e) = 0;
  // A press with another button; false lets the window open its Edit menu.
  virtual bool OtherPress() { return false; }
  // The second press of a double click; false makes it another press.
  virtual bool DoubleClick(const PointerEvent&) { return false; }
  // A move during a gesture; false when the tool has shown its outlines itself and wants no
  // marker. The tool may hold the point on the page; the marker then shows it there.
  virtual bool Drag(PointerEvent&) { return true; }
  // A move outside a gesture.
  virtual void Hover(const PointerEvent&) {}
  // Whether a move to where the pointer already is still counts.
  virtual bool TakesRepeatedMoves() const { return false; }
  // The release of a gesture; true when the tip stays up because the gesture drew something.
  virtual bool Release(const PointerEvent&) { return false; }
  // A key; true when the tool took it.
  virtual bool Key(int) { return false; }

 protected:
  ToolContext& ctx_;
};
