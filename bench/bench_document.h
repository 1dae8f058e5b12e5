#pragma once

#include <QRegion>

#include "bench_support.h"
#include "core/icon_document.h"

// A side x side page of `count` full-page layers of mixed alpha, the top one selected, flattened:
// the document the drawing benchmarks stroke on.
inline void FillWithMixedLayers(IconDocument& doc, int side, int count) {
  for (int i = 0; i < count; ++i) {
    IconLayer layer;
    layer.SetImage(MixedAlphaImage(side, i + 1));
    layer.Bounds = {0, 0, float(side), float(side)};
    layer.HitRegion = QRegion(0, 0, side, side);
    doc.Model.Layers().push_back(layer);
  }
  doc.Model.Select(count - 1);
  doc.RebuildComposite(false);
}
