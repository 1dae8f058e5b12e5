#include "page_images.h"

void PageImages::Rebuild(const DocumentModel& model, const CompositeCache& belowEdited) {
  const auto& layers = model.Layers();
  const int w = model.PageWidth();
  const int h = model.PageHeight();
  stale_ = false;
  if (belowEdited.Active()) {
    // Unpremultiplying every step of a drag would cost more than the rest of it together.
    shown_ = belowEdited.ComposePremultiplied(layers, w, h);
    deferred_ = true;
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
}
