#pragma once

#include <QString>

// The right panel's slider positions and value captions. They follow the selected layer when it
// changes, but during a drag they run ahead of it, so they are kept rather than computed.
struct PanelValues {
  int Opacity = 10;  // percent
  int Hue = 0;
  int Brightness = 0;
  int Saturation = 0;
  int Contrast = 0;
  int Scale = 0;  // 50 is the layer's own size
  QString HueText = QStringLiteral("0");
  QString BrightnessText = QStringLiteral("0");
  QString SaturationText = QStringLiteral("0");
  QString ContrastText = QStringLiteral("0");
  QString ScaleText = QStringLiteral("0");
};
