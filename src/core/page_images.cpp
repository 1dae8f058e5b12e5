#include "page_images.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Whether 16 pixels, taken two by two, are both opaque or both all zero: the two kinds whose
// straight bits are their premultiplied bits, and the common case on a flattened page.
inline bool Plain16(const uint32_t* p) {
  uint64_t words[8];
  std::memcpy(words, p, sizeof words);
  uint64_t mixed = 0;
  for (int k = 0; k < 8; ++k) {
    const uint64_t w = words[k];
    mixed |= uint64_t((w & 0xFF000000FF000000ull) != 0xFF000000FF000000ull) & uint64_t(w != 0);
  }
  return mixed == 0;
}

inline bool Partial(uint32_t p) { return (p >> 24) != 0xFF && p != 0; }

// `n` premultiplied pixels copied to `out`, the address of each that is neither opaque nor empty
// (whose straight bits differ) added to `partial`.
void CopyRow(const uint32_t* in, uint32_t* out, int n, std::vector<uint32_t*>& partial) {
  int x = 0;
  for (; x + 16 <= n; x += 16) {
    std::memcpy(out + x, in + x, 16 * sizeof(uint32_t));
    if (Plain16(in + x)) continue;
    for (int k = x; k < x + 16; ++k) {
      if (Partial(in[k])) partial.push_back(out + k);
    }
  }
  for (; x < n; ++x) {
    out[x] = in[x];
    if (Partial(in[x])) partial.push_back(out + x);
  }
}

}  // namespace

void PageImages::Rebuild(const DocumentModel& model, const CompositeCache& belowEdited) {
  const auto& layers = model.Layers();
  const int w = model.PageWidth();
  const int h = model.PageHeight();
  stale_ = false;
  behind_ = QRect();
  if (belowEdited.Active()) {
    // Unpremultiplying every step of a drag would cost more than the rest of it together.
    shown_ = belowEdited.ComposePremultiplied(layers, w, h);
    deferred_ = true;
    behind_ = shown_.rect();
  } else if (composeOnDemand_) {
    composite_ = QImage();
    shown_ = QImage();
    deferred_ = false;
    stale_ = true;
  } else {
    shown_ = ComposeLayersPremultiplied(layers, w, h);
    composite_ = StraightCopy(shown_);
    deferred_ = false;
  }
}

bool PageImages::RebuildArea(const DocumentModel& model, const CompositeCache& belowEdited,
                             const QRect& pageArea) {
  if (!belowEdited.Active() || shown_.size() != QSize(model.PageWidth(), model.PageHeight()) ||
      shown_.format() != QImage::Format_ARGB32_Premultiplied) {
    return false;
  }
  belowEdited.ComposeArea(shown_, model.Layers(), pageArea);
  deferred_ = true;
  behind_ |= pageArea & shown_.rect();
  return true;
}

const QImage& PageImages::Composite(DocumentModel& model) {
  if (stale_) {
    // The same bytes as the shown page's straight copy, without keeping the shown page. The
    // layers' premultiplied copies serve repeated composites, which a page nobody shows does not
    // have: they go, so a writer that reads the page next does not carry them.
    composite_ = ComposeLayers(model.Layers(), model.PageWidth(), model.PageHeight());
    for (IconLayer& layer : model.Layers()) layer.ReleaseCache();
    stale_ = false;
  } else {
    CatchUp();
  }
  return composite_;
}

void PageImages::CatchUp() {
  if (!deferred_) return;
  composite_ = StraightCopy(shown_);
  deferred_ = false;
  behind_ = QRect();
}

QRect PageImages::CatchUpChanged() {
  if (!deferred_) return QRect();
  const QRect part = behind_ & shown_.rect();
  if (composite_.size() != shown_.size() || composite_.format() != QImage::Format_ARGB32 ||
      part == shown_.rect()) {
    composite_ = StraightCopy(shown_);
  } else if (!part.isEmpty()) {
    // The part copied straight into the kept page, and then, as StraightCopy does, only the
    // partly transparent pixels converted, gathered into one short row: QImage's conversion is
    // the one whose rounding the straight page must have, and it rounds differently from
    // qUnpremultiply on some processors.
    const qsizetype inStride = shown_.bytesPerLine();
    const qsizetype outStride = composite_.bytesPerLine();
    const uchar* in = shown_.constBits() + part.top() * inStride + part.left() * 4;
    uchar* out = composite_.bits() + part.top() * outStride + part.left() * 4;
    partial_.clear();
    for (int y = 0; y < part.height(); ++y, in += inStride, out += outStride) {
      CopyRow(reinterpret_cast<const uint32_t*>(in), reinterpret_cast<uint32_t*>(out),
              part.width(), partial_);
    }
    if (!partial_.empty()) {
      QImage gathered(int(partial_.size()), 1, QImage::Format_ARGB32_Premultiplied);
      auto* g = reinterpret_cast<uint32_t*>(gathered.scanLine(0));
      for (size_t i = 0; i < partial_.size(); ++i) g[i] = *partial_[i];
      gathered.convertTo(QImage::Format_ARGB32);
      const auto* s = reinterpret_cast<const uint32_t*>(gathered.constScanLine(0));
      for (size_t i = 0; i < partial_.size(); ++i) *partial_[i] = s[i];
    }
  }
  // The deferral itself lasts until CatchUp: the next step may leave the straight page behind.
  behind_ = QRect();
  return part;
}
