/*
 * Drives the colour-adjustment sliders and Sharpen on the selected layer. A press records an edit
 * step and keeps a pristine copy of the layer as the adjust source. Each change stores the slider
 * position in the panel and filters that copy again, so moving a slider back and forth never
 * stacks one filter on another. Release writes the position into the layer, refreshes its
 * thumbnail, shows a tip and drops the copy. ApplySharpen runs the same cycle in a single call.
 */
#include "adjustment_commands.h"

#include "core/commands/command_support.h"
#include "imaging/bitmap_copy.h"

namespace {

// The tip number handed to ShowTip once a slider is released on a selected layer.
constexpr int kLayerTip = 2;

// Returns a reference to the panel field behind the slider, so callers can both read and assign
// through it. The return after the switch serves a value outside the enum, which maps to Hue.
int& PositionOf(PanelValues& panel, AdjustmentSlider slider) {
  switch (slider) {
    case AdjustmentSlider::Hue:
      return panel.Hue;
    case AdjustmentSlider::Saturation:
      return panel.Saturation;
    case AdjustmentSlider::Brightness:
      return panel.Brightness;
    case AdjustmentSlider::Contrast:
      return panel.Contrast;
  }
  return panel.Hue;
}

// The slider's text box shows its position against the resting position.
void ShowValue(PanelValues& panel, AdjustmentSlider slider, int position) {
  // Hue is shown raw. Saturation shows its position minus 40, and Brightness and Contrast show
  // theirs minus 50. For example, a Brightness position of 65 shows as 15 and one of 50 shows as
  // 0.
  switch (slider) {
    case AdjustmentSlider::Hue:
      panel.HueText = QString::number(position);
      break;
    case AdjustmentSlider::Saturation:
      panel.SaturationText = QString::number(position - 40);
      break;
    case AdjustmentSlider::Brightness:
      panel.BrightnessText = QString::number(position - 50);
      break;
    case AdjustmentSlider::Contrast:
      panel.ContrastText = QString::number(position - 50);
      break;
  }
}

// Brightness and Contrast share the ContrastBrightness mode. ApplyAdjustment passes all four panel
// positions, so whichever of the two moved, the filter also gets the current value of the other.
ClsFilters::AdjustmentMode ModeOf(AdjustmentSlider slider) {
  switch (slider) {
    case AdjustmentSlider::Hue:
      return ClsFilters::AdjustmentMode::HueShift;
    case AdjustmentSlider::Saturation:
      return ClsFilters::AdjustmentMode::SaturationShift;
    default:
      return ClsFilters::AdjustmentMode::ContrastBrightness;
  }
}

// Stores the released position on the layer itself, so it stays with that layer apart from the
// panel.
void RememberPosition(IconLayer& layer, AdjustmentSlider slider, int position) {
  switch (slider) {
    case AdjustmentSlider::Hue:
      layer.Hue = position;
      break;
    case AdjustmentSlider::Saturation:
      layer.Saturation = position;
      break;
    case AdjustmentSlider::Brightness:
      layer.Brightness = position;
      break;
    case AdjustmentSlider::Contrast:
      layer.Contrast = position;
      break;
  }
}

}  // namespace

// Copies `source` at the layer's image size, filters the copy with the current panel positions and
// brush, replaces the layer's image with it and rebuilds the composite. It does nothing without a
// selected layer or with a null source.
void ApplyAdjustment(IconDocument& doc, ClsFilters::AdjustmentMode mode, const QImage& source,
                     float x, float y, const BrushSettings& brush) {
  IconLayer* layer = doc.Selected();
  if (!layer || source.isNull()) return;
  ClsFilters::AdjustmentSettings settings;
  settings.huePosition = doc.Panel.Hue;
  settings.saturationPosition = doc.Panel.Saturation;
  settings.brightnessPosition = doc.Panel.Brightness;
  settings.contrastPosition = doc.Panel.Contrast;
  settings.brushSize = brush.Size;
  settings.brushOpacity = brush.Opacity;
  // The copy shares the source's pixels until the filter writes, which detaches it: the source
  // (AdjustSource or a snapshot's image) is never touched.
  QImage work = CopyToARGBBitmap(source, layer->ImageWidth, layer->ImageHeight);
  ClsFilters().ApplyAdjustmentMode(work, mode, settings, x, y);
  layer->SetImage(std::move(work));
  doc.RebuildComposite(true);
}

// The edit step is recorded before anything changes, so undo returns the layer to its state at the
// press. The stored copy is what every later change filters. Without a selected layer it returns
// false and this press sets no source.
bool AdjustmentSliderPressed(IconDocument& doc, AdjustmentSlider /*slider*/) {
  const IconLayer* layer = doc.Selected();
  if (!layer) return false;
  doc.BeginEdit();
  doc.Edit.SetAdjustSource(CopyToARGBBitmap(layer->Image, layer->ImageWidth, layer->ImageHeight));
  return true;
}

void AdjustmentSliderChanged(IconDocument& doc, AdjustmentSlider slider, int position) {
  PositionOf(doc.Panel, slider) = position;
  ShowValue(doc.Panel, slider, position);
  // A change without a press (no pristine copy) only moves the slider.
  if (doc.Edit.AdjustSource().isNull()) return;
  ApplyAdjustment(doc, ModeOf(slider), doc.Edit.AdjustSource());
}

void AdjustmentSliderReleased(IconDocument& doc, AdjustmentSlider slider) {
  if (IconLayer* layer = doc.Selected()) {
    RememberPosition(*layer, slider, PositionOf(doc.Panel, slider));
    RefreshSelectedThumbnail(doc);
    ShowTip(doc, kLayerTip);
  }
  // The copy is released even when no layer is selected, so a later change without a press cannot
  // filter a stale source.
  doc.Edit.ReleaseAdjustSource();
}

// A one-shot edit: one step and one filter pass on the layer's current image, then the source is
// released at once. Returns false without a selected layer.
bool ApplySharpen(IconDocument& doc) {
  const IconLayer* layer = doc.Selected();
  if (!layer) return false;
  doc.BeginEdit();
  doc.Edit.SetAdjustSource(layer->Image);
  ApplyAdjustment(doc, ClsFilters::AdjustmentMode::SharpenLayer, doc.Edit.AdjustSource());
  RefreshSelectedThumbnail(doc);
  doc.Edit.ReleaseAdjustSource();
  return true;
}
