#pragma once

#include <QImage>
#include <QRect>
#include <cstdint>
#include <vector>

#include "core/compositor.h"
#include "core/document_model.h"

// The flattened page in the two forms its readers want, and whether they are current: the
// straight ARGB32 page writers and exports read, and the premultiplied page the canvas paints.
class PageImages {
 public:
  // For a caller that never shows the page (the command line): Rebuild then only marks the page
  // stale and releases it, and Composite(model) flattens it once, when something reads it.
  void SetComposeOnDemand(bool onDemand) { composeOnDemand_ = onDemand; }

  // Flattens the page again; during a drag (`belowEdited` active) only the shown page.
  void Rebuild(const DocumentModel& model, const CompositeCache& belowEdited);
  // During a drag: redraws `pageArea` of the shown page. False when the shown page cannot take a
  // partial redraw (no drag, or it no longer matches the page) and a full Rebuild is needed.
  bool RebuildArea(const DocumentModel& model, const CompositeCache& belowEdited,
                   const QRect& pageArea);
  // The straight page, made current first if it was left stale or behind the shown one.
  const QImage& Composite(DocumentModel& model);
  // Brings the straight page level with the shown one at the end of a drag.
  void CatchUp();
  // During a drag: brings only the part of the straight page that fell behind the shown one
  // level with it, so a reader of the straight page pays for the changed area alone. Returns
  // that part (page pixels; empty when nothing was behind). After a whole-page rebuild the part
  // is the whole page.
  QRect CatchUpChanged();
  bool Deferred() const { return deferred_; }
  // The part of the shown page changed since the last call (after a whole rebuild, all of it),
  // for one reader that follows the shown page step by step.
  QRect TakeShownChanges();

  // As last made, without bringing it up to date (empty while left stale).
  const QImage& LastComposite() const { return composite_; }
  const QImage& Shown() const { return shown_; }

 private:
  QImage composite_;
  QImage shown_;
  bool composeOnDemand_ = false;
  bool deferred_ = false;  // the straight page is behind the shown one
  bool stale_ = false;     // neither page was made
  QRect behind_;           // where the straight page may differ from the shown one
  QRect shownChanged_;     // what TakeShownChanges hands on next
  std::vector<uint32_t*> partial_;  // kept between catch-ups so its room is not asked for again
};
