#pragma once

#include <optional>

#include "core/icon_layer.h"

// The layer Copy and Cut keep inside the editor: Paste prefers it to the system clipboard's
// picture when the picture came from us, since it keeps the layer's position and settings.
class InternalClipboard {
 public:
  bool Has() const { return layer_.has_value(); }
  // Only valid while Has().
  const IconLayer& Layer() const { return *layer_; }
  void Store(IconLayer layer) { layer_ = std::move(layer); }

 private:
  std::optional<IconLayer> layer_;
};
