/*
 * Erases pixels from the selected layer. A press opens an edit and fast editing, then erases at
 * once. In pencil mode every drag move erases. In brush mode a drag stamps only after moving far
 * enough, and PressPoint serves as the last stamp position. The release recomputes the layer's hit
 * region and refreshes its thumbnail.
 */
#include "eraser_tool.h"

#include "core/commands/adjustment_commands.h"
#include "core/commands/command_support.h"
#include "tools/color_panel.h"
#include "tools/tool_geometry.h"

namespace {

// The brush eraser stamps again only this far (canvas pixels) from its last stamp.
constexpr float kStampDistance = 20.0f;

}  // namespace

void EraserTool::Activate() {
  ctx_.SelectedShape.Visible = false;
  ctx_.Colors.ShowOpacity(0);
  ctx_.Doc.Edit.Crop().ClearCrop();
}

void EraserTool::Press(const PointerEvent& e) {
  IconDocument& doc = ctx_.Doc;
  // With no selected layer, no edit begins and the pointer is not captured.
  if (!doc.Selected()) return;
  doc.BeginEdit();
  ctx_.Captured = true;
  doc.BeginFastEdit();
  Erase(e.X, e.Y);
}

bool EraserTool::Drag(PointerEvent& e) {
  if (ctx_.Mode == PencilEraserTool) {
    Erase(e.X, e.Y);
  } else if (PointDistance(ctx_.PressPoint, QPointF(e.X, e.Y)) > kStampDistance) {
    Erase(e.X, e.Y);
    ctx_.PressPoint = QPointF(e.X, e.Y);
  }
  return true;
}

bool EraserTool::Release(const PointerEvent&) {
  // Erased pixels no longer pick the layer.
  if (IconLayer* layer = ctx_.Doc.Selected()) {
    layer->HitRegion = HitRegionAt(layer->Image, layer->Bounds.X, layer->Bounds.Y);
  }
  RefreshSelectedThumbnail(ctx_.Doc);
  return false;
}

void EraserTool::Erase(float x, float y) {
  IconDocument& doc = ctx_.Doc;
  const IconLayer* layer = doc.Selected();
  if (!layer) return;
  ctx_.RefreshBrush();
  // The canvas point is converted into the layer's own image coordinates before the adjustment is
  // applied.
  const QPointF at = CanvasToLayer(doc, x, y);
  const auto mode = ctx_.Mode == BrushEraserTool ? ClsFilters::AdjustmentMode::EraseBrush
                                                 : ClsFilters::AdjustmentMode::ErasePixel;
  ApplyAdjustment(doc, mode, layer->Image, float(at.x()), float(at.y()),
                  BrushSettings{ctx_.Settings.BrushSize, ctx_.Settings.BrushOpacity});
}
