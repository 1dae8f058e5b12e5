#pragma once

#include <vector>

#include "core/icon_layer.h"
#include "imaging/argb.h"

// What a document file holds: the page, its background and the layer stack, plus which layer is
// selected. The selection is a valid index or -1 whenever it is read, however the stack changed.
class DocumentModel {
 public:
  static constexpr int kMaxLayers = 5001;

  // The stack, index 0 at the bottom. Callers insert, erase and edit layers in place.
  std::vector<IconLayer>& Layers() { return layers_; }
  const std::vector<IconLayer>& Layers() const { return layers_; }
  int LayerCount() const { return static_cast<int>(layers_.size()); }

  // -1 when nothing is selected or the selected layer is gone.
  int SelectedIndex() const { return InStack(selected_) ? selected_ : -1; }
  // An index outside the stack selects nothing.
  void Select(int index) { selected_ = InStack(index) ? index : -1; }
  IconLayer* Selected() { return InStack(selected_) ? &layers_[selected_] : nullptr; }
  const IconLayer* Selected() const { return InStack(selected_) ? &layers_[selected_] : nullptr; }

  // Each side is at least one pixel: the compositor and the view divide by it.
  int PageWidth() const { return pageWidth_; }
  int PageHeight() const { return pageHeight_; }
  void SetPageWidth(int width) { pageWidth_ = width < 1 ? 1 : width; }
  void SetPageHeight(int height) { pageHeight_ = height < 1 ? 1 : height; }

  // 0: transparent, the canvas shows a checkerboard.
  ARGB Background() const { return background_; }
  void SetBackground(ARGB colour) { background_ = colour; }

 private:
  bool InStack(int index) const { return index >= 0 && index < LayerCount(); }

  std::vector<IconLayer> layers_;
  int selected_ = -1;
  int pageWidth_ = 1;
  int pageHeight_ = 1;
  ARGB background_ = 0;
};
