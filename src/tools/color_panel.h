#pragma once

#include <QRgb>

#include <functional>
#include <optional>

#include "core/commands/drawing_colors.h"
#include "core/icon_document.h"
#include "core/window_state.h"
#include "tools/drawing_defaults.h"

// The colour panel: the two swatches (the window's colours, by reference, their one source),
// which one is active, the Fill Color Opacity slider showing its alpha, and the page background.
class ColorPanel {
 public:
  ColorPanel(IconDocument& doc, DrawingColors& colors, std::function<void()> changed);

  ARGB SwatchColor(int i) const { return colors_.SwatchColors[i & 1]; }
  int ActiveSwatch() const { return colors_.ActiveSwatch; }
  ARGB ActiveColor() const { return colors_.SwatchColors[colors_.ActiveSwatch]; }
  const SliderState& Opacity() const { return opacity_; }

  // Tool changes: whether the slider can be used, and what it shows.
  void SetOpacityEnabled(bool on) { opacity_.Enabled = on; }
  void ShowOpacityOfActive();
  void ShowOpacity(int percent) { opacity_.Value = percent; }

  // The colour picker's sample becomes the active colour.
  void PickActive(ARGB picked);
  void SwatchClicked(int i);
  // After a double click: the chooser's colour (nothing when cancelled); the swatch becomes active.
  void SwatchColorChosen(int i, std::optional<QRgb> chosen);
  void ColorOpacityChanged(int value);
  void ExchangeColor();
  void PageBackgroundChosen(std::optional<QRgb> chosen);
  void TransparentBackground();

 private:
  IconDocument& doc_;
  DrawingColors& colors_;
  std::function<void()> changed_;
  SliderState opacity_{DrawingDefaults::FillOpacity, false};  // active colour's alpha, percent
};
