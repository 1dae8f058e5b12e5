// Document files from outside: every input must be refused or loaded, never crash.
#include <QByteArray>

#include <cstddef>
#include <cstdint>

#include "files/cls_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data),
                                                   static_cast<qsizetype>(size));
  ClsStore store;
  const auto doc = store.ParseDocument(bytes);
  if (doc) {
    // What was accepted must be consistent enough to save again.
    auto check = [](const std::vector<IconLayer>& layers) {
      for (const IconLayer& layer : layers) {
        // A layer without pixels records a size of 0 in one direction and has no image.
        const bool empty =
            layer.Image.isNull() && (layer.ImageWidth == 0 || layer.ImageHeight == 0);
        const bool sized =
            layer.Image.width() == layer.ImageWidth && layer.Image.height() == layer.ImageHeight;
        if (!empty && !sized) {
          __builtin_trap();
        }
      }
    };
    check(doc->Layers);
    int previous = 0;
    for (const StoredSize& size : doc->Sizes) {
      check(size.Layers);
      const bool selectionOk =
          size.Selected >= -1 && size.Selected < static_cast<int>(size.Layers.size());
      if (size.Side <= previous || size.Side > icon_sizes::kMaxSide || !selectionOk) {
        __builtin_trap();
      }
      previous = size.Side;
    }
    if (!doc->Sizes.empty() && !doc->SizesProblem.isEmpty()) __builtin_trap();
    // Sources are given all or none, and only to layers that render from them.
    for (const IconLayer& layer : doc->Layers) {
      const bool stale = !layer.Image.isNull() && !layer.RendersFromSource();
      if (layer.Source && (!doc->SourcesProblem.isEmpty() || stale)) __builtin_trap();
    }
  }
  return 0;
}
