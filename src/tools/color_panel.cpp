/*
 * Applies the colour panel's actions to the shared DrawingColors and the document. Each handler
 * changes the two swatches, the active index or the page background, keeps the opacity slider's
 * percent in step with the active colour's alpha, and then calls the changed callback. Alpha and
 * percent convert through 2.55 with half-even rounding.
 */
#include "color_panel.h"

#include <algorithm>
#include <utility>

#include "imaging/rounding.h"

namespace {

// Alpha 128 gives 128 / 2.55 = 50.196, shown as 50.
int OpacityPercent(ARGB color) { return RoundHalfEven(AlphaOf(color) / 2.55); }

// "Store as a byte": rounded, and left alone (here: kept in range) when outside 0..255.
int AlphaFromPercent(int percent) { return std::clamp(RoundHalfEven(percent * 2.55), 0, 255); }

}  // namespace

ColorPanel::ColorPanel(IconDocument& doc, DrawingColors& colors, std::function<void()> changed)
    : doc_(doc), colors_(colors), changed_(std::move(changed)) {}

void ColorPanel::ShowOpacityOfActive() { opacity_.Value = OpacityPercent(ActiveColor()); }

void ColorPanel::PickActive(ARGB picked) {
  colors_.SwatchColors[colors_.ActiveSwatch] = picked;
  opacity_.Value = OpacityPercent(picked);
  changed_();
}

void ColorPanel::SwatchClicked(int i) {
  // Only the low bit counts, so any index maps to swatch 0 or 1; for example, 3 selects swatch 1.
  i &= 1;
  opacity_.Value = OpacityPercent(colors_.SwatchColors[i]);
  colors_.ActiveSwatch = i;
  changed_();
}

void ColorPanel::SwatchColorChosen(int i, std::optional<QRgb> chosen) {
  i &= 1;
  // The chosen RGB takes the slider's current opacity as its alpha. At 50%, 127.5 rounds half-even
  // to 128.
  if (chosen) {
    colors_.SwatchColors[i] =
        MakeARGB(AlphaFromPercent(opacity_.Value), qRed(*chosen), qGreen(*chosen), qBlue(*chosen));
  }
  colors_.ActiveSwatch = i;
  changed_();
}

void ColorPanel::ColorOpacityChanged(int value) {
  // The value is clamped to 0..100 before it becomes alpha, so the stored colour stays in byte
  // range.
  opacity_.Value = std::clamp(value, 0, 100);
  ARGB& active = colors_.SwatchColors[colors_.ActiveSwatch];
  active = SetAlpha(active, AlphaFromPercent(opacity_.Value));
  changed_();
}

void ColorPanel::ExchangeColor() {
  std::swap(colors_.SwatchColors[0], colors_.SwatchColors[1]);
  changed_();
}

void ColorPanel::PageBackgroundChosen(std::optional<QRgb> chosen) {
  if (!chosen) return;
  // The chooser gives no alpha here, so a chosen page background is always opaque.
  doc_.Model.SetBackground(MakeARGB(255, qRed(*chosen), qGreen(*chosen), qBlue(*chosen)));
  doc_.RebuildComposite(true);
  changed_();
}

void ColorPanel::TransparentBackground() {
  doc_.Model.SetBackground(0);
  doc_.RebuildComposite(true);
  changed_();
}
