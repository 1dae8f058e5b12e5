#include "core/size_previews.h"

#include <algorithm>

#include "core/compositor.h"
#include "core/icon_document.h"
#include "core/source_sizes.h"
#include "imaging/icon_downscale.h"

void SizePreviews::Clear() {
  previews_.clear();
  drawnKeys_.clear();
  mainKey_ = 0;
  sourcesKey_ = 0;
  followingShown_ = false;
  sources_.reset();
  updater_.Forget();
}

void SizePreviews::PaintWhole(size_t i) {
  SizePreview& p = previews_[i];
  p.Painted = p.Image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  p.Changed = p.Image.rect();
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
    followingShown_ = false;
  }
  if (doc.EditedSize() == 0 && doc.Pages.Deferred() && followingShown_) {
    // A drag on the main page: the previews follow the shown page itself where the drag changed
    // it, and the straight page is left to be caught up when something reads it.
    const QRect changed = doc.Pages.TakeShownChanges();
    std::vector<QImage*> icons, painted;
    std::vector<int> sizes;
    for (size_t i : derived) {
      icons.push_back(&previews_[i].Image);
      painted.push_back(&previews_[i].Painted);
      sizes.push_back(previews_[i].Size);
    }
    std::vector<QRect> remade;
    updater_.UpdateIcons(doc.Pages.Shown(), icons, sizes, changed, &remade, &painted);
    for (size_t k = 0; k < derived.size(); ++k) previews_[derived[k]].Changed = remade[k];
    mainKey_ = 0;
    return;
  }
  const QImage& page = doc.MainComposite();
  // On the main page the straight page is now the shown one made straight, so previews of
  // either are of both: previews that followed the shown page are current if it did not change.
  const bool onMain = doc.EditedSize() == 0;
  const bool shownChanged = onMain && !doc.Pages.TakeShownChanges().isEmpty();
  if (page.cacheKey() == mainKey_ || (followingShown_ && onMain && !shownChanged)) {
    mainKey_ = page.cacheKey();
    followingShown_ = onMain;
    return;
  }
  updater_.Forget();
  std::vector<int> sizes;
  for (size_t i : derived) sizes.push_back(previews_[i].Size);
  std::vector<QImage> images = IconDownscaler(page).RenderIcons(sizes);
  for (size_t k = 0; k < derived.size(); ++k) {
    previews_[derived[k]].Image = std::move(images[k]);
    PaintWhole(derived[k]);
  }
  mainKey_ = page.cacheKey();
  followingShown_ = onMain;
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
    followingShown_ = false;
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
