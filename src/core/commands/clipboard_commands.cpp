/*
 * Copies, cuts and pastes between the document's internal clipboard layer and the bitmap the
 * window exchanges with the system clipboard. Copy stores either the whole selected layer or a
 * crop piece rebuilt as a layer, and returns a picture for the window to publish. Cut is Copy
 * followed by deleting the layer. Paste uses the internal layer when the marker is present and
 * otherwise builds a layer from the foreign bitmap. It then checks the layer and pixel limits and
 * inserts the new layer above the selection.
 */
#include "clipboard_commands.h"

#include <QPainter>

#include "core/commands/command_support.h"
#include "core/document_limits.h"
#include "core/commands/layer_commands.h"
#include "imaging/bitmap_copy.h"
#include "imaging/rounding.h"

namespace {

// Builds a layer at the piece's page position and at the piece's own size, taking only the opacity
// from the source layer. It zeroes ScaleOffset, makes the layer visible and computes the hit
// region from the piece's pixels at the rounded position.
IconLayer LayerFromCrop(const IconLayer& source, const CropPiece& crop) {
  IconLayer layer;
  layer.SetImage(CopyToARGBBitmap(crop.Image, crop.Image.width(), crop.Image.height()));
  layer.Bounds = LayerBounds{float(crop.Position.x()), float(crop.Position.y()),
                             float(layer.ImageWidth), float(layer.ImageHeight)};
  layer.BaseBounds = layer.Bounds;
  layer.Opacity = source.Opacity;
  layer.ScaleOffset = 0;
  layer.Visible = true;
  layer.HitRegion = HitRegionAt(layer.Image, layer.Bounds.X, layer.Bounds.Y);
  return layer;
}

// The layer's image drawn smoothly at its page size, for the system clipboard.
QImage PictureOf(const IconLayer& layer) {
  // The picture takes the layer's page size, which differs from its image size once the layer is
  // scaled. A size below 1 or an empty image gives a null picture.
  const int w = RoundHalfEven(layer.Bounds.Width);
  const int h = RoundHalfEven(layer.Bounds.Height);
  if (w < 1 || h < 1 || layer.Image.isNull()) return QImage();
  // At its own size the image goes out as it is: drawing it would pass straight alpha through
  // premultiplied arithmetic and shift the colours of faint pixels.
  if (layer.Image.size() == QSize(w, h)) return layer.Image.convertToFormat(QImage::Format_ARGB32);
  // The picture starts fully transparent, so any area the smooth draw leaves uncovered stays
  // clear.
  QImage picture(w, h, QImage::Format_ARGB32);
  picture.fill(0);
  QPainter p(&picture);
  p.setRenderHint(QPainter::SmoothPixmapTransform, true);
  p.drawImage(QRect(0, 0, w, h), layer.Image);
  p.end();
  return picture;
}

// A foreign bitmap becomes a layer at the page's top-left, with bounds equal to its size. Its hit
// region is its whole rectangle, not only its drawn pixels.
IconLayer LayerFromOutside(const QImage& bitmap) {
  IconLayer layer;
  layer.SetImage(CopyToARGBBitmap(bitmap, bitmap.width(), bitmap.height()));
  layer.Bounds = LayerBounds{0, 0, float(layer.ImageWidth), float(layer.ImageHeight)};
  layer.BaseBounds = layer.Bounds;
  layer.HitRegion = QRegion(0, 0, layer.ImageWidth, layer.ImageHeight);
  return layer;
}

// Keeps every setting of the stored layer but copies its image again at the size of its rounded
// bounds.
IconLayer LayerFromInternal(const IconLayer& stored) {
  IconLayer layer = stored;
  layer.SetImage(CopyToARGBBitmap(stored.Image, RoundHalfEven(stored.Bounds.Width),
                                  RoundHalfEven(stored.Bounds.Height)));
  return layer;
}

}  // namespace

// With a crop piece, the returned picture is the stored layer's own image, already at its page
// size. Without one, the whole layer is stored and PictureOf draws it at its bounds. The busy
// cursor stays on for both paths.
QImage CopyLayer(IconDocument& doc, const std::optional<CropPiece>& crop) {
  const IconLayer* selected = doc.Selected();
  if (!selected) return QImage();
  BusyScope busy(doc);
  if (crop) {
    doc.Clipboard.Store(LayerFromCrop(*selected, *crop));
    return doc.Clipboard.Layer().Image;
  }
  doc.Clipboard.Store(*selected);
  return PictureOf(*selected);
}

QImage CutLayer(IconDocument& doc) {
  // Copy runs first, so the clipboard holds the layer before DeleteIcon removes it. With nothing
  // selected the result is null and nothing is deleted.
  QImage picture = CopyLayer(doc);
  if (doc.Selected()) DeleteIcon(doc, true);
  return picture;
}

bool PasteLayer(IconDocument& doc, const SystemClipboard& clipboard) {
  // Refusing before BeginEdit means an unready document or a full stack leaves no undo step.
  if (!doc.DocumentReady || doc.LayerCount() >= IconDocument::kMaxLayers) return false;
  if (clipboard.Bitmap.isNull()) {
    doc.BeginEdit();
    return true;
  }
  // A marker without an internal layer (another copy of the editor put it there) falls back to
  // the bitmap itself.
  IconLayer layer = clipboard.HasMarker && doc.Clipboard.Has()
                        ? LayerFromInternal(doc.Clipboard.Layer())
                        : LayerFromOutside(clipboard.Bitmap);
  // The pixel limit is checked before the step is recorded, so a paste too large for the document
  // is refused without one.
  if (!doc.HasRoomForPixels(document_limits::LayerPixels({layer}))) return false;
  doc.BeginEdit();
  // The new layer goes just above the selected index, or at the end when nothing is selected. For
  // example, with index 2 selected, the layer lands at 3 and becomes the selection.
  const int slot = doc.Selected() ? doc.Model.SelectedIndex() + 1 : doc.LayerCount();
  doc.Model.Layers().insert(doc.Model.Layers().begin() + slot, std::move(layer));
  doc.Model.Select(slot);
  doc.ShowSelectedLayerInPanel();
  doc.RebuildComposite(true);
  RefreshLayerPanel(doc);
  return true;
}
