/*
 * Shared helpers for commands: a scope that shows the busy cursor for its lifetime, thin callers
 * of the document's optional window hooks, a smooth resampler, a hit-region builder and a room
 * check made before layers are added. Each hook runs only when the window has set it.
 */
#include "command_support.h"

#include <QPainter>

#include <algorithm>

#include "imaging/rounding.h"
#include "imaging/shape_builders.h"

// Turns the busy cursor on here and off in the destructor, so it is cleared on every return path
// of the command holding the scope.
BusyScope::BusyScope(IconDocument& doc) : doc_(doc) {
  if (doc_.Hooks.BusyCursor) doc_.Hooks.BusyCursor(true);
}

BusyScope::~BusyScope() {
  if (doc_.Hooks.BusyCursor) doc_.Hooks.BusyCursor(false);
}

void RefreshLayerPanel(IconDocument& doc) {
  if (doc.Hooks.LayerPanelChanged) doc.Hooks.LayerPanelChanged();
}

void RefreshSelectedThumbnail(IconDocument& doc) {
  if (doc.Hooks.SelectedThumbnailChanged) doc.Hooks.SelectedThumbnailChanged();
}

void ShowTip(IconDocument& doc, int tip) {
  if (doc.Hooks.ShowTips) doc.Hooks.ShowTips(tip, false);
}

// Draws the `from` part of `source` scaled to `drawn` at the top-left of a transparent image of
// `size`. Any part of `size` beyond `drawn` stays transparent, and an empty size gives a null
// image.
QImage SmoothResample(const QImage& source, const QRectF& from, const QSizeF& drawn, QSize size) {
  if (size.width() < 1 || size.height() < 1) return QImage();
  QImage image(size, QImage::Format_ARGB32);
  image.fill(0);
  QPainter p(&image);
  p.setRenderHint(QPainter::SmoothPixmapTransform, true);
  p.drawImage(QRectF(QPointF(0, 0), drawn), source, from);
  p.end();
  return image;
}

QRegion HitRegionAt(const QImage& image, float x, float y) {
  // The region CreateRegion builds from the image, moved to the layer's rounded page position.
  return CreateRegion(image, 1).translated(RoundHalfEven(x), RoundHalfEven(y));
}

bool HasRoomFor(IconDocument& doc, int extra) {
  if (doc.LayerCount() + extra > IconDocument::kMaxLayers) return false;
  // A command adding layers makes them about the size of the selected layer or of the page.
  const IconLayer* selected = doc.Selected();
  // The products are taken in 64 bits so that large pages cannot overflow int.
  const qint64 page = qint64(doc.Model.PageWidth()) * doc.Model.PageHeight();
  // A selected layer's image counts 4 pixels larger in each dimension, with negative sizes clamped
  // to 0. For example, 100x50 counts as 104x54 = 5616 pixels. Each new layer is charged the larger
  // of that and the page area, times `extra`.
  const qint64 layer = selected ? qint64(std::max(selected->ImageWidth, 0) + 4) *
                                      (std::max(selected->ImageHeight, 0) + 4)
                                : 0;
  return doc.HasRoomForPixels(extra * std::max(page, layer));
}
