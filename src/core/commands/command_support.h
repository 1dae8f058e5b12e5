#pragma once

#include <QImage>
#include <QRegion>

#include "core/icon_document.h"

// Small pieces every document command shares: the wait cursor, the window hooks, hit regions and
// the room left for new layers.

// Shows the wait cursor for the lifetime of the object.
class BusyScope {
 public:
  explicit BusyScope(IconDocument& doc);
  ~BusyScope();
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  IconDocument& doc_;
};

void RefreshLayerPanel(IconDocument& doc);
void RefreshSelectedThumbnail(IconDocument& doc);
void ShowTip(IconDocument& doc, int tip);

// `from` (image pixels) of `source` drawn smoothly into the top left `drawn` pixels of a new
// transparent straight ARGB32 image of `size`: how a layer is resized. Null for an empty size.
QImage SmoothResample(const QImage& source, const QRectF& from, const QSizeF& drawn, QSize size);

// The opaque part (alpha >= 1) of `image`, placed at page position (x, y) rounded.
QRegion HitRegionAt(const QImage& image, float x, float y);

// True when `extra` more layers still fit the stack and the document's pixel limit, each counted
// at the larger of the page and the selected layer (with room for a shadow's border). A refusal
// for the pixels reaches the document's Refused hook.
bool HasRoomFor(IconDocument& doc, int extra);
