#pragma once

#include <QImage>

#include "core/compositor.h"
#include "core/crop_selection.h"
#include "core/icon_layer.h"

// What lives only while the user works on the page: the selection tools' selection and the
// scratch of one drag or stroke (the pristine image, the bounds a resize started from, the
// flattened layers below the edited one). Nothing here is saved or recorded in the history.
class EditState {
 public:
  CropSelection& Crop() { return crop_; }
  const CropSelection& Crop() const { return crop_; }

  // A pristine copy of the selected image during a slider drag or stroke; null otherwise.
  const QImage& AdjustSource() const { return adjustSource_; }
  void SetAdjustSource(QImage image) { adjustSource_ = std::move(image); }
  void ReleaseAdjustSource() { adjustSource_ = QImage(); }

  const LayerBounds& ScaleStartBounds() const { return scaleStart_; }
  void SetScaleStartBounds(const LayerBounds& bounds) { scaleStart_ = bounds; }

  CompositeCache& BelowEdited() { return belowEdited_; }
  const CompositeCache& BelowEdited() const { return belowEdited_; }

 private:
  CropSelection crop_;
  QImage adjustSource_;
  LayerBounds scaleStart_;
  CompositeCache belowEdited_;
};
