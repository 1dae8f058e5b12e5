/*
 * Implements the Edit commands that change when a crop selection exists. Each command needs a
 * selected layer. With a valid selection, it asks the crop selection to cut or copy the layer's
 * pixels at the layer's rounded page position, within the page size. The result is then written
 * back to the layer, with its hit region, the composite and the layer panel refreshed. Without a
 * selection, each command falls back to the matching whole-layer command. Commands that change
 * pixels open a history step first and read the selected layer again afterwards.
 */
#include "selection_commands.h"

#include "core/commands/command_support.h"
#include "core/commands/layer_commands.h"
#include "imaging/rotate_flip.h"
#include "imaging/rounding.h"
#include "imaging/shape_builders.h"

#include <QPainter>

namespace {

// Layer bounds are floats, but the crop works on whole pixels, so positions round half to even.
QPoint PositionOf(const IconLayer& layer) {
  return QPoint(RoundHalfEven(layer.Bounds.X), RoundHalfEven(layer.Bounds.Y));
}

}  // namespace

std::optional<CropPiece> SelectionPiece(const IconDocument& doc) {
  const IconLayer* layer = doc.Selected();
  if (!layer || !doc.Edit.Crop().SelectionOK()) return std::nullopt;
  CropSelection::CropResult crop =
      doc.Edit.Crop().CropImage(layer->Image, PositionOf(*layer),
                                QSize(doc.Model.PageWidth(), doc.Model.PageHeight()), false, true);
  if (crop.Piece.isNull()) {
    // An empty selection still copies: a transparent pixel where it lies.
    crop.Piece = QImage(1, 1, QImage::Format_ARGB32);
    crop.Piece.fill(0);
  }
  return CropPiece{crop.Piece, crop.PiecePosition};
}

bool DeleteSelection(IconDocument& doc) {
  IconLayer* layer = doc.Selected();
  if (!layer) return false;
  doc.BeginEdit();
  // The pointer taken before BeginEdit is not reused: the selected layer is read again once the
  // history step is open.
  layer = doc.Selected();
  const CropSelection::CropResult cut =
      doc.Edit.Crop().CropImage(layer->Image, PositionOf(*layer),
                                QSize(doc.Model.PageWidth(), doc.Model.PageHeight()), true, false);
  layer->SetImage(cut.Source);
  // The bounds are reset to the new image's size, so the layer maps one image pixel to one page
  // pixel.
  layer->Bounds.Width = float(layer->ImageWidth);
  layer->Bounds.Height = float(layer->ImageHeight);
  // Erased pixels no longer pick the layer.
  layer->HitRegion = HitRegionAt(layer->Image, layer->Bounds.X, layer->Bounds.Y);
  doc.Edit.Crop().ClearCrop();
  doc.RebuildComposite(true);
  RefreshLayerPanel(doc);
  return true;
}

bool EditDelete(IconDocument& doc) {
  if (!doc.Selected()) return false;
  if (doc.Edit.Crop().SelectionOK()) return DeleteSelection(doc);
  const bool deleted = DeleteIcon(doc, true);
  // The composite is rebuilt whatever DeleteIcon returned.
  doc.RebuildComposite(true);
  return deleted;
}

QImage EditCopy(IconDocument& doc) {
  if (!doc.Selected()) return QImage();
  return CopyLayer(doc, SelectionPiece(doc));
}

QImage EditCut(IconDocument& doc) {
  if (!doc.Selected()) return QImage();
  if (!doc.Edit.Crop().SelectionOK()) return CutLayer(doc);
  // The picture is copied before the pixels are erased. DeleteSelection also ends the selection.
  QImage picture = CopyLayer(doc, SelectionPiece(doc));
  DeleteSelection(doc);
  return picture;
}

bool EditPaste(IconDocument& doc, const SystemClipboard& clipboard) {
  doc.Edit.Crop().ClearCrop();
  return PasteLayer(doc, clipboard);
}

bool CropToSelection(IconDocument& doc) {
  // A hand-drawn size keeps its square.
  if (doc.EditedSize() != 0 || !doc.Edit.Crop().SelectionOK()) return false;
  // Clipping the selection's box to the page makes a selection reaching past the page crop only to
  // page pixels.
  const QRect box =
      doc.Edit.Crop().GetRegionRect() & QRect(0, 0, doc.Model.PageWidth(), doc.Model.PageHeight());
  if (box.isEmpty()) return false;
  // Redo history is dropped before the snapshot, so the crop becomes the newest step.
  doc.DiscardRedo();
  doc.PushUndoSnapshot(/*restoresPage=*/true);
  // Every layer, with its base bounds and hit region, shifts by the box's top-left, keeping it
  // over the same page content. For example, a box at (4,6) moves a layer at (10,10) to (6,4).
  for (IconLayer& layer : doc.Model.Layers()) {
    layer.Bounds.X -= float(box.x());
    layer.Bounds.Y -= float(box.y());
    layer.BaseBounds.X -= float(box.x());
    layer.BaseBounds.Y -= float(box.y());
    layer.HitRegion.translate(-box.x(), -box.y());
  }
  doc.Edit.Crop().ClearCrop();
  doc.SetPageWidth(box.width());
  doc.SetPageHeight(box.height());
  doc.RebuildComposite(true);
  RefreshLayerPanel(doc);
  return true;
}

bool EditFlipRotate(IconDocument& doc, FlipRotate mode) {
  IconLayer* layer = doc.Selected();
  if (!layer) return false;
  if (!doc.Edit.Crop().SelectionOK()) return FlipRotateLayer(doc, mode);
  const QRect box =
      doc.Edit.Crop().GetRegionRect() & QRect(0, 0, doc.Model.PageWidth(), doc.Model.PageHeight());
  if (box.isEmpty()) return false;
  const QPoint at = PositionOf(*layer);
  const CropSelection::CropResult cut = doc.Edit.Crop().CropImage(
      layer->Image, at, QSize(doc.Model.PageWidth(), doc.Model.PageHeight()), true, true);
  // A selection holding no layer pixels turns nothing and opens no history step.
  if (cut.Piece.isNull()) return false;
  const int type = RotateFlipTypeOf(mode);
  const QImage piece = RotateFlip(cut.Piece, type);
  const QRect from(cut.PiecePosition, cut.Piece.size());
  // A quarter turn keeps the box's centre (rounded down where the sides differ by an odd count).
  QRect to(QPoint(), piece.size());
  // For example, a 5x3 box at (10,10) turns into a 3x5 piece offset by ((5-3)/2, (3-5)/2) =
  // (1,-1), so the piece lands at (11,9).
  to.moveTopLeft(from.topLeft() + QPoint((from.width() - to.width()) / 2,
                                         (from.height() - to.height()) / 2));

  // The selection turns with its pixels: its mask inside the box goes through the same turn.
  QImage mask(from.size(), QImage::Format_ARGB32);
  mask.fill(0);
  // The mask is built from the crop region in box coordinates, so it can go through the same
  // RotateFlip as the pixels.
  for (int y = 0; y < mask.height(); ++y) {
    for (int x = 0; x < mask.width(); ++x) {
      if (doc.Edit.Crop().CropRegion.contains(from.topLeft() + QPoint(x, y))) {
        mask.setPixel(x, y, 0xFFFFFFFFu);
      }
    }
  }
  const QRegion turned = CreateRegion(RotateFlip(mask, type), 1).translated(to.topLeft());

  doc.BeginEdit();
  layer = doc.Selected();
  const QRect layerArea(at, cut.Source.size());
  // The new image spans both the layer and the turned box, so turned pixels reaching past the
  // layer grow it rather than being lost.
  const QRect area = layerArea | to;
  QImage image(area.size(), QImage::Format_ARGB32);
  image.fill(0);
  {
    QPainter p(&image);
    // Source mode copies the cut layer exactly, transparent pixels included. The turned piece then
    // goes over it with source-over.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(layerArea.topLeft() - area.topLeft(), cut.Source);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.drawImage(to.topLeft() - area.topLeft(), piece);
  }
  layer->SetImage(std::move(image));
  layer->Bounds = LayerBounds{float(area.x()), float(area.y()), float(area.width()),
                              float(area.height())};
  layer->BaseBounds = layer->Bounds;
  layer->HitRegion = HitRegionAt(layer->Image, layer->Bounds.X, layer->Bounds.Y);
  // The selection is replaced by the turned region rather than cleared, so a further flip or
  // rotate acts on the same pixels.
  doc.Edit.Crop().CropRegion = turned;
  doc.RebuildComposite(true);
  RefreshSelectedThumbnail(doc);
  return true;
}
