#include "tool_engine.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/commands/adjustment_commands.h"
#include "core/commands/command_support.h"
#include "core/commands/layer_commands.h"
#include "imaging/bitmap_copy.h"
#include "imaging/draw_image.h"
#include "imaging/rounding.h"
#include "tools/selection_commands.h"
#include "tools/stroke_drawing.h"
#include "tools/tool_geometry.h"

namespace {

constexpr int kMoveTip = 3;
constexpr int kDrawingTip = 4;
constexpr int kChooseLayerTip = 15;
// The brush eraser stamps again only this far (canvas pixels) from its last stamp.
constexpr float kStampDistance = 20.0f;

int OpacityPercent(ARGB color) { return RoundHalfEven(AlphaOf(color) / 2.55); }

// "Store as a byte": rounded, and left alone (here: kept in range) when outside 0..255.
int AlphaFromPercent(int percent) { return std::clamp(RoundHalfEven(percent * 2.55), 0, 255); }

}  // namespace

ToolEngine::ToolEngine(IconDocument& doc, DrawingColors& colors) : doc_(doc), colors_(colors) {}

QString ToolEngine::CursorFor(int mode) {
  switch (mode) {
    case MoveTool:
      return QStringLiteral("MOVE");
    case ColorPickTool:
      return QStringLiteral("PICK");
    case PencilEraserTool:
    case BrushEraserTool:
      return QStringLiteral("ERASE");
    default:
      return QStringLiteral("LINE");
  }
}

QString ToolEngine::NoLayerNotice() {
  return QStringLiteral("There is no layer to draw on: add a layer first.");
}

void ToolEngine::Changed() const {
  if (Hooks.StateChanged) Hooks.StateChanged();
}

void ToolEngine::OverlaysMoved() const {
  if (Hooks.OverlaysChanged) Hooks.OverlaysChanged();
}

void ToolEngine::ShowOpacityOfActive() {
  Settings.ColorOpacity.Value = OpacityPercent(colors_.SwatchColors[colors_.ActiveSwatch]);
}

void ToolEngine::ToggleFlyOut(FlyOutBar& bar, int b) {
  // The same button clicked again toggles its bar; another button moves the bar beside it.
  bar.Visible = b == ActiveToolButton && bar.AnchorButton == b ? !bar.Visible : true;
  bar.AnchorButton = b;
}

void ToolEngine::SelectTool(int b) {
  if (b < 1 || b > 12 || b == 3 || b == 10) return;
  auto setSliders = [this](bool lineWidth, bool opacity) {
    Settings.LineWidth.Enabled = lineWidth;
    Settings.ColorOpacity.Enabled = opacity;
  };
  switch (b) {
    case 1:
      ToolMode = MoveTool;
      setSliders(false, false);
      SelectedShape.Visible = false;
      Shape2.Visible = false;
      BrushPanelState = QStringLiteral("close");
      ShowTip(doc_, kMoveTip);
      break;
    case 2:
      ToolMode = 8 + Settings.SelectionType;
      setSliders(false, false);
      BrushPanelState = QStringLiteral("close");
      SelectedShape.Rect = QRectF(SelectedShape.Rect.topLeft(), QSizeF(0, 0));
      SelectedShape.Visible = doc_.LayerCount() > 0 && ToolMode != PolygonSelectionTool;
      SelectedShape.ShapeKind = Settings.SelectionType == 2 ? OverlayShape::Kind::Ellipse
                                                             : OverlayShape::Kind::Rectangle;
      if (!doc_.Edit.Crop().SelectionOK()) doc_.Edit.Crop().CreateCrop();
      ShowTip(doc_, kDrawingTip);
      break;
    case 11:
      ToolMode = ColorPickTool;
      setSliders(false, true);
      SelectedShape.Visible = false;
      BrushPanelState = QStringLiteral("close");
      doc_.Edit.Crop().ClearCrop();
      break;
    case 12:
      setSliders(false, false);
      SelectedShape.Visible = false;
      Settings.ColorOpacity.Value = 0;
      doc_.Edit.Crop().ClearCrop();
      if (Settings.EraserType == QStringLiteral("1")) {
        ToolMode = BrushEraserTool;
        BrushPanelState = QStringLiteral("open");
      } else {
        ToolMode = PencilEraserTool;
        BrushPanelState = QStringLiteral("close");
      }
      ShowTip(doc_, kDrawingTip);
      break;
    default: {
      static constexpr int kModes[] = {0, 0, 0, 0, PencilTool, LineTool, EllipseTool,
                                       FilledEllipseTool, RectangleTool, FilledRectangleTool};
      ToolMode = kModes[b];
      const bool outline = ToolMode == LineTool || ToolMode == EllipseTool ||
                           ToolMode == RectangleTool;
      setSliders(outline, true);
      SelectedShape.Visible = false;
      BrushPanelState = QStringLiteral("close");
      doc_.Edit.Crop().ClearCrop();
      ShowTip(doc_, kDrawingTip);
      break;
    }
  }
  Cursor = CursorFor(ToolMode);
  if (doc_.LayerCount() > 0) doc_.RenderCanvas(true);

  if (b >= 5 && b <= 9) {
    ToggleFlyOut(ToolBarvs3, b);
  } else {
    ToolBarvs3.Visible = false;
  }
  if (b == 12) {
    ToggleFlyOut(ToolBarvs6, b);
  } else {
    ToolBarvs6.Visible = false;
  }
  // The selection-type bar is offered beside its button the same way.
  if (b == 2) {
    ToggleFlyOut(ToolBarvs5, b);
  } else {
    ToolBarvs5.Visible = false;
  }
  if (ToolMode != PencilEraserTool) ShowOpacityOfActive();
  Shape2.ShapeKind =
      ToolMode == BrushEraserTool ? OverlayShape::Kind::Ellipse : OverlayShape::Kind::Rectangle;
  if (ActiveToolButton == 12 || b == 12) {
    if (Hooks.StartBrushSlide) Hooks.StartBrushSlide();
  }
  ActiveToolButton = b;
  Changed();
  OverlaysMoved();
}

void ToolEngine::FillModeClicked(int i) {
  if (i < 1 || i > 4) return;
  ToolBarvs3.ButtonIndex = i;
  ToolBarvs3.Visible = false;
  Settings.Fill = FillMode(i - 1);
  Changed();
}

void ToolEngine::SelectionTypeClicked(int i) {
  if (i < 1 || i > 3) return;
  ToolBarvs5.ButtonIndex = i;
  ToolBarvs5.Visible = false;
  Settings.SelectionType = i;
  ToolMode = 8 + i;
  SelectedShape.ShapeKind = i == 2 ? OverlayShape::Kind::Ellipse : OverlayShape::Kind::Rectangle;
  SelectedShape.Visible = i != 3 && SelectedShape.Visible;
  if (!doc_.Edit.Crop().SelectionOK()) doc_.Edit.Crop().CreateCrop();
  if (doc_.LayerCount() > 0) doc_.RenderCanvas(true);
  Cursor = CursorFor(ToolMode);
  // The chosen type's tip says how to use it (the polygon's says how to close it).
  ShowTip(doc_, kDrawingTip);
  Changed();
  OverlaysMoved();
}

void ToolEngine::EraserTypeClicked(int i) {
  if (i < 1 || i > 2) return;
  if (i == 1) {
    ToolMode = BrushEraserTool;
    BrushPanelState = QStringLiteral("open");
    Shape2.ShapeKind = OverlayShape::Kind::Ellipse;
  } else {
    ToolMode = PencilEraserTool;
    BrushPanelState = QStringLiteral("close");
    Shape2.ShapeKind = OverlayShape::Kind::Rectangle;
  }
  ToolBarvs6.ButtonIndex = i;
  Settings.EraserType = QString::number(i);
  ToolBarvs6.Visible = false;
  Cursor = CursorFor(ToolMode);
  ShowTip(doc_, kDrawingTip);
  if (Hooks.StartBrushSlide) Hooks.StartBrushSlide();
  Changed();
}

void ToolEngine::BeginFastComposite() { doc_.BeginFastEdit(); }

void ToolEngine::PointerDown(int button, int shift, float x, float y) {
  PressPoint = QPointF(x, y);
  shiftHeld_ = shift == 1;
  if (ToolBarvs3.Visible) {
    ToolBarvs3.Visible = false;
    Changed();
  }
  if (button == 1) {
    const bool drawing = IsStrokeTool(ToolMode) || IsEraserTool(ToolMode);
    if (drawing && doc_.LayerCount() == 0) {
      if (Hooks.Notice) Hooks.Notice(NoLayerNotice());
      return;
    }
    // Before the opening zoom shows the page there is no pixel under the pointer.
    if (doc_.LayerCount() == 0 || !(doc_.View.Zoom > 0.0)) return;
    if (drawing && !doc_.Selected()) SelectTopLayerForDrawing();
    if (ToolMode == MoveTool) {
      MovePress(x, y);
    } else if (ToolMode == ColorPickTool) {
      PickColor(x, y);
    } else if (IsEraserTool(ToolMode)) {
      if (doc_.Selected()) {
        doc_.BeginEdit();
        PointerCaptured = true;
        BeginFastComposite();
        Erase(x, y);
      }
    } else if (IsSelectionTool(ToolMode)) {
      SelectionPress(button, shift, x, y);
    } else if (IsStrokeTool(ToolMode)) {
      if (const IconLayer* layer = doc_.Selected()) {
        doc_.Edit.SetAdjustSource(
            CopyToARGBBitmap(layer->Image, layer->ImageWidth, layer->ImageHeight));
        // The stroke starts where the button went down, not at the first move.
        PencilPoints.assign(1, CanvasToLayer(doc_, x, y));
        strokeArea_ = QRect();
        PointerCaptured = true;
        BeginFastComposite();
      }
    }
  } else if (ToolMode == PolygonSelectionTool) {
    ClosePolygon();
  } else if (Hooks.PopupEditMenu) {
    Hooks.PopupEditMenu(x, y);
  }
  if (Hooks.DismissTip) Hooks.DismissTip();
  Changed();
}

// A drawing press with no layer selected draws on the top layer, selected the way a click in the
// layer list selects it, so the panel shows which layer changed.
void ToolEngine::SelectTopLayerForDrawing() {
  if (SelectLayer(doc_, doc_.LayerCount() - 1)) RefreshLayerPanel(doc_);
}

void ToolEngine::MovePress(float x, float y) {
  // With no layer selected there is nothing to float the selection out of: it stays for later.
  if (doc_.Edit.Crop().SelectionOK() && doc_.Selected()) FloatSelection();
  const int before = doc_.Model.SelectedIndex();
  if (const IconLayer* layer = doc_.Selected()) {
    PointerCaptured = true;
    DragOrigin = QPointF(layer->Bounds.X, layer->Bounds.Y);
  }
  HitTest(x, y);
  if (doc_.Model.SelectedIndex() != before) {
    RefreshLayerPanel(doc_);
  } else {
    RefreshSelectedThumbnail(doc_);
  }
  if (PointerCaptured) BeginFastComposite();
  doc_.RenderCanvas(true);
}

void ToolEngine::FloatSelection() {
  const int source = doc_.Model.SelectedIndex();
  // The piece is at most the page; a float that could pass the document limit is refused.
  if (!doc_.HasRoomForPixels(qint64(doc_.Model.PageWidth()) * doc_.Model.PageHeight())) return;
  // The new layer's snapshot is the float's one history step.
  if (!doc_.InsertBlankLayer(0, 0)) return;
  IconLayer& from = doc_.Model.Layers()[source];
  const CropSelection::CropResult cut = doc_.Edit.Crop().CropImage(
      from.Image, QPoint(RoundHalfEven(from.Bounds.X), RoundHalfEven(from.Bounds.Y)),
      QSize(doc_.Model.PageWidth(), doc_.Model.PageHeight()), true, true);
  from.SetImage(cut.Source);
  from.HitRegion = HitRegionAt(from.Image, from.Bounds.X, from.Bounds.Y);
  IconLayer& floated = doc_.Model.Layers()[doc_.Model.SelectedIndex()];
  QImage piece = cut.Piece;
  if (piece.isNull()) {
    piece = QImage(1, 1, QImage::Format_ARGB32);
    piece.fill(0);
  }
  floated.SetImage(piece);
  floated.Bounds = LayerBounds{float(cut.PiecePosition.x()), float(cut.PiecePosition.y()),
                               float(floated.ImageWidth), float(floated.ImageHeight)};
  floated.BaseBounds = floated.Bounds;
  // The new layer started with the source's region; only the piece's own pixels pick it.
  floated.HitRegion = HitRegionAt(floated.Image, floated.Bounds.X, floated.Bounds.Y);
  floated.Opacity = doc_.Model.Layers()[source].Opacity;
  RefreshLayerPanel(doc_);
  doc_.Edit.Crop().ClearCrop();
}

void ToolEngine::HitTest(float x, float y) {
  const QPoint page = CanvasToPage(doc_, x, y);
  for (int i = doc_.LayerCount() - 1; i >= 0; --i) {
    const IconLayer& layer = doc_.Model.Layers()[i];
    if (!layer.Visible) continue;
    if (layer.HitRegion.contains(page)) {
      doc_.Model.Select(i);
      DragOrigin = QPointF(layer.Bounds.X, layer.Bounds.Y);
      PointerCaptured = true;
      doc_.ShowSelectedLayerInPanel();
      return;
    }
    doc_.Model.Select(-1);
    PointerCaptured = false;
  }
  doc_.ShowSelectedLayerInPanel();
}

void ToolEngine::PointerMove(int button, int shift, float x, float y) {
  if (QPointF(x, y) == LastPointer && ToolMode != PolygonSelectionTool) return;
  LastPointer = QPointF(x, y);
  if (PointerCaptured) {
    IconLayer* layer = doc_.Selected();
    if (ToolMode == MoveTool) {
      const float zoom = float(doc_.View.Zoom);
      // The opening animation starts from zoom 0: nothing can be dragged before the page shows.
      if (layer && zoom > 0.0f) {
        const LayerBounds& b = layer->Bounds;
        const QRect before = RoundedRect(b.X, b.Y, b.Width, b.Height);
        layer->Bounds.X = float(RoundHalfEven(float(DragOrigin.x()) +
                                              (x - float(PressPoint.x())) / zoom));
        layer->Bounds.Y = float(RoundHalfEven(float(DragOrigin.y()) +
                                              (y - float(PressPoint.y())) / zoom));
        // Only where the layer was and is now can the page have changed.
        doc_.RebuildCompositeArea(before | RoundedRect(b.X, b.Y, b.Width, b.Height));
      }
    } else if (IsStrokeTool(ToolMode)) {
      if (layer && !doc_.Edit.AdjustSource().isNull()) PreviewStroke(*layer, x, y);
    } else if (ToolMode == PencilEraserTool) {
      Erase(x, y);
    } else if (IsSelectionTool(ToolMode)) {
      SelectionMove(button, shift, x, y);
      if (ToolMode == PolygonSelectionTool) return;
    } else if (ToolMode == BrushEraserTool) {
      if (PointDistance(PressPoint, QPointF(x, y)) > kStampDistance) {
        Erase(x, y);
        PressPoint = QPointF(x, y);
      }
    }
  } else if (ToolMode == PolygonSelectionTool && !PolygonPoints.empty()) {
    const QPointF o = PageOrigin(doc_);
    const float zoom = float(doc_.View.Zoom);
    const QPointF& last = PolygonPoints.back();
    Line2 = OverlayLine{QPointF(o.x() + last.x() * zoom, o.y() + last.y() * zoom), QPointF(x, y),
                        true};
  }
  if (ToolMode != MoveTool) PlaceMarker(x, y);
  OverlaysMoved();
}

void ToolEngine::RefreshBrush() {
  if (!Hooks.ReadBrush) return;
  const auto [size, opacity] = Hooks.ReadBrush();
  Settings.BrushSize = std::clamp(size, 1, 100);
  Settings.BrushOpacity = std::clamp(opacity, 1, 100);
}

void ToolEngine::PlaceMarker(float x, float y) {
  RefreshBrush();
  const QPoint page = CanvasToPage(doc_, x, y);
  const QPointF o = PageOrigin(doc_);
  const float zoom = float(doc_.View.Zoom);
  const float cx = float(o.x()) + page.x() * zoom;
  const float cy = float(o.y()) + page.y() * zoom;
  if (ToolMode == BrushEraserTool) {
    const float d = Settings.BrushSize * zoom;
    const int k = RoundHalfEven(d) / 2;
    Shape2.Rect = QRectF(cx - k, cy - k, d, d);
  } else {
    Shape2.Rect = QRectF(cx, cy, zoom, zoom);
  }
  Shape2.Visible = true;
}

void ToolEngine::PointerUp(int button, int shift, float x, float y) {
  (void)button;
  (void)shift;
  bool hideTip = true;
  if (PointerCaptured) {
    if (ToolMode == MoveTool) {
      if (QPointF(x, y) == PressPoint) {
        hideTip = false;
      } else {
        MoveRelease(x, y);
      }
    } else if (IsStrokeTool(ToolMode)) {
      StrokeRelease(x, y);
      hideTip = false;
    } else if (IsEraserTool(ToolMode)) {
      // Erased pixels no longer pick the layer.
      if (IconLayer* layer = doc_.Selected()) {
        layer->HitRegion = HitRegionAt(layer->Image, layer->Bounds.X, layer->Bounds.Y);
      }
      RefreshSelectedThumbnail(doc_);
    } else if (ToolMode == RectangleSelectionTool || ToolMode == EllipseSelectionTool) {
      SelectionRelease(x, y);
    }
  }
  // The gesture's last composite may still start from the cached layers below; the straight page
  // is then made once, after it.
  if (!hideTip) doc_.RebuildComposite(true);
  doc_.FinishFastEdit();
  if (!hideTip && doc_.Selected()) {
    PointerCaptured = false;
    Changed();
    return;
  }
  if (Hooks.HideTip) Hooks.HideTip();
  PointerCaptured = false;
  Changed();
}

void ToolEngine::MoveRelease(float, float) {
  IconLayer* layer = doc_.Selected();
  if (!layer) return;
  doc_.DiscardRedo();
  // The undo step must hold the layer where the drag started.
  const LayerBounds dragged = layer->Bounds;
  layer->Bounds.X = float(DragOrigin.x());
  layer->Bounds.Y = float(DragOrigin.y());
  doc_.PushUndoSnapshot();
  layer = doc_.Selected();
  layer->Bounds = dragged;
  layer->HitRegion = HitRegionAt(layer->Image, layer->Bounds.X, layer->Bounds.Y);
  doc_.RebuildComposite(true);
}

void ToolEngine::PreviewStroke(IconLayer& layer, float x, float y) {
  const QImage& source = doc_.Edit.AdjustSource();
  if (layer.Image.format() != QImage::Format_ARGB32 || layer.Image.size() != source.size() ||
      source.format() != QImage::Format_ARGB32) {
    QImage image = CopyToARGBBitmap(source, source.width(), source.height());
    DrawStroke(image, x, y, false);
    layer.SetImage(std::move(image));
    strokeArea_ = layer.Image.rect();
    doc_.RebuildComposite(true);
    return;
  }
  // The premultiplied copy must be current before the image changes for a partial refresh.
  layer.Premultiplied();
  const qint64 keyBefore = layer.Image.cacheKey();
  // Each preview starts from the pristine image; only what the last one painted needs restoring.
  const QRect restore = strokeArea_ & source.rect();
  for (int row = restore.top(); row <= restore.bottom(); ++row) {
    std::memcpy(layer.Image.scanLine(row) + qsizetype(restore.left()) * 4,
                source.constScanLine(row) + qsizetype(restore.left()) * 4,
                qsizetype(restore.width()) * 4);
  }
  DrawStroke(layer.Image, x, y, false);
  const QRect painted = StrokeExtent(StrokeOf(x, y, false), PencilPoints) & source.rect();
  const QRect changed = restore | painted;
  strokeArea_ = painted;
  layer.RefreshPremultiplied(changed, keyBefore);
  const LayerBounds& b = layer.Bounds;
  const QRect target = RoundedRect(b.X, b.Y, b.Width, b.Height);
  // A layer drawn scaled maps its pixels onto the page less simply: recomposite all of it.
  const QRect pageArea = target.size() == layer.Image.size()
                             ? changed.translated(target.topLeft())
                             : target;
  doc_.RebuildCompositeArea(pageArea);
}

void ToolEngine::DrawStroke(QImage& image, float x, float y, bool final) {
  DrawToolStroke(image, StrokeOf(x, y, final), PencilPoints);
}

StrokeParams ToolEngine::StrokeOf(float x, float y, bool final) const {
  StrokeParams stroke;
  stroke.Mode = ::ToolMode(ToolMode);
  stroke.Fill = Settings.Fill;
  stroke.From = CanvasToLayer(doc_, float(PressPoint.x()), float(PressPoint.y()));
  stroke.To = CanvasToLayer(doc_, x, y);
  stroke.Shift = shiftHeld_;
  stroke.Start = colors_.SwatchColors[0];
  stroke.End = colors_.SwatchColors[1];
  stroke.Active = colors_.SwatchColors[colors_.ActiveSwatch];
  stroke.LineWidth = Settings.LineWidth.Value;
  // Previews are never smoothed; the final stroke is, except for the pencil.
  stroke.Antialias = final && ToolMode != PencilTool;
  stroke.Final = final;
  return stroke;
}

void ToolEngine::StrokeRelease(float x, float y) {
  IconLayer* layer = doc_.Selected();
  if (!layer || doc_.Edit.AdjustSource().isNull()) return;
  const QImage source = doc_.Edit.AdjustSource();
  layer->SetImage(CopyToARGBBitmap(source, source.width(), source.height()));
  doc_.DiscardRedo();
  doc_.PushUndoSnapshot();
  layer = doc_.Selected();
  QImage image = CopyToARGBBitmap(source, source.width(), source.height());
  DrawStroke(image, x, y, true);
  layer->SetImage(std::move(image));
  layer->HitRegion = HitRegionAt(layer->Image, layer->Bounds.X, layer->Bounds.Y);
  PencilPoints.clear();
  RefreshSelectedThumbnail(doc_);
  doc_.Edit.ReleaseAdjustSource();
}

void ToolEngine::Erase(float x, float y) {
  const IconLayer* layer = doc_.Selected();
  if (!layer) return;
  RefreshBrush();
  const QPointF at = CanvasToLayer(doc_, x, y);
  const auto mode = ToolMode == BrushEraserTool ? ClsFilters::AdjustmentMode::EraseBrush
                                                : ClsFilters::AdjustmentMode::ErasePixel;
  ApplyAdjustment(doc_, mode, layer->Image, float(at.x()), float(at.y()),
                  BrushSettings{Settings.BrushSize, Settings.BrushOpacity});
}

void ToolEngine::SelectionPress(int button, int shift, float x, float y) {
  ToolBarvs5.Visible = false;
  SelectedShape.Visible = ToolMode != PolygonSelectionTool;
  float px = x, py = y;
  ClampToPage(doc_, px, py);
  PressPoint = QPointF(px, py);
  PointerCaptured = true;
  if (ToolMode == PolygonSelectionTool) {
    if (shift != 1 && doc_.Edit.Crop().SelectionOK()) doc_.Edit.Crop().CreateCrop();
    // The press itself adds a vertex, through the move handler.
    PointerMove(button, shift, x, y);
  } else if (shift != 1) {
    doc_.Edit.Crop().CreateCrop();
  }
}

void ToolEngine::SelectionMove(int, int, float& x, float& y) {
  ClampToPage(doc_, x, y);
  const QPoint a = CanvasToPage(doc_, float(PressPoint.x()), float(PressPoint.y()));
  const QPoint b = CanvasToPage(doc_, x, y) + QPoint(1, 1);
  const QRectF box = NormalizeCorners(b.x(), b.y(), a.x(), a.y());
  const QPointF o = PageOrigin(doc_);
  const float zoom = float(doc_.View.Zoom);
  if (ToolMode == PolygonSelectionTool) {
    PolygonPoints.push_back(PolygonPoints.empty() ? QPointF(a) : box.topLeft());
    Line2.Visible = false;
    OverlaysMoved();
    return;
  }
  SelectedShape.Rect = QRectF(o.x() + box.left() * zoom, o.y() + box.top() * zoom,
                              box.width() * zoom, box.height() * zoom);
}

void ToolEngine::SelectionRelease(float x, float y) {
  const bool moved = PressPoint != LastPointer;
  if (moved && SelectedShape.Rect.width() > 0 && SelectedShape.Rect.height() > 0) {
    ClampToPage(doc_, x, y);
    const QPoint a = CanvasToPage(doc_, float(PressPoint.x()), float(PressPoint.y()));
    QPoint b = CanvasToPage(doc_, x, y) + QPoint(1, 1);
    b.setX(std::min(b.x(), doc_.Model.PageWidth()));
    b.setY(std::min(b.y(), doc_.Model.PageHeight()));
    doc_.Edit.Crop().SetCropDatas(b.x(), b.y(), a.x(), a.y(), Settings.SelectionType - 1);
    SelectedShape.Rect.setSize(QSizeF(0, 0));
  } else if (!moved) {
    // A click without a drag removes the selection.
    doc_.Edit.Crop().ClearCrop();
  }
  SelectedShape.Visible = false;
  doc_.RenderCanvas(true);
  OverlaysMoved();
}

void ToolEngine::ClosePolygon() {
  Line2.Visible = false;
  if (!PolygonPoints.empty()) {
    PolygonPoints.push_back(PolygonPoints.front());
    doc_.Edit.Crop().AddCropPolygon(PolygonPoints);
    doc_.RenderCanvas(true);
  }
  PolygonPoints.clear();
  OverlaysMoved();
}

void ToolEngine::PointerDoubleClick(int button, int shift, float x, float y) {
  if (button == 1 && ToolMode == PolygonSelectionTool && !PolygonPoints.empty()) {
    ClosePolygon();
    Changed();
    return;
  }
  PointerDown(button, shift, x, y);
}

void ToolEngine::KeyDown(int keyCode, int) {
  if (keyCode == KeyEnter) {
    if (ToolMode == PolygonSelectionTool && !PolygonPoints.empty()) ClosePolygon();
    return;
  }
  if (!doc_.Selected()) ShowTip(doc_, kChooseLayerTip);
  if (doc_.LayerCount() == 0 || !doc_.Selected()) return;
  int dx = 0, dy = 0;
  switch (keyCode) {
    case KeyLeft: dx = -1; break;
    case KeyUp: dy = -1; break;
    case KeyRight: dx = 1; break;
    case KeyDownArrow: dy = 1; break;
    case KeyDelete:
      EditDelete(doc_);
      Changed();
      return;
    default:
      return;
  }
  doc_.BeginEdit();
  IconLayer* layer = doc_.Selected();
  layer->Bounds.X += dx;
  layer->Bounds.Y += dy;
  // Rebuilt rather than shifted, so the region always lies under the pixels as drawn.
  layer->HitRegion = HitRegionAt(layer->Image, layer->Bounds.X, layer->Bounds.Y);
  doc_.RebuildComposite(true);
  Changed();
}

void ToolEngine::PickColor(float x, float y) {
  const CanvasView& v = doc_.View;
  const int shownW = RoundHalfEven(doc_.Model.PageWidth() * v.Zoom);
  const int shownH = RoundHalfEven(doc_.Model.PageHeight() * v.Zoom);
  const QPoint origin = v.PageOrigin(shownW, shownH);
  const int cx = RoundHalfEven(x), cy = RoundHalfEven(y);
  ARGB picked = 0;
  const QImage& page = doc_.PageComposite();
  const bool onCanvas = cx >= 0 && cy >= 0 && cx < v.SceneWidth && cy < v.SceneHeight;
  if (onCanvas && !page.isNull() && shownW > 0 && shownH > 0 && cx >= origin.x() &&
      cy >= origin.y() && cx < origin.x() + shownW && cy < origin.y() + shownH) {
    // The nearest-neighbour sample the canvas shows at that pixel's centre.
    const int px = std::clamp(int((cx - origin.x() + 0.5) * page.width() / shownW), 0,
                              page.width() - 1);
    const int py = std::clamp(int((cy - origin.y() + 0.5) * page.height() / shownH), 0,
                              page.height() - 1);
    picked = page.pixel(px, py);
    if (AlphaOf(picked) == 0) picked = 0;
  }
  colors_.SwatchColors[colors_.ActiveSwatch] = picked;
  Settings.ColorOpacity.Value = OpacityPercent(picked);
  Changed();
}

void ToolEngine::SwatchClicked(int i) {
  i &= 1;
  Settings.ColorOpacity.Value = OpacityPercent(colors_.SwatchColors[i]);
  colors_.ActiveSwatch = i;
  Changed();
}

void ToolEngine::SwatchColorChosen(int i, std::optional<QRgb> chosen) {
  i &= 1;
  if (chosen) {
    colors_.SwatchColors[i] = MakeARGB(AlphaFromPercent(Settings.ColorOpacity.Value),
                                       qRed(*chosen), qGreen(*chosen), qBlue(*chosen));
  }
  colors_.ActiveSwatch = i;
  Changed();
}

void ToolEngine::ColorOpacityChanged(int value) {
  Settings.ColorOpacity.Value = std::clamp(value, 0, 100);
  ARGB& active = colors_.SwatchColors[colors_.ActiveSwatch];
  active = SetAlpha(active, AlphaFromPercent(Settings.ColorOpacity.Value));
  Changed();
}

void ToolEngine::ExchangeColor() {
  std::swap(colors_.SwatchColors[0], colors_.SwatchColors[1]);
  Changed();
}

void ToolEngine::PageBackgroundChosen(std::optional<QRgb> chosen) {
  if (!chosen) return;
  doc_.Model.SetBackground(MakeARGB(255, qRed(*chosen), qGreen(*chosen), qBlue(*chosen)));
  doc_.RebuildComposite(true);
  Changed();
}

void ToolEngine::TransparentBackground() {
  doc_.Model.SetBackground(0);
  doc_.RebuildComposite(true);
  Changed();
}

void ToolEngine::SetBrushSize(int value) {
  Settings.BrushSize = std::clamp(value, 1, 100);
  Changed();
}

void ToolEngine::SetBrushOpacity(int value) {
  Settings.BrushOpacity = std::clamp(value, 1, 100);
  Changed();
}
