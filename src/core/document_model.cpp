/*
 * Holds a document's pages and sends every page edit to the edited one. Active looks activeSize_
 * up in drawn_ and falls back to the main page. SetPages and NewRevision keep lastRevision_ at or
 * above every revision any page carries, so a fresh revision never equals one already held.
 */
#include "core/document_model.h"

#include <algorithm>

#include "core/document_limits.h"

const DrawnSize* DocumentModel::DrawnAt(int size) const {
  const auto found = drawn_.find(size);
  return found == drawn_.end() ? nullptr : &found->second;
}

DrawnSize* DocumentModel::DrawnAt(int size) {
  const auto found = drawn_.find(size);
  return found == drawn_.end() ? nullptr : &found->second;
}

// A nonzero activeSize_ with no entry in drawn_ (the map can be changed through Drawn()) edits the
// main page instead.
PageContent& DocumentModel::Active() {
  if (activeSize_ != 0) {
    if (DrawnSize* size = DrawnAt(activeSize_)) return size->Page;
  }
  return main_;
}

const PageContent& DocumentModel::Active() const {
  if (activeSize_ != 0) {
    if (const DrawnSize* size = DrawnAt(activeSize_)) return size->Page;
  }
  return main_;
}

// Activate(0) always succeeds; any other size must already be drawn by hand.
bool DocumentModel::Activate(int size) {
  if (size != 0 && !DrawnAt(size)) return false;
  activeSize_ = size;
  return true;
}

void DocumentModel::SetPages(PageContent main, DrawnSizes drawn, int activeSize) {
  main_ = std::move(main);
  drawn_ = std::move(drawn);
  activeSize_ = DrawnAt(activeSize) ? activeSize : 0;
  // Revisions read from elsewhere must never be handed out again as fresh ones.
  auto seen = [this](quint64 revision) { lastRevision_ = std::max(lastRevision_, revision); };
  seen(main_.Revision);
  seen(main_.OriginalRevision);
  for (const auto& [side, size] : drawn_) {
    seen(size.Page.Revision);
    seen(size.Page.OriginalRevision);
    seen(size.DetachedFrom);
    seen(size.StartRevision);
  }
}

void DocumentModel::ClearSizes() {
  drawn_.clear();
  activeSize_ = 0;
}

// False for a size not drawn by hand. A drawn size counts as changed once the main page's revision
// differs from the one it was detached from.
bool DocumentModel::ChangedSince(int size) const {
  const DrawnSize* drawn = DrawnAt(size);
  return drawn && drawn->DetachedFrom != main_.Revision;
}

qint64 DocumentModel::TotalLayerPixels() const {
  qint64 total = document_limits::LayerPixels(main_.Layers);
  for (const auto& [side, size] : drawn_) total += document_limits::LayerPixels(size.Page.Layers);
  return total;
}
