/*
 * Runs the pencil and shape tools on the selected layer. Press copies the layer's pixels into the
 * edit's adjust source and records the first pencil point. Each Drag restores the last preview's
 * pixels from that copy, draws the new preview unsmoothed, and recomposites only the changed page
 * area. Release resets the layer from the untouched copy, pushes an undo snapshot and draws the
 * final stroke. StrokeOf gathers the press point, pointer, colours and settings that
 * DrawToolStroke reads.
 */
#include "stroke_tool.h"

#include <cstring>
#include <utility>

#include "core/commands/command_support.h"
#include "core/commands/layer_commands.h"
#include "imaging/bitmap_copy.h"
#include "imaging/draw_image.h"
#include "tools/color_panel.h"
#include "tools/tool_geometry.h"

void StrokeTool::Activate() {
  ctx_.SelectedShape.Visible = false;
  ctx_.Doc.Edit.Crop().ClearCrop();
}

void StrokeTool::Press(const PointerEvent& e) {
  IconDocument& doc = ctx_.Doc;
  const IconLayer* layer = doc.Selected();
  if (!layer) return;
  doc.Edit.SetAdjustSource(CopyToARGBBitmap(layer->Image, layer->ImageWidth, layer->ImageHeight));
  // The stroke starts where the button went down, not at the first move.
  pencilPoints_.assign(1, CanvasToLayer(doc, e.X, e.Y));
  // An empty area means the first preview restores nothing.
  strokeArea_ = QRect();
  ctx_.Captured = true;
  doc.BeginFastEdit();
}

bool StrokeTool::Drag(PointerEvent& e) {
  IconLayer* layer = ctx_.Doc.Selected();
  if (layer && !ctx_.Doc.Edit.AdjustSource().isNull()) PreviewStroke(*layer, e.X, e.Y);
  return true;
}

void StrokeTool::PreviewStroke(IconLayer& layer, float x, float y) {
  IconDocument& doc = ctx_.Doc;
  const QImage& source = doc.Edit.AdjustSource();
  // When the layer's format or size differs from the copy, rows cannot be copied across. The whole
  // image is then redrawn from the copy and fully recomposited.
  if (layer.Image.format() != QImage::Format_ARGB32 || layer.Image.size() != source.size() ||
      source.format() != QImage::Format_ARGB32) {
    QImage image = CopyToARGBBitmap(source, source.width(), source.height());
    DrawStroke(image, x, y, false);
    layer.SetImage(std::move(image));
    strokeArea_ = layer.Image.rect();
    doc.RebuildComposite(true);
    return;
  }
  // The premultiplied copy must be current before the image changes for a partial refresh.
  layer.Premultiplied();
  const qint64 keyBefore = layer.Image.cacheKey();
  // Each preview starts from the pristine image; only what the last one painted needs restoring.
  const QRect restore = strokeArea_ & source.rect();
  // ARGB32 rows hold four bytes a pixel, and only the restore span of each row is copied back. For
  // example, left 10 and width 5 copy bytes 40 to 59 of each row.
  for (int row = restore.top(); row <= restore.bottom(); ++row) {
    std::memcpy(layer.Image.scanLine(row) + qsizetype(restore.left()) * 4,
                source.constScanLine(row) + qsizetype(restore.left()) * 4,
                qsizetype(restore.width()) * 4);
  }
  DrawStroke(layer.Image, x, y, false);
  // The padded extent covers every pixel this preview could touch, and it becomes the area the
  // next preview restores.
  const QRect painted = StrokeExtent(StrokeOf(x, y, false), pencilPoints_) & source.rect();
  // Both the restored and the newly painted pixels differ from what the composite last showed, so
  // both are recomposited.
  const QRect changed = restore | painted;
  strokeArea_ = painted;
  layer.RefreshPremultiplied(changed, keyBefore);
  const LayerBounds& b = layer.Bounds;
  const QRect target = RoundedRect(b.X, b.Y, b.Width, b.Height);
  // A layer drawn scaled maps its pixels onto the page less simply: recomposite all of it.
  const QRect pageArea =
      target.size() == layer.Image.size() ? changed.translated(target.topLeft()) : target;
  doc.RebuildCompositeArea(pageArea);
}

void StrokeTool::DrawStroke(QImage& image, float x, float y, bool final) {
  DrawToolStroke(image, StrokeOf(x, y, final), pencilPoints_);
}

StrokeParams StrokeTool::StrokeOf(float x, float y, bool final) const {
  const IconDocument& doc = ctx_.Doc;
  StrokeParams stroke;
  stroke.Mode = ctx_.Mode;
  stroke.Fill = ctx_.Settings.Fill;
  stroke.From = CanvasToLayer(doc, float(ctx_.PressPoint.x()), float(ctx_.PressPoint.y()));
  stroke.To = CanvasToLayer(doc, x, y);
  stroke.Shift = ctx_.ShiftHeld;
  stroke.Start = ctx_.Colors.SwatchColor(0);
  stroke.End = ctx_.Colors.SwatchColor(1);
  stroke.Active = ctx_.Colors.ActiveColor();
  stroke.LineWidth = ctx_.Settings.LineWidth.Value;
  // Previews are never smoothed; the final stroke is, except for the pencil.
  stroke.Antialias = final && ctx_.Mode != PencilTool;
  stroke.Final = final;
  return stroke;
}

bool StrokeTool::Release(const PointerEvent& e) {
  IconDocument& doc = ctx_.Doc;
  IconLayer* layer = doc.Selected();
  if (!layer || doc.Edit.AdjustSource().isNull()) return true;
  const QImage source = doc.Edit.AdjustSource();
  // The layer goes back to its pre-stroke pixels before the snapshot, so undo returns the image
  // without the preview.
  layer->SetImage(CopyToARGBBitmap(source, source.width(), source.height()));
  doc.DiscardRedo();
  doc.PushUndoSnapshot();
  layer = doc.Selected();
  // The final stroke is drawn on a fresh copy of the pristine pixels, not over the last preview.
  QImage image = CopyToARGBBitmap(source, source.width(), source.height());
  DrawStroke(image, e.X, e.Y, true);
  layer->SetImage(std::move(image));
  layer->HitRegion = HitRegionAt(layer->Image, layer->Bounds.X, layer->Bounds.Y);
  // Drag draws only while the adjust source is not null. Clearing the points and releasing the
  // source ends the stroke.
  pencilPoints_.clear();
  RefreshSelectedThumbnail(doc);
  doc.Edit.ReleaseAdjustSource();
  return true;
}
