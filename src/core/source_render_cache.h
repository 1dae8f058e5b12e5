#pragma once

#include <QImage>
#include <QSize>

#include <cstdint>
#include <list>
#include <memory>
#include <mutex>

#include "core/vector_source.h"

// Renders of vector sources by size, so that the Sizes section and the exports draw an unchanged
// source at a size once. Bounded by bytes: the renders used longest ago go first. Safe to use from
// several threads (a render runs outside the lock; two threads may draw the same one at once).
class SourceRenderCache {
 public:
  static constexpr qint64 kDefaultBudgetBytes = qint64(64) << 20;
  explicit SourceRenderCache(qint64 budgetBytes = kDefaultBudgetBytes) : budget_(budgetBytes) {}

  // source->Render(size), from the cache when it was drawn before.
  QImage Render(const std::shared_ptr<const VectorSource>& source, QSize size);
  qint64 Bytes() const;
  void Clear();

 private:
  struct Entry {
    // Holding the source keeps its address from being reused by another one while cached.
    std::shared_ptr<const VectorSource> source;
    QSize size;
    QImage image;
  };
  mutable std::mutex mutex_;
  std::list<Entry> entries_;  // most recently used first
  qint64 bytes_ = 0;
  qint64 budget_;
};
