#pragma once

#include <QImage>
#include <memory>
#include <vector>

#include "core/source_sizes.h"
#include "imaging/icon_downscale.h"

class IconDocument;

// One size as the Sizes section shows it.
struct SizePreview {
  int Size = 0;
  QImage Image;               // straight ARGB32, Size x Size: what the ICO export writes
  QImage Painted;             // the same premultiplied, ready for painting
  QRect Changed;              // where the last Update wrote into them (pixels); empty when nowhere
  bool Drawn = false;         // drawn by hand (else made from the main page by the downscale)
  bool ChangedSince = false;  // drawn by hand, and the main page changed after it was made
  bool FromSource = false;    // derived, with layers drawn from their vector source
};

// The images of every size an ICO export of the document writes, largest first, pixel for pixel
// IconDocument::SizeImage. They are kept between updates: an update reads the cached flattened
// pages (never flattens again) and makes again only what changed. During a drag on the main page
// only the result pixels the changed page area reaches are made again, so the previews can follow
// every step of a stroke. A main page with layers that render from their source is laid from its
// pieces (SourceSizes), with the renders its document keeps; during a drag only the runs of raster
// layers the drag changed follow it, as the downscale's previews do.
// Each update writes into the images it keeps, so one held elsewhere at the time is copied whole
// first: a viewer lets go of them before an update and takes them again after it.
class SizePreviews {
 public:
  // Brings every preview up to date with the document.
  void Update(IconDocument& doc);
  // Forgets what was made, so the next Update makes everything.
  void Clear();

  const std::vector<SizePreview>& Previews() const { return previews_; }
  // The preview of `size`, or nullptr.
  const SizePreview* Find(int size) const;

 private:
  void UpdateDerived(IconDocument& doc);
  void UpdateFromSources(IconDocument& doc, const std::vector<size_t>& derived);
  void UpdateDrawn(IconDocument& doc);
  // Makes preview i's painting image again, whole.
  void PaintWhole(size_t i);

  std::vector<SizePreview> previews_;
  // What each preview was made from: the main page's flattened image, and for each hand-drawn
  // size its page's revision or, for the size being edited, its flattened image.
  qint64 mainKey_ = 0;
  // The derived previews are the downscale's of the main page as shown when its changes were
  // last taken (PageImages::TakeShownChanges), so a drag can be followed from there.
  bool followingShown_ = false;
  // The same for derived sizes drawn from sources; 0 while they are the downscale's.
  qint64 sourcesKey_ = 0;
  // The pieces those were laid from, kept for following a drag.
  std::unique_ptr<SourceSizes> sources_;
  // What following a drag on the main page keeps between its steps.
  IconUpdater updater_;
  std::vector<qint64> drawnKeys_;  // by preview index; 0 for a derived size
};
