/*
 * Routes canvas events to one of five tool objects, chosen by the current mode's family in the
 * tool table, and keeps the shared ToolContext those tools work on. SelectTool, the fly-out
 * handlers and the pointer and key handlers each update the context, then call Changed or
 * OverlaysMoved so the window can redraw its bars, panel, cursor and outlines. A gesture runs
 * PointerDown, PointerMove and PointerUp. Captured decides whether a move is a drag or a hover,
 * and whether the release reaches the tool at all. Keys go to the tool first; if it does not take
 * them, the arrows and Delete move or delete the selected layer.
 */
#include "tool_engine.h"

#include <algorithm>

#include "core/commands/command_support.h"
#include "core/commands/layer_commands.h"
#include "imaging/rounding.h"
#include "tools/eraser_tool.h"
#include "tools/move_layer_tool.h"
#include "tools/pick_tool.h"
#include "tools/selection_commands.h"
#include "tools/selection_tool.h"
#include "tools/stroke_tool.h"
#include "tools/tool_geometry.h"

namespace {

// Tip number shown when a key arrives while no layer is selected.
constexpr int kChooseLayerTip = 15;

}  // namespace

// ctx_ is built after colors_ (declaration order) and holds a reference to it. The lambda reaches
// ctx_ only when it is called, so calling it during colors_' own construction would reach an
// unbuilt ctx_.
ToolEngine::ToolEngine(IconDocument& doc, DrawingColors& colors)
    : doc_(doc), colors_(doc, colors, [this] { ctx_.Changed(); }), ctx_(doc, colors_) {
  // The raw pointer is taken before the unique_ptr moves into families_. It stays valid for the
  // engine's life, which lets PolygonPoints, EndGesture and SelectionTypeClicked reach the
  // selection tool directly.
  auto selection = std::make_unique<SelectionTool>(ctx_);
  selection_ = selection.get();
  families_[int(ToolFamily::Move)] = std::make_unique<MoveLayerTool>(ctx_);
  families_[int(ToolFamily::Stroke)] = std::make_unique<StrokeTool>(ctx_);
  families_[int(ToolFamily::Eraser)] = std::make_unique<EraserTool>(ctx_);
  families_[int(ToolFamily::Selection)] = std::move(selection);
  families_[int(ToolFamily::Pick)] = std::make_unique<PickTool>(ctx_);
}

ToolEngine::~ToolEngine() = default;

// The constructor fills all five family slots. The mode must be a ToolMode because TraitsOf
// indexes its table by it without a check.
CanvasTool& ToolEngine::Tool() const { return *families_[int(TraitsOf(ctx_.Mode).Family)]; }

const std::vector<QPointF>& ToolEngine::PolygonPoints() const {
  return selection_->PolygonPoints();
}

QString ToolEngine::CursorFor(ToolMode mode) { return QString::fromLatin1(TraitsOf(mode).Cursor); }

QString ToolEngine::NoLayerNotice() {
  return QStringLiteral("There is no layer to draw on: add a layer first.");
}

// Example: if the fly-out last chose Ellipse, any selection mode gives EllipseSelectionTool (10).
// While the eraser is Unchosen, either eraser gives PencilEraserTool, because EraserToolOf maps
// everything but Brush to it.
ToolMode ToolEngine::ButtonTool(ToolMode mode) const {
  if (IsSelectionTool(mode)) return SelectionToolOf(ctx_.Settings.Selection);
  if (IsEraserTool(mode)) return EraserToolOf(ctx_.Settings.Eraser);
  return mode;
}

// A selection tool or eraser chosen directly becomes its fly-out's choice. The eraser's stays
// unchosen while the pixel eraser, its first-start tool, is asked for.
void ToolEngine::RememberVariant(ToolMode mode) {
  // Trace: with Eraser Unchosen, asking for PencilEraserTool finds EraserToolOf(Unchosen) already
  // equal to it, so nothing is stored; asking for BrushEraserTool stores Brush.
  ToolSettings& s = ctx_.Settings;
  if (IsSelectionTool(mode)) {
    s.Selection = SelectionShapeOf(mode);
  } else if (IsEraserTool(mode) && EraserToolOf(s.Eraser) != mode) {
    s.Eraser = EraserKindOf(mode);
  }
}

// chosen_ still holds the previously chosen tool here, because SelectTool updates it only after
// ShowFlyOuts. Example: the band is anchored at RectangleSelectionTool and PolygonSelectionTool is
// clicked; both share a button, so the bar toggles and is re-anchored at the polygon.
void ToolEngine::ToggleFlyOut(FlyOutBar& bar, ToolMode mode) {
  // The same button clicked again toggles its bar; another button moves the bar beside it.
  const bool again = SharesToolBarButton(mode, chosen_) && SharesToolBarButton(bar.Anchor, mode);
  bar.Visible = again ? !bar.Visible : true;
  bar.Anchor = mode;
}

void ToolEngine::ShowFlyOuts(ToolMode mode) {
  // The shape tools offer the fill bar; the pencil draws in the active colour only.
  if (IsStrokeTool(mode) && mode != PencilTool) {
    ToggleFlyOut(ctx_.FillBar, mode);
  } else {
    ctx_.FillBar.Visible = false;
  }
  if (IsEraserTool(mode)) {
    ToggleFlyOut(ctx_.EraserBar, mode);
  } else {
    ctx_.EraserBar.Visible = false;
  }
  if (IsSelectionTool(mode)) {
    ToggleFlyOut(ctx_.SelectionBar, mode);
  } else {
    ctx_.SelectionBar.Visible = false;
  }
}

void ToolEngine::SelectTool(ToolMode mode) {
  // A cast int outside 0..12 is ignored before any state changes.
  if (!IsToolMode(mode)) return;
  RememberVariant(mode);
  ctx_.Mode = mode;
  const ToolTraits& traits = TraitsOf(mode);
  ctx_.Settings.LineWidth.Enabled = traits.LineWidthSlider;
  colors_.SetOpacityEnabled(traits.OpacitySlider);
  Tool().Activate();
  if (traits.Tip) ShowTip(doc_, traits.Tip);
  if (doc_.LayerCount() > 0) doc_.RenderCanvas(true);
  ShowFlyOuts(mode);
  // The pixel eraser keeps the slider at 0 (it erases whatever the colour).
  if (mode != PencilEraserTool) colors_.ShowOpacityOfActive();
  // Only a Brush marker (the brush eraser's row) gets a round marker; every other tool gets a
  // square one.
  ctx_.Shape2.ShapeKind = traits.Marker == MarkerShape::Brush ? OverlayShape::Kind::Ellipse
                                                              : OverlayShape::Kind::Rectangle;
  // The brush panel slides whenever the choice leaves or enters an eraser. This test has to run
  // before chosen_ is overwritten below.
  if ((IsEraserTool(chosen_) || IsEraserTool(mode)) && ctx_.Hooks.StartBrushSlide) {
    ctx_.Hooks.StartBrushSlide();
  }
  chosen_ = mode;
  ctx_.Changed();
  ctx_.OverlaysMoved();
}

// Clears the capture, the polygon, the marker and the segment, then re-activates the current tool.
// The selection rubber band (SelectedShape) is left as it is.
void ToolEngine::EndGesture() {
  ctx_.Captured = false;
  selection_->DropPolygon();
  ctx_.Shape2.Visible = false;
  ctx_.Line2.Visible = false;
  Tool().Activate();
  ctx_.OverlaysMoved();
}

void ToolEngine::FillModeClicked(FillMode fill) {
  // Rejects values outside 0..3 that reach here through an int cast.
  if (fill < SolidFill || fill > RadialGradientFill) return;
  ctx_.FillBar.Visible = false;
  ctx_.Settings.Fill = fill;
  ctx_.Changed();
}

void ToolEngine::SelectionTypeClicked(SelectionShape shape) {
  if (shape < SelectionShape::Rectangle || shape > SelectionShape::Polygon) return;
  ctx_.SelectionBar.Visible = false;
  ctx_.Settings.Selection = shape;
  // Only the mode changes; chosen_ keeps the tool-bar choice, so the pressed button stays the
  // same.
  ctx_.Mode = SelectionToolOf(shape);
  selection_->ShapeChosen();
  OverlayShape& band = ctx_.SelectedShape;
  // The polygon hides the band; the other shapes keep it only if it was already shown.
  band.Visible = shape != SelectionShape::Polygon && band.Visible;
  // A crop is created whenever the document's crop reports no usable selection.
  if (!doc_.Edit.Crop().SelectionOK()) doc_.Edit.Crop().CreateCrop();
  if (doc_.LayerCount() > 0) doc_.RenderCanvas(true);
  // The chosen type's tip says how to use it (the polygon's says how to close it).
  ShowTip(doc_, TraitsOf(ctx_.Mode).Tip);
  ctx_.Changed();
  ctx_.OverlaysMoved();
}

void ToolEngine::EraserTypeClicked(EraserKind kind) {
  // Unchosen and out-of-range values are refused.
  if (kind != EraserKind::Brush && kind != EraserKind::Pencil) return;
  ctx_.Mode = EraserToolOf(kind);
  // SelectTool is not called here, so the marker shape is set directly, the same way SelectTool
  // sets it.
  ctx_.Shape2.ShapeKind =
      kind == EraserKind::Brush ? OverlayShape::Kind::Ellipse : OverlayShape::Kind::Rectangle;
  ctx_.Settings.Eraser = kind;
  ctx_.EraserBar.Visible = false;
  ShowTip(doc_, TraitsOf(ctx_.Mode).Tip);
  if (ctx_.Hooks.StartBrushSlide) ctx_.Hooks.StartBrushSlide();
  ctx_.Changed();
}

void ToolEngine::PointerDown(int button, int shift, float x, float y) {
  ctx_.PressPoint = QPointF(x, y);
  // Only the exact value 1 counts, so Shift combined with another modifier is read as no Shift.
  ctx_.ShiftHeld = shift == 1;
  // Any press closes an open fill bar.
  if (ctx_.FillBar.Visible) {
    ctx_.FillBar.Visible = false;
    ctx_.Changed();
  }
  const PointerEvent e{button, shift, x, y};
  if (button == 1) {
    // When the left press does nothing, the tip is not dismissed and no change is reported.
    if (!LeftPress(e)) return;
  } else if (!Tool().OtherPress() && ctx_.Hooks.PopupEditMenu) {
    ctx_.Hooks.PopupEditMenu(x, y);
  }
  if (ctx_.Hooks.DismissTip) ctx_.Hooks.DismissTip();
  ctx_.Changed();
}

// False when the press does nothing at all.
bool ToolEngine::LeftPress(const PointerEvent& e) {
  const ToolFamily family = TraitsOf(ctx_.Mode).Family;
  const bool drawing = family == ToolFamily::Stroke || family == ToolFamily::Eraser;
  // Only the drawing and erasing families report the missing layer. The others fall through to the
  // silent return below.
  if (drawing && doc_.LayerCount() == 0) {
    if (ctx_.Hooks.Notice) ctx_.Hooks.Notice(NoLayerNotice());
    return false;
  }
  // Before the opening zoom shows the page there is no pixel under the pointer.
  if (doc_.LayerCount() == 0 || !(doc_.View.Zoom > 0.0)) return false;
  // LayerCount is at least 1 here, so the top index LayerCount - 1 is valid.
  if (drawing && !doc_.Selected()) SelectTopLayerForDrawing();
  Tool().Press(e);
  return true;
}

// A drawing press with no layer selected draws on the top layer, selected the way a click in the
// layer list selects it, so the panel shows which layer changed.
void ToolEngine::SelectTopLayerForDrawing() {
  if (SelectLayer(doc_, doc_.LayerCount() - 1)) RefreshLayerPanel(doc_);
}

void ToolEngine::PointerMove(int button, int shift, float x, float y) {
  CanvasTool& tool = Tool();
  // A repeated point is dropped unless the tool asks for repeats.
  if (QPointF(x, y) == ctx_.LastPointer && !tool.TakesRepeatedMoves()) return;
  ctx_.LastPointer = QPointF(x, y);
  PointerEvent e{button, shift, x, y};
  if (ctx_.Captured) {
    // A drag the tool rejects leaves the marker and overlays untouched.
    if (!tool.Drag(e)) return;
  } else {
    tool.Hover(e);
  }
  if (TraitsOf(ctx_.Mode).Marker != MarkerShape::None) PlaceMarker(e.X, e.Y);
  ctx_.OverlaysMoved();
}

void ToolEngine::PlaceMarker(float x, float y) {
  // RefreshBrush runs first, so the brush size comes from the window's slider when the window
  // holds it.
  ctx_.RefreshBrush();
  const QPoint page = CanvasToPage(doc_, x, y);
  const QPointF o = PageOrigin(doc_);
  const float zoom = float(doc_.View.Zoom);
  // The marker snaps to the top-left corner of the page pixel under the pointer, not to the raw
  // pointer.
  const float cx = float(o.x()) + page.x() * zoom;
  const float cy = float(o.y()) + page.y() * zoom;
  OverlayShape& marker = ctx_.Shape2;
  if (TraitsOf(ctx_.Mode).Marker == MarkerShape::Brush) {
    const float d = ctx_.Settings.BrushSize * zoom;
    // Example: size 5 at zoom 3 gives d = 15 and k = 7 (integer halving), so the rect starts 7
    // canvas pixels up and left of the corner and is 15 wide.
    const int k = RoundHalfEven(d) / 2;
    marker.Rect = QRectF(cx - k, cy - k, d, d);
  } else {
    marker.Rect = QRectF(cx, cy, zoom, zoom);
  }
  marker.Visible = true;
}

void ToolEngine::PointerUp(int button, int shift, float x, float y) {
  // The release reaches the tool only while a gesture is captured. Its true result keeps the tip
  // and triggers the rebuild.
  const bool keepTip = ctx_.Captured && Tool().Release(PointerEvent{button, shift, x, y});
  // The gesture's last composite may still start from the cached layers below; the straight page
  // is then made once, after it.
  if (keepTip) doc_.RebuildComposite(true);
  doc_.FinishFastEdit();
  // The tip is hidden when the release was not kept, or when no layer is selected.
  const bool hideTip = !keepTip || !doc_.Selected();
  if (hideTip && ctx_.Hooks.HideTip) ctx_.Hooks.HideTip();
  ctx_.Captured = false;
  ctx_.Changed();
}

void ToolEngine::PointerDoubleClick(int button, int shift, float x, float y) {
  // When the tool does not consume the double click, it replays as an ordinary press.
  if (Tool().DoubleClick(PointerEvent{button, shift, x, y})) return;
  PointerDown(button, shift, x, y);
}

void ToolEngine::KeyDown(int keyCode, int) {
  // Enter never falls through to nudging or deleting, even when the tool ignores it.
  if (Tool().Key(keyCode) || keyCode == KeyEnter) return;
  if (!doc_.Selected()) ShowTip(doc_, kChooseLayerTip);
  // The tip above is shown first; this line then stops the key.
  if (doc_.LayerCount() == 0 || !doc_.Selected()) return;
  switch (keyCode) {
    case KeyLeft:
      Nudge(-1, 0);
      break;
    case KeyUp:
      Nudge(0, -1);
      break;
    case KeyRight:
      Nudge(1, 0);
      break;
    case KeyDownArrow:
      Nudge(0, 1);
      break;
    case KeyDelete:
      EditDelete(doc_);
      ctx_.Changed();
      break;
    default:
      break;
  }
}

// Called only from KeyDown after it has checked for a selected layer, so layer is non-null here.
void ToolEngine::Nudge(int dx, int dy) {
  doc_.BeginEdit();
  IconLayer* layer = doc_.Selected();
  layer->Bounds.X += dx;
  layer->Bounds.Y += dy;
  // Rebuilt rather than shifted, so the region always lies under the pixels as drawn.
  layer->HitRegion = HitRegionAt(layer->Image, layer->Bounds.X, layer->Bounds.Y);
  doc_.RebuildComposite(true);
  ctx_.Changed();
}

void ToolEngine::SetBrushSize(int value) {
  // Out-of-range input is clamped, not refused. For example, 0 becomes 1 and 250 becomes 100.
  ctx_.Settings.BrushSize = std::clamp(value, 1, 100);
  ctx_.Changed();
}

void ToolEngine::SetBrushOpacity(int value) {
  ctx_.Settings.BrushOpacity = std::clamp(value, 1, 100);
  ctx_.Changed();
}
