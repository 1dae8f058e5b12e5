#include "page_images.h"

#include <QRgb>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "imaging/pixel_lanes.h"

namespace {

// Whether straight pixels `kept` are already what premultiplied `shown` converts to: when a kept
// pixel, premultiplied with qPremultiply's rounding, gives the shown one back (an empty kept pixel
// only when all zero). That is exact because the kept pixel is the conversion of the pixel shown
// before and that conversion premultiplies back to what it came from, so the shown pixel did not
// change; an opaque pixel premultiplies to itself. Sixteen pixels at a time in plain vector
// arithmetic, with no comparisons, which the compiler would take apart pixel by pixel; every
// channel times an alpha fits a 16-bit lane.
__attribute__((always_inline)) inline bool Settled16(const uint32_t* shown, const uint32_t* kept) {
  Pixels16 s, c;
  std::memcpy(&s, shown, sizeof s);
  std::memcpy(&c, kept, sizeof c);
  const Pixels16 a32 = c >> 24;
  const Lanes32 a = (Lanes32)(a32 | (a32 << 16));
  Lanes32 rb = (Lanes32)(c & 0xff00ff) * a;
  rb = (rb + (rb >> 8) + 0x80) >> 8;
  Lanes32 ag = (Lanes32)((c >> 8) & 0xff00ff) * a;
  ag = ag + (ag >> 8) + 0x80;
  const Pixels16 premultiplied = (a32 << 24) | ((Pixels16)rb & 0xff00ff) | ((Pixels16)ag & 0xff00);
  const Pixels16 empty = 0 - ((a32 - 1) >> 31);  // all ones where the kept alpha is zero
  const Pixels16 wrong = (premultiplied ^ s) | (c & empty);
  uint64_t words[8];
  std::memcpy(words, &wrong, sizeof words);
  uint64_t any = 0;
  for (int k = 0; k < 8; ++k) any |= words[k];
  return any == 0;
}

inline bool Plain(uint32_t p) { return (p >> 24) == 0xFF || p == 0; }

inline bool Settled(uint32_t shown, uint32_t kept) {
  return qPremultiply(kept) == shown && (qAlpha(kept) != 0 || kept == 0);
}

__attribute__((always_inline)) inline void CatchUpPixel(const uint32_t* shown, uint32_t* kept,
                                                        std::vector<uint32_t*>& partial) {
  if (Settled(*shown, *kept)) return;
  *kept = *shown;
  if (!Plain(*shown)) partial.push_back(kept);
}

// `n` pixels of a row of the straight page brought level with the premultiplied page where they
// differ: an opaque or empty pixel is copied, any other copied and its address added to `partial`
// to be converted afterwards.
GLYPH_ROW_KERNEL void CatchUpRow(const uint32_t* shown, uint32_t* kept, int n,
                                 std::vector<uint32_t*>& partial) {
  int x = 0;
  for (; x + 16 <= n; x += 16) {
    if (Settled16(shown + x, kept + x)) continue;
    for (int k = x; k < x + 16; ++k) CatchUpPixel(shown + k, kept + k, partial);
  }
  for (; x < n; ++x) CatchUpPixel(shown + x, kept + x, partial);
}

}  // namespace

void PageImages::Rebuild(const DocumentModel& model, const CompositeCache& belowEdited) {
  const auto& layers = model.Layers();
  const int w = model.PageWidth();
  const int h = model.PageHeight();
  stale_ = false;
  behind_ = QRect();
  shownChanged_ = QRect(0, 0, w, h);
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
  shownChanged_ |= pageArea & shown_.rect();
  return true;
}

QRect PageImages::TakeShownChanges() {
  const QRect taken = shownChanged_;
  shownChanged_ = QRect();
  return taken;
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
    // The pixels of the part that changed copied straight into the kept page, and then, as
    // StraightCopy does, only the partly transparent ones converted, gathered into one short
    // row: QImage's conversion is the one whose rounding the straight page must have, and it
    // rounds differently from qUnpremultiply on some processors.
    const qsizetype inStride = shown_.bytesPerLine();
    const qsizetype outStride = composite_.bytesPerLine();
    const uchar* in = shown_.constBits() + part.top() * inStride + part.left() * 4;
    uchar* out = composite_.bits() + part.top() * outStride + part.left() * 4;
    partial_.clear();
    for (int y = 0; y < part.height(); ++y, in += inStride, out += outStride) {
      CatchUpRow(reinterpret_cast<const uint32_t*>(in), reinterpret_cast<uint32_t*>(out),
                 part.width(), partial_);
    }
    UnpremultiplyEach(partial_);
  }
  // The deferral itself lasts until CatchUp: the next step may leave the straight page behind.
  behind_ = QRect();
  return part;
}
