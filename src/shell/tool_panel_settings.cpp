/*
 * Restores and saves the brush sliders and the two drawing colours across runs. ApplySettings
 * checks the stored slider values, merges the stored swatch colours, sets the colour opacity
 * slider from swatch 0's alpha, reselects the active swatch in the engine and then mirrors.
 * CaptureSettings stores the sliders and splits each colour into its channels.
 */
#include <algorithm>

#include "core/commands/drawing_colors.h"
#include "shell/app_settings.h"
#include "shell/canvas_input.h"
#include "shell/color_swatch.h"
#include "shell/tool_panel.h"
#include "shell/window_frame.h"
#include "tools/drawing_defaults.h"

namespace {

// A stored value out of the slider's range, or none, gives the first start's value.
int SliderValue(const CtlScroll2* slider, int32_t stored, int firstStart) {
  // For example, with a slider range of 1 to 100, a stored 0 or 250 gives the first-start default
  // instead. The clamp then keeps even that default within range, and max() keeps the clamp valid
  // if the range is inverted.
  const int value =
      (stored >= slider->MinValue() && stored <= slider->MaxValue()) ? stored : firstStart;
  return std::clamp(value, slider->MinValue(), std::max(slider->MinValue(), slider->MaxValue()));
}

}  // namespace

void ToolPanel::ApplySettings(const AppSettings& values, DrawingColors& colors) {
  frame_->CtlScroll22->SetValue(
      SliderValue(frame_->CtlScroll22, values.CtlScroll22, DrawingDefaults::BrushOpacity));
  frame_->CtlScroll23->SetValue(
      SliderValue(frame_->CtlScroll23, values.CtlScroll23, DrawingDefaults::BrushSize));
  for (int i = 0; i < 2; ++i) {
    ARGB& slot = colors.SwatchColors[i];
    // Each swatch takes the stored colour merged into its current value, and the swatch widget is
    // repainted with the result.
    slot = MergeColor(slot, values.ForeColor[i]);
    frame_->SwatchBoxes[i]->SetColour(slot);
  }
  // The alpha is the ARGB top byte, and it is turned into the opacity slider's scale.
  frame_->ColorOpacity->SetValue(OpacityForAlpha(colors.SwatchColors[0] >> 24));
  input_.Tools().Colors().SwatchClicked(colors.ActiveSwatch);
  Mirror();
}

void ToolPanel::CaptureSettings(AppSettings& values, const DrawingColors& colors) const {
  values.CtlScroll22 = frame_->CtlScroll22->Value();
  values.CtlScroll23 = frame_->CtlScroll23->Value();
  for (int i = 0; i < 2; ++i) {
    const ARGB c = colors.SwatchColors[i];
    // Each colour is stored as alpha, red, green and blue, in that order.
    values.ForeColor[i] = {int(c >> 24), int((c >> 16) & 0xFF), int((c >> 8) & 0xFF),
                           int(c & 0xFF)};
  }
}
