#include "page_images.h"

#include <algorithm>

void PageImages::Rebuild(const DocumentModel& model, const CompositeCache& belowEdited) {
  const auto& layers = model.Layers();
  const int w = model.PageWidth();
  const int h = model.PageHeight();
  stale_ = false;
  behind_ = QRect();
  if (belowEdited.Active()) {
    // Unpremultiplying every step of a drag would cost more than the rest of it together.
    shown_ = belowEdited.ComposePremultiplied(layers, w, h);
    deferred_ = true;
    behind_ = shown_.rect();
  } else if (composeOnDemand_) {
    composite_ = QImage();
    shown_ = QImage();
    deferred_ = false;
    stale_ = true;
  } else {
    shown_ = ComposeLayersPremultiplied(layers, w, h);
    composite_ = StraightCopy(shown_);
    deferred_ = false;
  }
}

bool PageImages::RebuildArea(const DocumentModel& model, const CompositeCache& belowEdited,
                             const QRect& pageArea) {
  if (!belowEdited.Active() || shown_.size() != QSize(model.PageWidth(), model.PageHeight()) ||
      shown_.format() != QImage::Format_ARGB32_Premultiplied) {
    return false;
  }
  belowEdited.ComposeArea(shown_, model.Layers(), pageArea);
  deferred_ = true;
  behind_ |= pageArea & shown_.rect();
  return true;
}

const QImage& PageImages::Composite(DocumentModel& model) {
  if (stale_) {
    // The same bytes as the shown page's straight copy, without keeping the shown page. The
    // layers' premultiplied copies serve repeated composites, which a page nobody shows does not
    // have: they go, so a writer that reads the page next does not carry them.
    composite_ = ComposeLayers(model.Layers(), model.PageWidth(), model.PageHeight());
    for (IconLayer& layer : model.Layers()) layer.ReleaseCache();
    stale_ = false;
  } else {
    CatchUp();
  }
  return composite_;
}

void PageImages::CatchUp() {
  if (!deferred_) return;
  composite_ = StraightCopy(shown_);
  deferred_ = false;
  behind_ = QRect();
}

QRect PageImages::CatchUpChanged() {
  if (!deferred_) return QRect();
  const QRect part = behind_ & shown_.rect();
  if (composite_.size() != shown_.size() || composite_.format() != QImage::Format_ARGB32 ||
      part == shown_.rect()) {
    composite_ = StraightCopy(shown_);
  } else if (!part.isEmpty()) {
    // The same conversion StraightCopy makes, on the part alone.
    const QImage straight = StraightCopy(shown_.copy(part));
    for (int y = 0; y < part.height(); ++y) {
      const auto* in = reinterpret_cast<const uint32_t*>(straight.constScanLine(y));
      auto* out = reinterpret_cast<uint32_t*>(composite_.scanLine(part.top() + y)) + part.left();
      std::copy(in, in + part.width(), out);
    }
  }
  // The deferral itself lasts until CatchUp: the next step may leave the straight page behind.
  behind_ = QRect();
  return part;
}
