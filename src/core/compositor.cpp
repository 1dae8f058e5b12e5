#include "compositor.h"

#include <QPainter>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "imaging/draw_image.h"
#include "imaging/pixel_lanes.h"
#include "imaging/rounding.h"
#include "imaging/shape_builders.h"

namespace {

bool CoversPageExactly(const IconLayer& layer, int pageWidth, int pageHeight) {
  return layer.Opacity > 0.0f && layer.ImageWidth == pageWidth && layer.ImageHeight == pageHeight &&
         layer.Image.size() == QSize(pageWidth, pageHeight) &&
         RoundedRect(layer.Bounds.X, layer.Bounds.Y, layer.Bounds.Width, layer.Bounds.Height) ==
             QRect(0, 0, pageWidth, pageHeight);
}

// dst = src over under, premultiplied, at full opacity: `under` is scaled by the source's
// remaining alpha with the raster engine's rounding, (x * a + (x * a >> 8) + 0x80) >> 8 per
// channel, so the bytes equal those QPainter's source-over gives. Each channel times an alpha fits
// a 16-bit lane, so the products are 16-bit multiplies, sixteen pixels at a time in plain vector
// arithmetic that the compiler maps onto whatever the processor offers.
GLYPH_ROW_KERNEL void BlendRow(uint32_t* dst, const uint32_t* under, const uint32_t* src, int n) {
  int i = 0;
  for (; i + 16 <= n; i += 16) {
    Pixels16 s, d;
    std::memcpy(&s, src + i, sizeof s);
    std::memcpy(&d, under + i, sizeof d);
    const Pixels16 a32 = 255 - (s >> 24);
    const Lanes32 a = (Lanes32)(a32 | (a32 << 16));
    Lanes32 rb = (Lanes32)(d & 0xff00ff) * a;
    rb = (rb + (rb >> 8) + 0x80) >> 8;
    Lanes32 ag = (Lanes32)((d >> 8) & 0xff00ff) * a;
    ag = ag + (ag >> 8) + 0x80;
    const Pixels16 out = s + ((Pixels16)rb | ((Pixels16)ag & 0xff00ff00));
    std::memcpy(dst + i, &out, sizeof out);
  }
  for (; i < n; ++i) {
    const uint32_t s = src[i];
    const uint32_t d = under[i];
    const uint32_t a = 255 - (s >> 24);
    uint32_t rb = (d & 0xff00ff) * a;
    rb = ((rb + ((rb >> 8) & 0xff00ff) + 0x800080) >> 8) & 0xff00ff;
    uint32_t ag = ((d >> 8) & 0xff00ff) * a;
    ag = (ag + ((ag >> 8) & 0xff00ff) + 0x800080) & 0xff00ff00;
    dst[i] = s + (rb | ag);
  }
}

// Whether any of 16 pixels is neither opaque nor empty. Two pixels per word: both opaque or both
// empty is the common case.
inline bool MixedBlock(const uint32_t* p) {
  uint64_t words[8];
  std::memcpy(words, p, sizeof words);
  uint64_t mixed = 0;
  for (int k = 0; k < 8; ++k) {
    const uint64_t w = words[k];
    mixed |= uint64_t((w & 0xFF000000FF000000ull) != 0xFF000000FF000000ull) & uint64_t(w != 0);
  }
  return mixed != 0;
}

inline bool Partial(uint32_t p) { return (p >> 24) != 0xFF && p != 0; }

GLYPH_ROW_KERNEL int CountMixedBlocks(const uint32_t* row, int n) {
  int count = 0;
  int x = 0;
  for (; x + 16 <= n; x += 16) count += MixedBlock(row + x);
  for (; x < n; ++x) count += Partial(row[x]);
  return count;
}

void GatherPartial(uint32_t* row, int n, std::vector<uint32_t*>& where) {
  int x = 0;
  for (; x + 16 <= n; x += 16) {
    if (!MixedBlock(row + x)) continue;
    for (int k = 0; k < 16; ++k) {
      if (Partial(row[x + k])) where.push_back(row + x + k);
    }
  }
  for (; x < n; ++x) {
    if (Partial(row[x])) where.push_back(row + x);
  }
}

}  // namespace

void UnpremultiplyEach(const std::vector<uint32_t*>& pixels) {
  if (pixels.empty()) return;
  QImage gathered(int(pixels.size()), 1, QImage::Format_ARGB32_Premultiplied);
  auto* g = reinterpret_cast<uint32_t*>(gathered.scanLine(0));
  for (size_t i = 0; i < pixels.size(); ++i) g[i] = *pixels[i];
  gathered.convertTo(QImage::Format_ARGB32);
  const auto* s = reinterpret_cast<const uint32_t*>(gathered.constScanLine(0));
  for (size_t i = 0; i < pixels.size(); ++i) *pixels[i] = s[i];
}

namespace {

// Straight alpha from premultiplied, in place, with QImage's own conversion. A flattened page is
// mostly opaque or empty, and such pixels stay as they are: runs of them are recognised at once and
// skipped, and only the other pixels go through the conversion, gathered into one short row (each
// pixel converts on its own, so their order does not matter). A short row also keeps the
// conversion on this thread instead of waking helper threads for a whole page. A page with many
// partly transparent pixels is converted whole.
void Unpremultiply(QImage& page) {
  uchar* bits = page.bits();
  const qsizetype stride = page.bytesPerLine();
  const auto row = [&](int y) { return reinterpret_cast<uint32_t*>(bits + y * stride); };
  const qsizetype limit = (qsizetype(page.width() / 16) + 1) * page.height() / 3;
  qsizetype mixed = 0;
  for (int y = 0; y < page.height() && mixed <= limit; ++y) {
    mixed += CountMixedBlocks(row(y), page.width());
  }
  if (mixed > limit) {
    // Converting into a new page measures faster than converting in place.
    page = page.convertToFormat(QImage::Format_ARGB32);
    return;
  }
  std::vector<uint32_t*> where;
  for (int y = 0; y < page.height(); ++y) GatherPartial(row(y), page.width(), where);
  UnpremultiplyEach(where);
  page.reinterpretAsFormat(QImage::Format_ARGB32);
}

// Where a layer lands on the page when drawn pixel for pixel (its rounded bounds the size of its
// image); nullopt when it is scaled, which only the paint engine draws.
std::optional<QRect> UnscaledTarget(const IconLayer& layer, const QImage& pixels) {
  const QRect dst =
      RoundedRect(layer.Bounds.X, layer.Bounds.Y, layer.Bounds.Width, layer.Bounds.Height);
  const QRect src = RoundedRect(0, 0, layer.ImageWidth, layer.ImageHeight);
  if (dst.size() != src.size() || pixels.size() != src.size() ||
      pixels.format() != QImage::Format_ARGB32_Premultiplied) {
    return std::nullopt;
  }
  return dst;
}

void CopyArea(QImage& page, const QImage& from, const QRect& area) {
  const qsizetype bytes = qsizetype(area.width()) * 4;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    std::memcpy(reinterpret_cast<uint32_t*>(page.scanLine(y)) + area.left(),
                reinterpret_cast<const uint32_t*>(from.constScanLine(y)) + area.left(), bytes);
  }
}

// Draws `pixels` placed at `target` source-over onto `page` within `area`, reading the page
// underneath from `under` (the page itself, or a cached page of the same size).
void BlendArea(QImage& page, const QImage& under, const QImage& pixels, const QRect& target,
               const QRect& area) {
  const QRect part = target & area;
  if (part.isEmpty()) return;
  const int sx = part.left() - target.left();
  const int sy = part.top() - target.top();
  for (int y = part.top(); y <= part.bottom(); ++y) {
    auto* dst = reinterpret_cast<uint32_t*>(page.scanLine(y)) + part.left();
    const auto* below = reinterpret_cast<const uint32_t*>(under.constScanLine(y)) + part.left();
    const auto* src =
        reinterpret_cast<const uint32_t*>(pixels.constScanLine(sy + y - part.top())) + sx;
    BlendRow(dst, below, src, part.width());
  }
}

// Draws the visible layers [from, end) source-over onto `page` within `area`, each from its cached
// premultiplied copy. Layers drawn pixel for pixel go through BlendRow; scaled layers and every
// layer once a clip outline applies go through QPainter, clipped to `area`.
void DrawLayers(QImage& page, const QRect& area, const std::vector<IconLayer>& layers, size_t from,
                size_t end) {
  const bool wholePage = area == page.rect();
  std::optional<QPainter> clipped;  // once a clip outline applies it stays for the rest of the pass
  for (size_t i = from; i < end; ++i) {
    const IconLayer& layer = layers[i];
    if (!layer.Visible) continue;
    if (i > 0 && layers[i - 1].ClipAbove) {
      if (!clipped) {
        clipped.emplace(&page);
        clipped->setCompositionMode(QPainter::CompositionMode_SourceOver);
        clipped->setRenderHint(QPainter::SmoothPixmapTransform, false);
        if (!wholePage) clipped->setClipRect(area);
      }
      const IconLayer& tile = layers[i - 1];
      const QPainterPath outline =
          UpdateiOSstylePath(RoundHalfEven(tile.Bounds.Width), RoundHalfEven(tile.Bounds.Height),
                             tile.Bounds.X, tile.Bounds.Y);
      // Intersecting keeps any earlier clip.
      clipped->setClipPath(outline, clipped->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    }
    if (layer.Opacity <= 0.0f) continue;
    // The layer's cached copy already carries its opacity.
    const QImage& pixels = layer.Premultiplied();
    if (!clipped) {
      if (const std::optional<QRect> target = UnscaledTarget(layer, pixels)) {
        BlendArea(page, page, pixels, *target, area);
        continue;
      }
    }
    std::optional<QPainter> once;
    QPainter* surface = clipped ? &*clipped : &once.emplace(&page);
    if (!clipped) {
      surface->setCompositionMode(QPainter::CompositionMode_SourceOver);
      surface->setRenderHint(QPainter::SmoothPixmapTransform, false);
      if (!wholePage) surface->setClipRect(area);
    }
    DrawImageWithOpacity(*surface, pixels, 1.0f, layer.Bounds.X, layer.Bounds.Y, layer.Bounds.Width,
                         layer.Bounds.Height, 0, 0, layer.ImageWidth, layer.ImageHeight);
  }
}

// Redraws `area` of the premultiplied `page` from layers [0, end). Source-over onto an empty page
// is a copy: when the bottom visible layer covers the page exactly, start from its cached pixels
// instead of blending them.
void FlattenBand(QImage& page, const std::vector<IconLayer>& layers, size_t end, const QRect& area);

// Whether every layer drawn from [0, end) goes through the row loop (no scaling, no clip), so the
// pass may run band by band.
bool AllPixelForPixel(const std::vector<IconLayer>& layers, size_t end) {
  for (size_t i = 0; i < end; ++i) {
    const IconLayer& layer = layers[i];
    if (!layer.Visible) continue;
    if (i > 0 && layers[i - 1].ClipAbove) return false;
    if (layer.Opacity > 0.0f && !UnscaledTarget(layer, layer.Premultiplied())) return false;
  }
  return true;
}

void FlattenRangeInto(QImage& page, const std::vector<IconLayer>& layers, size_t end,
                      const QRect& area) {
  // A band of rows stays in the processor's nearest cache while every layer is blended onto it,
  // instead of the whole page travelling through memory once per layer.
  constexpr int kBandRows = 8;
  if (area.height() <= kBandRows || !AllPixelForPixel(layers, end)) {
    FlattenBand(page, layers, end, area);
    return;
  }
  for (int top = area.top(); top <= area.bottom(); top += kBandRows) {
    FlattenBand(
        page, layers, end,
        QRect(area.left(), top, area.width(), std::min(kBandRows, area.bottom() + 1 - top)));
  }
}

void FlattenBand(QImage& page, const std::vector<IconLayer>& layers, size_t end,
                 const QRect& area) {
  size_t first = 0;
  while (first < end && !layers[first].Visible) ++first;
  if (first < end && CoversPageExactly(layers[first], page.width(), page.height()) &&
      (first == 0 || !layers[first - 1].ClipAbove)) {
    CopyArea(page, layers[first].Premultiplied(), area);
    ++first;
  } else {
    for (int y = area.top(); y <= area.bottom(); ++y) {
      std::memset(reinterpret_cast<uint32_t*>(page.scanLine(y)) + area.left(), 0,
                  size_t(area.width()) * 4);
    }
    first = 0;
  }
  DrawLayers(page, area, layers, first, end);
}

QImage FlattenRange(const std::vector<IconLayer>& layers, size_t end, int pageWidth,
                    int pageHeight) {
  QImage page(pageWidth, pageHeight, QImage::Format_ARGB32_Premultiplied);
  FlattenRangeInto(page, layers, end, page.rect());
  return page;
}

}  // namespace

QImage ComposeLayersPremultiplied(const std::vector<IconLayer>& layers, int pageWidth,
                                  int pageHeight) {
  return FlattenRange(layers, layers.size(), std::max(pageWidth, 1), std::max(pageHeight, 1));
}

QImage ComposeLayers(const std::vector<IconLayer>& layers, int pageWidth, int pageHeight) {
  QImage page = ComposeLayersPremultiplied(layers, pageWidth, pageHeight);
  // In place: the buffer is ours alone, so no second page is allocated.
  Unpremultiply(page);
  return page;
}

QImage StraightCopy(const QImage& premultiplied) {
  if (premultiplied.format() != QImage::Format_ARGB32_Premultiplied) {
    return premultiplied.convertToFormat(QImage::Format_ARGB32);
  }
  QImage page = premultiplied.copy();
  Unpremultiply(page);
  return page;
}

void ComposeLayersArea(QImage& page, const std::vector<IconLayer>& layers, const QRect& area) {
  const QRect part = area & page.rect();
  if (part.isEmpty() || page.format() != QImage::Format_ARGB32_Premultiplied) return;
  FlattenRangeInto(page, layers, layers.size(), part);
}

CompositeCache::LayerKey CompositeCache::KeyOf(const IconLayer& layer) {
  return LayerKey{layer.Image.cacheKey(), layer.Bounds, layer.Opacity, layer.Visible,
                  layer.ClipAbove};
}

bool CompositeCache::Begin(const std::vector<IconLayer>& layers, int edited, int pageWidth,
                           int pageHeight) {
  End();
  if (edited < 0 || size_t(edited) >= layers.size()) return false;
  for (int i = 0; i <= edited; ++i) {
    if (layers[i].ClipAbove) return false;
  }
  page_ = QSize(std::max(pageWidth, 1), std::max(pageHeight, 1));
  layerCount_ = layers.size();
  for (int i = 0; i < edited; ++i) below_.push_back(KeyOf(layers[i]));
  if (edited == 0) {
    belowPage_ = QImage(page_, QImage::Format_ARGB32_Premultiplied);
    belowPage_.fill(Qt::transparent);
  } else {
    belowPage_ = FlattenRange(layers, size_t(edited), page_.width(), page_.height());
  }
  edited_ = edited;
  return true;
}

void CompositeCache::End() {
  edited_ = -1;
  below_.clear();
  belowPage_ = QImage();
}

bool CompositeCache::Matches(const std::vector<IconLayer>& layers, int pageWidth,
                             int pageHeight) const {
  if (!Active() || layers.size() != layerCount_ ||
      page_ != QSize(std::max(pageWidth, 1), std::max(pageHeight, 1))) {
    return false;
  }
  for (int i = 0; i < edited_; ++i) {
    if (!(KeyOf(layers[i]) == below_[i])) return false;
  }
  return true;
}

QImage CompositeCache::Compose(const std::vector<IconLayer>& layers, int pageWidth,
                               int pageHeight) const {
  QImage page = ComposePremultiplied(layers, pageWidth, pageHeight);
  Unpremultiply(page);
  return page;
}

QImage CompositeCache::ComposePremultiplied(const std::vector<IconLayer>& layers, int pageWidth,
                                            int pageHeight) const {
  if (!Matches(layers, pageWidth, pageHeight)) {
    return ComposeLayersPremultiplied(layers, pageWidth, pageHeight);
  }
  QImage page(page_, QImage::Format_ARGB32_Premultiplied);
  ComposeFromBelow(page, layers, page.rect());
  return page;
}

void CompositeCache::ComposeArea(QImage& page, const std::vector<IconLayer>& layers,
                                 const QRect& area) const {
  const QRect part = area & page.rect();
  if (part.isEmpty() || page.format() != QImage::Format_ARGB32_Premultiplied) return;
  if (!Matches(layers, page.width(), page.height())) {
    FlattenRangeInto(page, layers, layers.size(), part);
    return;
  }
  ComposeFromBelow(page, layers, part);
}

void CompositeCache::ComposeFromBelow(QImage& page, const std::vector<IconLayer>& layers,
                                      const QRect& area) const {
  // With nothing visible below, the full pass may start from the edited layer's own copy; onto a
  // transparent page source-over gives exactly those bytes, so drawing it is the same.
  const IconLayer& edited = layers[size_t(edited_)];
  size_t from = size_t(edited_);
  std::optional<QRect> target;
  if (edited.Visible && edited.Opacity > 0.0f) {
    target = UnscaledTarget(edited, edited.Premultiplied());
  }
  if (target) {
    // The edited layer blends straight from the cached page: one pass instead of a copy and a
    // blend. Where it does not reach, the cached page is copied.
    const QRect covered = *target & area;
    for (const QRect& rest : QRegion(area).subtracted(QRegion(covered))) {
      CopyArea(page, belowPage_, rest);
    }
    BlendArea(page, belowPage_, edited.Premultiplied(), *target, area);
    ++from;
  } else {
    CopyArea(page, belowPage_, area);
  }
  DrawLayers(page, area, layers, from, layers.size());
}
