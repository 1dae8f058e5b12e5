#include "move_layer_tool.h"

#include "core/commands/command_support.h"
#include "core/commands/layer_commands.h"
#include "imaging/draw_image.h"
#include "imaging/rounding.h"
#include "tools/tool_geometry.h"

void MoveLayerTool::Activate() {
  ctx_.SelectedShape.Visible = false;
  ctx_.Shape2.Visible = false;
}

void MoveLayerTool::Press(const PointerEvent& e) {
  IconDocument& doc = ctx_.Doc;
  // With no layer selected there is nothing to float the selection out of: it stays for later.
  if (doc.Edit.Crop().SelectionOK() && doc.Selected()) FloatSelection();
  const int before = doc.Model.SelectedIndex();
  if (const IconLayer* layer = doc.Selected()) {
    ctx_.Captured = true;
    dragOrigin_ = QPointF(layer->Bounds.X, layer->Bounds.Y);
  }
  HitTest(e.X, e.Y);
  if (doc.Model.SelectedIndex() != before) {
    RefreshLayerPanel(doc);
  } else {
    RefreshSelectedThumbnail(doc);
  }
  if (ctx_.Captured) doc.BeginFastEdit();
  doc.RenderCanvas(true);
}

void MoveLayerTool::FloatSelection() {
  IconDocument& doc = ctx_.Doc;
  const int source = doc.Model.SelectedIndex();
  // The piece is at most the page; a float that could pass the document limit is refused.
  if (!doc.HasRoomForPixels(qint64(doc.Model.PageWidth()) * doc.Model.PageHeight())) return;
  // The new layer's snapshot is the float's one history step.
  if (!doc.InsertBlankLayer(0, 0)) return;
  IconLayer& from = doc.Model.Layers()[source];
  const CropSelection::CropResult cut = doc.Edit.Crop().CropImage(
      from.Image, QPoint(RoundHalfEven(from.Bounds.X), RoundHalfEven(from.Bounds.Y)),
      QSize(doc.Model.PageWidth(), doc.Model.PageHeight()), true, true);
  from.SetImage(cut.Source);
  from.HitRegion = HitRegionAt(from.Image, from.Bounds.X, from.Bounds.Y);
  IconLayer& floated = doc.Model.Layers()[doc.Model.SelectedIndex()];
  QImage piece = cut.Piece;
  if (piece.isNull()) {
    piece = QImage(1, 1, QImage::Format_ARGB32);
    piece.fill(0);
  }
  floated.SetImage(piece);
  floated.Bounds = LayerBounds{float(cut.PiecePosition.x()), float(cut.PiecePosition.y()),
                               float(floated.ImageWidth), float(floated.ImageHeight)};
  floated.BaseBounds = floated.Bounds;
  // The new layer started with the source's region; only the piece's own pixels pick it.
  floated.HitRegion = HitRegionAt(floated.Image, floated.Bounds.X, floated.Bounds.Y);
  floated.Opacity = doc.Model.Layers()[source].Opacity;
  RefreshLayerPanel(doc);
  doc.Edit.Crop().ClearCrop();
}

void MoveLayerTool::HitTest(float x, float y) {
  IconDocument& doc = ctx_.Doc;
  const QPoint page = CanvasToPage(doc, x, y);
  for (int i = doc.LayerCount() - 1; i >= 0; --i) {
    const IconLayer& layer = doc.Model.Layers()[i];
    if (!layer.Visible) continue;
    if (layer.HitRegion.contains(page)) {
      doc.Model.Select(i);
      dragOrigin_ = QPointF(layer.Bounds.X, layer.Bounds.Y);
      ctx_.Captured = true;
      doc.ShowSelectedLayerInPanel();
      return;
    }
    doc.Model.Select(-1);
    ctx_.Captured = false;
  }
  doc.ShowSelectedLayerInPanel();
}

bool MoveLayerTool::Drag(PointerEvent& e) {
  IconDocument& doc = ctx_.Doc;
  IconLayer* layer = doc.Selected();
  const float zoom = float(doc.View.Zoom);
  // The opening animation starts from zoom 0: nothing can be dragged before the page shows.
  if (!layer || !(zoom > 0.0f)) return true;
  const LayerBounds& b = layer->Bounds;
  const QRect before = RoundedRect(b.X, b.Y, b.Width, b.Height);
  const QPointF& press = ctx_.PressPoint;
  layer->Bounds.X = float(RoundHalfEven(float(dragOrigin_.x()) + (e.X - float(press.x())) / zoom));
  layer->Bounds.Y = float(RoundHalfEven(float(dragOrigin_.y()) + (e.Y - float(press.y())) / zoom));
  // Only where the layer was and is now can the page have changed.
  doc.RebuildCompositeArea(before | RoundedRect(b.X, b.Y, b.Width, b.Height));
  return true;
}

bool MoveLayerTool::Release(const PointerEvent& e) {
  // A click without a drag leaves the tip up.
  if (QPointF(e.X, e.Y) == ctx_.PressPoint) return true;
  IconDocument& doc = ctx_.Doc;
  IconLayer* layer = doc.Selected();
  if (!layer) return false;
  doc.DiscardRedo();
  // The undo step must hold the layer where the drag started.
  const LayerBounds dragged = layer->Bounds;
  layer->Bounds.X = float(dragOrigin_.x());
  layer->Bounds.Y = float(dragOrigin_.y());
  doc.PushUndoSnapshot();
  layer = doc.Selected();
  layer->Bounds = dragged;
  layer->HitRegion = HitRegionAt(layer->Image, layer->Bounds.X, layer->Bounds.Y);
  doc.RebuildComposite(true);
  return false;
}
