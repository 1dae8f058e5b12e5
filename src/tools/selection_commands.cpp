#include "selection_commands.h"

#include "core/commands/command_support.h"
#include "core/commands/layer_commands.h"
#include "imaging/rounding.h"

namespace {

QPoint PositionOf(const IconLayer& layer) {
  return QPoint(RoundHalfEven(layer.Bounds.X), RoundHalfEven(layer.Bounds.Y));
}

}  // namespace

std::optional<CropPiece> SelectionPiece(const IconDocument& doc) {
  const IconLayer* layer = doc.Selected();
  if (!layer || !doc.Crop.SelectionOK()) return std::nullopt;
  CropSelection::CropResult crop = doc.Crop.CropImage(
      layer->Image, PositionOf(*layer), QSize(doc.PageWidth, doc.PageHeight), false, true);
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
  layer = doc.Selected();
  const CropSelection::CropResult cut = doc.Crop.CropImage(
      layer->Image, PositionOf(*layer), QSize(doc.PageWidth, doc.PageHeight), true, false);
  layer->SetImage(cut.Source);
  layer->Bounds.Width = float(layer->ImageWidth);
  layer->Bounds.Height = float(layer->ImageHeight);
  // Erased pixels no longer pick the layer.
  layer->HitRegion = HitRegionAt(layer->Image, layer->Bounds.X, layer->Bounds.Y);
  doc.Crop.ClearCrop();
  doc.RebuildComposite(5, true);
  RefreshLayerPanel(doc);
  return true;
}

bool EditDelete(IconDocument& doc) {
  if (!doc.Selected()) return false;
  if (doc.Crop.SelectionOK()) return DeleteSelection(doc);
  const bool deleted = DeleteIcon(doc, true);
  doc.RebuildComposite(5, true);
  return deleted;
}

QImage EditCopy(IconDocument& doc) {
  if (!doc.Selected()) return QImage();
  return CopyLayer(doc, SelectionPiece(doc));
}

QImage EditCut(IconDocument& doc) {
  if (!doc.Selected()) return QImage();
  if (!doc.Crop.SelectionOK()) return CutLayer(doc);
  QImage picture = CopyLayer(doc, SelectionPiece(doc));
  DeleteSelection(doc);
  return picture;
}

bool EditPaste(IconDocument& doc, const SystemClipboard& clipboard) {
  doc.Crop.ClearCrop();
  return PasteLayer(doc, clipboard);
}
