#pragma once

#include <QString>
#include <QtGlobal>

#include <vector>

#include "core/icon_layer.h"

// The largest document there is: what the editor lets a document grow to is exactly what the
// document store writes and reads back.
namespace document_limits {

// Pixels of every layer image together.
constexpr qint64 kMaxDocumentPixels = 256'000'000;

inline const QString kTooLargeMessage = QStringLiteral(
    "The document would hold more than 256 million pixels in its layers; nothing was changed.");

// The pixels the layers' images hold (a layer of width or height 0 holds none).
inline qint64 LayerPixels(const std::vector<IconLayer>& layers) {
  qint64 total = 0;
  for (const IconLayer& l : layers) {
    if (l.ImageWidth > 0 && l.ImageHeight > 0) total += qint64(l.ImageWidth) * l.ImageHeight;
  }
  return total;
}

}  // namespace document_limits
