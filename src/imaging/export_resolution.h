#pragma once

#include <QImage>

// Pictures we write record 96 dpi whatever screen, or none, the process runs with: PNG, JPEG and
// BMP store the resolution in their bytes, and an export must be the same file from the window
// and from the command line.
constexpr int kExportDotsPerMeter = 3780;  // 96 dpi

inline void StampExportResolution(QImage& image) {
  image.setDotsPerMeterX(kExportDotsPerMeter);
  image.setDotsPerMeterY(kExportDotsPerMeter);
}
