#include "core/size_previews.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "core/compositor.h"
#include "core/icon_document.h"
#include "core/source_sizes.h"
#include "imaging/icon_downscale.h"

namespace {

#if defined(__GNUC__) && defined(__x86_64__) && !defined(__clang__)
#define GLYPH_ROW_KERNEL __attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
#else
#define GLYPH_ROW_KERNEL
#endif

// Sixteen pixels, and the same bytes seen as 16-bit lanes (one channel each, two per pixel).
typedef uint32_t Pixels16 __attribute__((vector_size(64)));
typedef uint16_t Lanes32 __attribute__((vector_size(64)));

// `n` straight pixels premultiplied into `out` with qPremultiply's rounding (QImage's own),
// sixteen at a time: every channel times an alpha fits a 16-bit lane.
GLYPH_ROW_KERNEL void PremultiplyRow(const QRgb* in, QRgb* out, int n) {
  int x = 0;
  for (; x + 16 <= n; x += 16) {
    Pixels16 c;
    std::memcpy(&c, in + x, sizeof c);
    const Pixels16 a32 = c >> 24;
    const Lanes32 a = (Lanes32)(a32 | (a32 << 16));
    Lanes32 rb = (Lanes32)(c & 0xff00ff) * a;
    rb = (rb + (rb >> 8) + 0x80) >> 8;
    Lanes32 ag = (Lanes32)((c >> 8) & 0xff00ff) * a;
    ag = ag + (ag >> 8) + 0x80;
    const Pixels16 p = (a32 << 24) | ((Pixels16)rb & 0xff00ff) | ((Pixels16)ag & 0xff00);
    std::memcpy(out + x, &p, sizeof p);
  }
  for (; x < n; ++x) out[x] = qPremultiply(in[x]);
}

}  // namespace

void SizePreviews::Clear() {
  previews_.clear();
  drawnKeys_.clear();
  mainKey_ = 0;
  sourcesKey_ = 0;
  sources_.reset();
  updater_.Forget();
}

void SizePreviews::PaintWhole(size_t i) {
  SizePreview& p = previews_[i];
  p.Painted = p.Image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  p.Changed = p.Image.rect();
}

void SizePreviews::PaintArea(size_t i, const QRect& area) {
  SizePreview& p = previews_[i];
  if (p.Image.format() != QImage::Format_ARGB32 || p.Painted.size() != p.Image.size() ||
      p.Painted.format() != QImage::Format_ARGB32_Premultiplied) {
    PaintWhole(i);
    return;
  }
  const QRect part = area & p.Image.rect();
  p.Changed = part;
  for (int y = part.top(); y <= part.bottom(); ++y) {
    const auto* in = reinterpret_cast<const QRgb*>(p.Image.constScanLine(y)) + part.left();
    auto* out = reinterpret_cast<QRgb*>(p.Painted.scanLine(y)) + part.left();
    PremultiplyRow(in, out, part.width());
  }
}

const SizePreview* SizePreviews::Find(int size) const {
  for (const SizePreview& p : previews_) {
    if (p.Size == size) return &p;
  }
  return nullptr;
}

void SizePreviews::Update(IconDocument& doc) {
  const std::vector<int> sizes = doc.ExportedIcoSizes();
  bool sameList = sizes.size() == previews_.size();
  for (size_t i = 0; sameList && i < sizes.size(); ++i) {
    sameList = previews_[i].Size == sizes[i] &&
               previews_[i].Drawn == (doc.Model.DrawnAt(sizes[i]) != nullptr);
  }
  if (!sameList) {
    Clear();
    for (int size : sizes) {
      SizePreview p;
      p.Size = size;
      p.Drawn = doc.Model.DrawnAt(size) != nullptr;
      previews_.push_back(p);
    }
    drawnKeys_.assign(previews_.size(), 0);
  }
  for (SizePreview& p : previews_) p.Changed = QRect();
  UpdateDerived(doc);
  UpdateDrawn(doc);
}

void SizePreviews::UpdateDerived(IconDocument& doc) {
  std::vector<size_t> derived;
  for (size_t i = 0; i < previews_.size(); ++i) {
    if (!previews_[i].Drawn) derived.push_back(i);
  }
  if (doc.SizesFromSources()) {
    UpdateFromSources(doc, derived);
    return;
  }
  if (sourcesKey_ != 0) {
    // The previews were drawn from sources: none of them is the downscale's to follow.
    for (size_t i : derived) previews_[i].FromSource = false;
    sourcesKey_ = 0;
    sources_.reset();
    mainKey_ = 0;
  }
  if (doc.EditedSize() == 0 && doc.Pages.Deferred()) {
    // A drag on the main page: the straight page is caught up only where the drag changed it,
    // and the previews made from it before follow that part alone.
    const qint64 before = doc.Pages.LastComposite().cacheKey();
    const QRect changed = doc.Pages.CatchUpChanged();
    const QImage& page = doc.Pages.LastComposite();
    if (before == mainKey_ && mainKey_ != 0) {
      std::vector<QImage*> icons;
      std::vector<int> sizes;
      for (size_t i : derived) {
        icons.push_back(&previews_[i].Image);
        sizes.push_back(previews_[i].Size);
      }
      std::vector<QRect> remade;
      updater_.UpdateIcons(page, icons, sizes, changed, &remade);
      for (size_t k = 0; k < derived.size(); ++k) PaintArea(derived[k], remade[k]);
      mainKey_ = page.cacheKey();
      return;
    }
  }
  const QImage& page = doc.MainComposite();
  if (page.cacheKey() == mainKey_) return;
  updater_.Forget();
  std::vector<int> sizes;
  for (size_t i : derived) sizes.push_back(previews_[i].Size);
  std::vector<QImage> images = IconDownscaler(page).RenderIcons(sizes);
  for (size_t k = 0; k < derived.size(); ++k) {
    previews_[derived[k]].Image = std::move(images[k]);
    PaintWhole(derived[k]);
  }
  mainKey_ = page.cacheKey();
}

void SizePreviews::UpdateFromSources(IconDocument& doc, const std::vector<size_t>& derived) {
  const PageContent& main = doc.Model.MainPage();
  const auto show = [&](std::vector<QImage> images, qint64 key) {
    for (size_t k = 0; k < derived.size(); ++k) {
      previews_[derived[k]].Image = std::move(images[k]);
      previews_[derived[k]].FromSource = true;
      PaintWhole(derived[k]);
    }
    sourcesKey_ = key;
  };
  if (doc.EditedSize() == 0 && doc.Pages.Deferred() && sources_ && sourcesKey_ != 0) {
    // A drag on the main page: the pieces follow the part of the page it changed.
    const qint64 before = doc.Pages.LastComposite().cacheKey();
    const QRect changed = doc.Pages.CatchUpChanged();
    std::vector<QImage> images;
    if (before == sourcesKey_ && sources_->Follow(main.Layers, changed, images)) {
      show(std::move(images), doc.Pages.LastComposite().cacheKey());
      return;
    }
  }
  // Every change to what the sizes are drawn from (pixels, bounds, opacity, visibility, a layer
  // going raster) changes the flattened page too, so its key decides.
  const qint64 key = doc.MainComposite().cacheKey();
  if (key == sourcesKey_) return;
  updater_.Forget();
  mainKey_ = 0;
  std::vector<int> sizes;
  for (size_t i : derived) sizes.push_back(previews_[i].Size);
  sources_ =
      std::make_unique<SourceSizes>(main.Layers, main.Width, main.Height, doc.SourceRenders());
  show(sources_->Keep(sizes), key);
}

void SizePreviews::UpdateDrawn(IconDocument& doc) {
  for (size_t i = 0; i < previews_.size(); ++i) {
    SizePreview& p = previews_[i];
    if (!p.Drawn) continue;
    p.ChangedSince = doc.Model.ChangedSince(p.Size);
    const DrawnSize* drawn = doc.Model.DrawnAt(p.Size);
    if (p.Size == doc.EditedSize()) {
      // The page being edited may change without a new revision (a drag): its image decides.
      const QImage& page = doc.PageComposite();
      if (drawnKeys_[i] != page.cacheKey() || p.Image.isNull()) {
        p.Image = page;
        PaintWhole(i);
        drawnKeys_[i] = page.cacheKey();
      }
      continue;
    }
    // A revision stands for one content (undo brings back the old value with the old pixels);
    // the sign keeps it apart from an image key.
    const qint64 key = -qint64(drawn->Page.Revision) - 1;
    if (drawnKeys_[i] == key && !p.Image.isNull()) continue;
    p.Image = ComposeLayers(drawn->Page.Layers, drawn->Page.Width, drawn->Page.Height);
    PaintWhole(i);
    drawnKeys_[i] = key;
  }
}
