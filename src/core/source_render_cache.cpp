/*
 * Serves renders of vector sources from a most-recently-used list guarded by one mutex: a miss
 * draws outside the lock, then the new render goes to the front and entries leave from the back
 * until the byte total fits the budget.
 */
#include "core/source_render_cache.h"

QImage SourceRenderCache::Render(const std::shared_ptr<const VectorSource>& source, QSize size) {
  if (!source) return QImage();
  {
    std::lock_guard lock(mutex_);
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      if (it->source == source && it->size == size) {
        // A hit moves to the front, so the back always holds the render used longest ago.
        entries_.splice(entries_.begin(), entries_, it);
        return entries_.front().image;
      }
    }
  }
  QImage image = source->Render(size);
  if (image.isNull()) return image;
  std::lock_guard lock(mutex_);
  const qint64 bytes = image.sizeInBytes();
  if (bytes > budget_) return image;
  entries_.push_front(Entry{source, size, image});
  bytes_ += bytes;
  while (bytes_ > budget_) {
    bytes_ -= entries_.back().image.sizeInBytes();
    entries_.pop_back();
  }
  return image;
}

qint64 SourceRenderCache::Bytes() const {
  std::lock_guard lock(mutex_);
  return bytes_;
}

void SourceRenderCache::Clear() {
  std::lock_guard lock(mutex_);
  entries_.clear();
  bytes_ = 0;
}
