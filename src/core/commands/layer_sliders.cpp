/*
 * Slider handlers for the selected layer's opacity and scale, called in press, change, release
 * order. Press records the history step, and for scale also stores the starting bounds; each
 * change recomputes the layer from the current value and recomposites. Release commits the result,
 * which for scale means resampling the image or redrawing it from its drawing.
 */
#include "layer_sliders.h"


#include <algorithm>
#include <utility>

#include "core/commands/command_support.h"
#include "imaging/bitmap_copy.h"
#include "imaging/rounding.h"

namespace {

constexpr int kLayerTip = 2;

// One side of the resize, kept at least a pixel so the release never makes an empty image.
float AtLeastOnePixel(float side) { return std::max(side, 1.0f); }

// d is the slider offset from its middle. The longer side grows by d, the other by d times the
// current aspect: 40x20 with d = 10 becomes 50x25. Each side is clamped separately, so d = -60 on
// 40x20 yields 1x1.
void ResizeBounds(LayerBounds& b, const LayerBounds& start, int d) {
  if (b.Width > b.Height) {
    if (b.Width == 0) return;
    const float ratio = b.Height / b.Width;
    b.Height = AtLeastOnePixel(d * ratio + start.Height);
    b.Width = AtLeastOnePixel(d + start.Width);
  } else {
    if (b.Height == 0) return;
    const float ratio = b.Width / b.Height;
    b.Width = AtLeastOnePixel(d * ratio + start.Width);
    b.Height = AtLeastOnePixel(d + start.Height);
  }
}

}  // namespace

bool OpacitySliderPressed(IconDocument& doc) {
  if (!doc.Selected()) return false;
  doc.BeginEdit();
  return true;
}

void OpacitySliderChanged(IconDocument& doc, int value) {
  doc.Panel.Opacity = value;
  IconLayer* layer = doc.Selected();
  if (!layer) return;
  // Panel value 37 becomes opacity 0.37; the panel value is stored even when no layer is selected.
  layer->Opacity = static_cast<float>(RoundToDecimals(value / 100.0, 2));
  doc.RebuildComposite(true);
}

void OpacitySliderReleased(IconDocument& doc) {
  doc.RebuildComposite(true);
  RefreshSelectedThumbnail(doc);
  ShowTip(doc, kLayerTip);
}

bool ScaleSliderPressed(IconDocument& doc) {
  const IconLayer* layer = doc.Selected();
  if (!layer) return false;
  doc.BeginEdit();
  doc.Edit.SetScaleStartBounds(layer->Bounds);
  return true;
}

void ScaleSliderChanged(IconDocument& doc, int value) {
  doc.Panel.Scale = value;
  // The label shows the offset from the middle, so 50 reads as 0.
  doc.Panel.ScaleText = QString::number(value - 50);
  IconLayer* layer = doc.Selected();
  if (!layer) return;
  // Always measured from the bounds stored at press, so repeated changes do not compound.
  ResizeBounds(layer->Bounds, doc.Edit.ScaleStartBounds(), value - 50);
  doc.RebuildComposite(true);
}

void ScaleSliderReleased(IconDocument& doc) {
  IconLayer* layer = doc.Selected();
  if (!layer) return;
  const int width = RoundHalfEven(layer->Bounds.Width);
  const int height = RoundHalfEven(layer->Bounds.Height);
  // A layer resampled larger may not take the document past its pixel limit: it keeps its size.
  const qint64 growth = qint64(std::max(width, 0)) * std::max(height, 0) -
                        qint64(std::max(layer->ImageWidth, 0)) * std::max(layer->ImageHeight, 0);
  // A refused growth restores the press bounds and skips resampling; the history step from press
  // remains. Example: a 40x20 image released at 50x25 needs 1250 - 800 = 450 more pixels.
  if (growth > 0 && !doc.HasRoomForPixels(growth)) {
    layer->Bounds = doc.Edit.ScaleStartBounds();
    doc.Panel.Scale = 50;
    doc.Panel.ScaleText = QStringLiteral("0");
    doc.RebuildComposite(true);
    return;
  }
  layer->ScaleOffset = 0;
  layer->BaseBounds = layer->Bounds;
  doc.Panel.Scale = 50;
  doc.Panel.ScaleText = QStringLiteral("0");
  // A layer still drawn from its drawing is drawn again, so it stays crisp and keeps it.
  if (!layer->RedrawFromSource(QSize(width, height))) {
    // The current pixels are copied into the edit's adjust source and the whole image is resampled
    // from that copy to the new size.
    doc.Edit.SetAdjustSource(
        CopyToARGBBitmap(layer->Image, layer->ImageWidth, layer->ImageHeight));
    const QImage& from = doc.Edit.AdjustSource();
    layer->SetImage(SmoothResample(from, from.rect(),
                                   QSizeF(layer->Bounds.Width, layer->Bounds.Height),
                                   QSize(width, height)));
  }
  layer->HitRegion = HitRegionAt(layer->Image, layer->Bounds.X, layer->Bounds.Y);
  // The copy is dropped once the new image is set.
  doc.Edit.ReleaseAdjustSource();
  doc.RebuildComposite(true);
  RefreshSelectedThumbnail(doc);
  ShowTip(doc, kLayerTip);
}
