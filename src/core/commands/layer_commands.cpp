/*
 * Layer-level commands that edit the document's layer vector in place through the selected index,
 * each guarded by a check that leaves the document unchanged when it refuses. Every editing
 * command calls BeginEdit before its first change, then rebuilds the composite and refreshes the
 * layer list or thumbnail. CombineIcon builds on DeleteIcon, and the local helpers supply bounds
 * arithmetic, merging and step-by-step reordering.
 */
#include "layer_commands.h"

#include <QPainter>

#include <algorithm>
#include <utility>

#include "core/commands/command_support.h"
#include "core/document_limits.h"
#include "imaging/draw_image.h"
#include "imaging/rotate_flip.h"
#include "imaging/rounding.h"

namespace {

// Written as a negated test so NaN sizes also count as empty.
bool IsEmpty(const LayerBounds& b) { return !(b.Width > 0 && b.Height > 0); }

// The bounding rectangle of two layer rectangles, as the bounds of a region made from them: an
// empty rectangle adds nothing.
LayerBounds UnionBounds(const LayerBounds& a, const LayerBounds& b) {
  // Either side empty returns the other unchanged, so merging with an empty layer keeps the
  // non-empty one's exact bounds.
  if (IsEmpty(a)) return IsEmpty(b) ? LayerBounds{} : b;
  if (IsEmpty(b)) return a;
  const float left = std::min(a.X, b.X);
  const float top = std::min(a.Y, b.Y);
  const float right = std::max(a.X + a.Width, b.X + b.Width);
  const float bottom = std::max(a.Y + a.Height, b.Y + b.Height);
  return LayerBounds{left, top, right - left, bottom - top};
}

void DrawInto(QPainter& surface, const IconLayer& layer, const LayerBounds& origin) {
  const LayerBounds& b = layer.Bounds;
  // The layer is drawn relative to the merged image's top left: a layer at page (12, 4) in a union
  // starting at (10, 0) lands at (2, 4).
  DrawImageWithOpacity(surface, layer.Image, layer.Opacity, b.X - origin.X, b.Y - origin.Y, b.Width,
                       b.Height, 0, 0, b.Width, b.Height);
}

QImage MergedImage(const IconLayer& lower, const IconLayer& upper, const LayerBounds& u) {
  const int w = RoundHalfEven(u.Width);
  const int h = RoundHalfEven(u.Height);
  // Under a pixel after rounding yields a null image rather than a zero-size QImage.
  if (w < 1 || h < 1) return QImage();
  QImage merged(w, h, QImage::Format_ARGB32);
  merged.fill(0);
  QPainter surface(&merged);
  surface.setCompositionMode(QPainter::CompositionMode_SourceOver);
  surface.setRenderHint(QPainter::SmoothPixmapTransform, false);
  // Lower first, so the upper layer's pixels cover it where they overlap.
  DrawInto(surface, lower, u);
  DrawInto(surface, upper, u);
  surface.end();
  return merged;
}

void ShowMergedLayer(IconDocument& doc) {
  // Resets the panel to neutral values, because the merged layer's opacity is baked in and its
  // scale offset is zero.
  doc.Panel.Opacity = 100;
  doc.Panel.Scale = 50;
  doc.Panel.ScaleText = QStringLiteral("0");
  doc.ShowLayerAdjustments(doc.Model.SelectedIndex());
}

void MoveSelected(IconDocument& doc, int to) {
  std::vector<IconLayer>& layers = doc.Model.Layers();
  int s = doc.Model.SelectedIndex();
  // Adjacent swaps shift every layer in between by one place, keeping their relative order, and
  // the selection follows the moved layer.
  while (s < to) {
    std::swap(layers[s], layers[s + 1]);
    ++s;
  }
  while (s > to) {
    std::swap(layers[s], layers[s - 1]);
    --s;
  }
  doc.Model.Select(s);
}

}  // namespace

bool DeleteIcon(IconDocument& doc, bool refresh) {
  if (!doc.Selected()) return false;
  {
    // Scoped so the wait cursor ends before the optional refresh below.
    BusyScope busy(doc);
    doc.BeginEdit();
    const int removed = doc.Model.SelectedIndex();
    std::vector<IconLayer>& layers = doc.Model.Layers();
    if (layers.size() < 2) {
      layers.clear();
    } else {
      layers.erase(layers.begin() + removed);
    }
    // The layer below takes the selection; the bottom layer's successor is the new bottom.
    doc.Model.Select(layers.empty() ? -1 : std::max(removed - 1, 0));
    // The panel would otherwise keep showing the removed layer's values.
    doc.ShowSelectedLayerInPanel();
  }
  if (refresh) {
    doc.RebuildComposite(true);
    RefreshLayerPanel(doc);
  }
  return true;
}

bool CombineIcon(IconDocument& doc) {
  // Index 0 has no layer below to merge into.
  if (doc.Model.SelectedIndex() < 1 || !doc.Selected()) return false;
  {
    // The merged image covers both layers' bounds, which may hold more pixels than the two.
    const IconLayer& upper = doc.Model.Layers()[doc.Model.SelectedIndex()];
    const IconLayer& lower = doc.Model.Layers()[doc.Model.SelectedIndex() - 1];
    const LayerBounds u = UnionBounds(upper.Bounds, lower.Bounds);
    const qint64 merged = qint64(std::max(RoundHalfEven(u.Width), 0)) *
                          std::max(RoundHalfEven(u.Height), 0);
    // The refusal happens before BeginEdit, so a full document records no history step. Example:
    // two 10x10 layers at x 0 and x 20 give a 30x10 union, 300 pixels against 200, so 100 more
    // must fit.
    if (!doc.HasRoomForPixels(merged - document_limits::LayerPixels({upper, lower}))) {
      return false;
    }
  }
  BusyScope busy(doc);
  doc.BeginEdit();
  const IconLayer& upper = doc.Model.Layers()[doc.Model.SelectedIndex()];
  const IconLayer& lower = doc.Model.Layers()[doc.Model.SelectedIndex() - 1];
  const LayerBounds u = UnionBounds(upper.Bounds, lower.Bounds);
  // The merged image and the upper hit region are copied out before DeleteIcon, because erasing
  // from the vector invalidates the upper and lower references.
  QImage merged = MergedImage(lower, upper, u);
  const QRegion keptRegion = upper.HitRegion;

  DeleteIcon(doc, false);
  // After the delete the selection is removed - 1, which is the lower layer, so it receives the
  // merge.
  IconLayer& layer = doc.Model.Layers()[doc.Model.SelectedIndex()];
  layer.Bounds = u;
  layer.BaseBounds = u;
  layer.SetImage(std::move(merged));
  layer.Opacity = 1.0f;
  layer.ScaleOffset = 0;
  layer.Visible = true;
  layer.HitRegion = layer.HitRegion.united(keptRegion);
  doc.ResetLayerAdjustments(doc.Model.SelectedIndex());

  ShowMergedLayer(doc);
  doc.RebuildComposite(true);
  RefreshLayerPanel(doc);
  return true;
}

bool ChangeLayerOrder(IconDocument& doc, LayerOrder mode) {
  // BeginEdit comes after this check, so a single layer or no selection records nothing.
  if (!doc.Selected() || doc.LayerCount() == 1) return false;
  doc.BeginEdit();
  const int top = doc.LayerCount() - 1;
  const int s = doc.Model.SelectedIndex();
  switch (mode) {
    case LayerOrder::ToFront:
      MoveSelected(doc, top);
      break;
    case LayerOrder::ToBack:
      MoveSelected(doc, 0);
      break;
    case LayerOrder::BackOne:
      MoveSelected(doc, std::max(s - 1, 0));
      break;
    case LayerOrder::ForwardOne:
      MoveSelected(doc, std::min(s + 1, top));
      break;
  }
  doc.RebuildComposite(true);
  RefreshLayerPanel(doc);
  return true;
}

int RotateFlipTypeOf(FlipRotate mode) {
  switch (mode) {
    case FlipRotate::FlipHorizontal:
      return RotateNoneFlipX;
    case FlipRotate::FlipVertical:
      return RotateNoneFlipY;
    case FlipRotate::Rotate90CWW:
      return Rotate90FlipX;
    case FlipRotate::Rotate90CW:
      return Rotate90FlipNone;
  }
  // Reached only for a value outside the enum.
  return RotateNoneFlipX;
}

bool FlipRotateLayer(IconDocument& doc, FlipRotate mode, bool noRefresh) {
  if (!doc.Selected()) return false;
  doc.BeginEdit();
  IconLayer& layer = *doc.Selected();
  const QSize before = layer.Image.size();
  layer.SetImage(RotateFlip(layer.Image, RotateFlipTypeOf(mode)));
  // Only a quarter turn of a non-square image changes its size; the top left of the bounds stays
  // put.
  if (layer.Image.size() != before) std::swap(layer.Bounds.Width, layer.Bounds.Height);
  layer.HitRegion = HitRegionAt(layer.Image, layer.Bounds.X, layer.Bounds.Y);
  if (!noRefresh) {
    doc.RebuildComposite(true);
    RefreshSelectedThumbnail(doc);
  }
  return true;
}

bool SelectLayer(IconDocument& doc, int index) {
  if (index < 0 || index >= doc.LayerCount()) return false;
  // The adjustment sliders are reset only when the selection actually changes; reselecting the
  // same row keeps them. No history step is recorded.
  if (doc.Model.SelectedIndex() != index) doc.SetAdjustmentSliders(0, 50, 40, 50);
  doc.Model.Select(index);
  doc.ShowSelectedLayerInPanel();
  doc.RebuildComposite(true);
  return true;
}

bool LayerBarNewLayer(IconDocument& doc) {
  // Needs a ready document but no selection; a refusal from InsertBlankLayer leaves the composite
  // untouched.
  if (!doc.DocumentReady) return false;
  if (!doc.InsertBlankLayer(doc.Model.PageWidth(), doc.Model.PageHeight())) return false;
  doc.RebuildComposite(true);
  RefreshLayerPanel(doc);
  return true;
}

bool LayerBarRemoveLayer(IconDocument& doc) {
  if (!DeleteIcon(doc, true)) return false;
  return true;
}

bool LayerBarToggleVisible(IconDocument& doc) {
  IconLayer* layer = doc.Selected();
  if (!layer) return false;
  // Toggles without BeginEdit, so Undo does not restore the previous visibility.
  layer->Visible = !layer->Visible;
  doc.RebuildComposite(true);
  RefreshLayerPanel(doc);
  return true;
}
