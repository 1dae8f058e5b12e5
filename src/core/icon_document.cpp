/*
 * Runs the document's commands over the model, view, history and panel values. An edit goes
 * BeginEdit, change, RebuildComposite: PushUndoSnapshot stores the present state, then gives the
 * edited page a fresh revision. Undo and Redo trade states with History, and LoadState rebuilds
 * the pages from a snapshot. Every repaint goes through RenderCanvas, which does nothing until
 * DocumentReady is set and settles the scroll bars and zoom buttons before the CanvasChanged hook.
 */
#include "icon_document.h"

#include <QFileInfo>

#include <algorithm>

#include "core/document_limits.h"
#include "imaging/rounding.h"

// An empty name gives the unnamed-project caption, which already ends in an asterisk; otherwise
// the file name without its folder is appended.
QString IconDocument::CaptionFor(const QString& fileName) {
  if (fileName.isEmpty()) return QStringLiteral("Vorkel Glyphsmithy - Project *");
  return QStringLiteral("Vorkel Glyphsmithy - ") + QFileInfo(fileName).fileName();
}

QString IconDocument::ShownCaption() const {
  if (!DocumentReady) return QStringLiteral("Vorkel Glyphsmithy 7");
  const QString caption = CaptionFor(FileName);
  if (!Modified || FileName.isEmpty()) return caption;
  return caption + QStringLiteral(" *");
}

// Sizes are cleared first, so Model.Layers() below refers to the main page. The history is cleared
// before a blank layer can record its step.
void IconDocument::InitDocument(int width, int height, bool withBlankLayer) {
  Model.ClearSizes();
  Model.MainPage().Originals.clear();
  Model.TouchMain();
  mainComposite_ = QImage();
  mainView_.Valid = false;
  Model.Layers().clear();
  Edit.Crop().ClearCrop();
  FinishFastEdit();
  ClearHistory();
  View.StartOpeningAnimation();
  View.Animating = false;  // started at the end, once the page exists
  FileName.clear();
  // The model clamps the sides only below, at 1; the upper bound is left to the caller.
  Model.SetPageWidth(width);
  Model.SetPageHeight(height);
  Model.Select(-1);
  // While set, the document's SetPageWidth and SetPageHeight return at once, so size box events
  // during this reset change nothing.
  SuppressPageSizeEvents = true;
  DocumentReady = true;

  Panel.Scale = 50;
  Panel.Opacity = 0;
  View.Hs1 = ScrollBarModel{10, 5, View.Hs1.LargeChange, false};
  View.Vs1 = ScrollBarModel{10, 5, View.Vs1.LargeChange, false};
  SetAdjustmentSliders(0, 50, 40, 50);
  View.ZoomInEnabled = true;
  View.ZoomOutEnabled = true;
  View.OriginalSizePressed = true;
  SuppressPageSizeEvents = false;

  // With recordStep left true, the blank layer's BeginEdit pushes the first snapshot into the
  // cleared history and sets Modified.
  if (withBlankLayer) InsertBlankLayer(Model.PageWidth(), Model.PageHeight());
  RebuildComposite(false);
  Notify(Hooks.LayerPanelChanged);
  if (Hooks.ShowTips) Hooks.ShowTips(1, false);

  View.StartOpeningAnimation();
}

// Counts every page's layers, hand-drawn sizes included. Example: 255,000,000 pixels held plus a
// 1024 x 1024 layer (1,048,576) gives 256,048,576, past the limit, so Refused hears the message
// and false is returned.
bool IconDocument::HasRoomForPixels(qint64 extraPixels) {
  if (Model.TotalLayerPixels() + extraPixels <=
      document_limits::kMaxDocumentPixels) {
    return true;
  }
  if (Hooks.Refused) Hooks.Refused(document_limits::kTooLargeMessage);
  return false;
}

// Both checks come before BeginEdit, so a refusal records no step; negative sides count as 0
// pixels.
bool IconDocument::InsertBlankLayer(int width, int height, bool recordStep) {
  if (LayerCount() >= kMaxLayers) return false;
  if (!HasRoomForPixels(qint64(std::max(width, 0)) * std::max(height, 0))) return false;
  if (Hooks.BusyCursor) Hooks.BusyCursor(true);
  if (recordStep) BeginEdit();

  const int selected = Model.SelectedIndex();
  // Example: with layer 2 selected the new layer goes to index 3; with nothing selected in a
  // four-layer stack it goes to index 4, the top.
  const int slot = selected >= 0 ? selected + 1 : LayerCount();
  IconLayer layer;
  layer.Opacity = 1.0f;
  layer.Bounds = LayerBounds{0, 0, float(width), float(height)};
  layer.BaseBounds = layer.Bounds;
  QImage image(Model.PageWidth(), Model.PageHeight(), QImage::Format_ARGB32);
  image.fill(0);
  layer.Image = image;
  // The stored size follows the caller's width and height; callers that pass another size than
  // the page replace the image with their own before anything draws the layer.
  layer.ImageWidth = width;
  layer.ImageHeight = height;
  // Selected() still names the layer below the insertion point, so the new layer takes over its
  // hit region.
  if (const IconLayer* previous = Selected()) layer.HitRegion = previous->HitRegion;
  Model.Layers().insert(Model.Layers().begin() + slot, std::move(layer));
  Model.Select(slot);
  ResetLayerAdjustments(slot);
  ShowSelectedLayerInPanel();
  if (Hooks.BusyCursor) Hooks.BusyCursor(false);
  return true;
}

void IconDocument::ResetLayerAdjustments(int index) {
  if (index < 0 || index >= LayerCount()) return;
  IconLayer& layer = Model.Layers()[index];
  layer.Hue = 0;
  layer.Contrast = 50;
  layer.Brightness = 50;
  layer.Saturation = 40;
}

void IconDocument::ShowLayerAdjustments(int index) {
  if (index < 0 || index >= LayerCount()) return;
  const IconLayer& layer = Model.Layers()[index];
  SetAdjustmentSliders(layer.Hue, layer.Brightness, layer.Saturation, layer.Contrast);
}

// Only the hue's text shows its value; the brightness, saturation and contrast texts are set to 0
// whatever their positions.
void IconDocument::SetAdjustmentSliders(int hue, int brightness, int saturation, int contrast) {
  Panel.Hue = hue;
  Panel.Brightness = brightness;
  Panel.Saturation = saturation;
  Panel.Contrast = contrast;
  Panel.HueText = QString::number(hue);
  Panel.BrightnessText = QStringLiteral("0");
  Panel.SaturationText = QStringLiteral("0");
  Panel.ContrastText = QStringLiteral("0");
}

// Nothing changes without a selected layer. Example: opacity 0.25 shows as 25, and a ScaleOffset
// of 0 puts the scale slider at 50 with the text 0.
void IconDocument::ShowSelectedLayerInPanel() {
  const IconLayer* layer = Selected();
  if (!layer) return;
  Panel.Opacity = RoundHalfEven(layer->Opacity * 100.0);
  Panel.Scale = layer->ScaleOffset + 50;
  Panel.ScaleText = QString::number(layer->ScaleOffset);
  ShowLayerAdjustments(Model.SelectedIndex());
}

void IconDocument::RebuildComposite(bool refresh) {
  Pages.Rebuild(Model, Edit.BelowEdited());
  RenderCanvas(refresh);
}

void IconDocument::BeginFastEdit() {
  if (Selected()) {
    Edit.BelowEdited().Begin(Model.Layers(), Model.SelectedIndex(), Model.PageWidth(),
                             Model.PageHeight());
  }
}

// When PageImages cannot rebuild just the area, the whole page is rebuilt and repainted. Otherwise
// only the matching canvas rectangle is repainted, or the whole canvas when no CanvasAreaChanged
// hook is set.
void IconDocument::RebuildCompositeArea(const QRect& pageArea) {
  if (!Pages.RebuildArea(Model, Edit.BelowEdited(), pageArea)) {
    RebuildComposite(true);
    return;
  }
  if (!DocumentReady) return;
  if (Hooks.CanvasAreaChanged) {
    Hooks.CanvasAreaChanged(View.CanvasRectOf(pageArea, Model.PageWidth(), Model.PageHeight()));
  } else {
    RenderCanvas(true);
  }
}

void IconDocument::FinishFastEdit() {
  Edit.BelowEdited().End();
  Pages.CatchUp();
}

void IconDocument::RenderCanvas(bool refresh) {
  if (!DocumentReady) return;
  View.SettleScrollBars(Model.PageWidth(), Model.PageHeight());
  // The canvas or the page may have changed size: Zoom Out's end depends on both. The opening
  // animation passes through zooms the buttons do not stand for.
  if (!View.Animating) View.SettleZoomButtons(Model.PageWidth(), Model.PageHeight());
  if (Hooks.CanvasChanged) Hooks.CanvasChanged(refresh);
}

// Only the main page is copied field by field; hand-drawn sizes travel whole in Drawn. Originals
// and OriginalRevision are left out, and the selection is stored unchecked.
UndoSnapshot IconDocument::CaptureState() const {
  const PageContent& main = Model.MainPage();
  UndoSnapshot state;
  state.LayerCount = static_cast<int>(main.Layers.size());
  state.SelectedLayer = main.Selected;
  state.Layers = main.Layers;
  state.PageWidth = main.Width;
  state.PageHeight = main.Height;
  state.MainRevision = main.Revision;
  state.Drawn = Model.Drawn();
  state.ActiveSize = Model.ActiveSize();
  return state;
}

// The snapshot keeps the revision from before the step and the page gets a fresh one after it.
void IconDocument::PushUndoSnapshot(bool restoresPage) {
  UndoSnapshot state = CaptureState();
  state.RestoresPage = restoresPage;
  Modified = true;
  Snapshots.Push(std::move(state));
  // The step about to be made changes the page being edited.
  Model.TouchActive();
}

// Rebuilds the main page from the snapshot but keeps the present Originals and their revision, and
// the present size unless the step restores it. Example: a 64 x 64 snapshot loaded after the
// sliders made the page 128 x 128, without RestoresPage, keeps 128 x 128 and takes a fresh
// revision, so hand-drawn sizes read as changed since.
void IconDocument::LoadState(const UndoSnapshot& state) {
  const int sizeBefore = Model.ActiveSize();
  PageContent main;
  const PageContent& present = Model.MainPage();
  main.Width = present.Width;
  main.Height = present.Height;
  main.Originals = present.Originals;
  main.OriginalRevision = present.OriginalRevision;
  if (state.RestoresPage && state.PageWidth > 0 && state.PageHeight > 0) {
    // Any size a step stored was a page once (an opened picture may be larger than the boxes allow).
    main.Width = state.PageWidth;
    main.Height = state.PageHeight;
    View.PageWidthChanged = true;
  }
  main.Layers = state.Layers;
  // A stored selection past the stack falls to the top layer.
  main.Selected = std::min(state.SelectedLayer, static_cast<int>(main.Layers.size()) - 1);
  main.Revision = state.MainRevision;
  // The page keeps a size set without a step of its own, so it is not the page that was stored.
  if (main.Width != state.PageWidth || main.Height != state.PageHeight) {
    main.Revision = Model.NewRevision();
  }
  Model.SetPages(std::move(main), state.Drawn, state.ActiveSize);
  mainComposite_ = QImage();
  // The panels and view are reshown only when the snapshot moved editing to another page.
  if (Model.ActiveSize() != sizeBefore) ShowEditedPage(sizeBefore);
  ShowSelectedLayerInPanel();
}

// The present stored for redo takes the panel's adjustment values into the selected layer of the
// edited page, so redo brings the sliders back as they stand now.
void IconDocument::Undo() {
  if (!CanUndo()) return;
  Modified = true;
  UndoSnapshot present = CaptureState();
  std::vector<IconLayer>& stack = present.ActiveSize != 0
                                      ? present.Drawn.at(present.ActiveSize).Page.Layers
                                      : present.Layers;
  const int s = Model.SelectedIndex();
  if (s >= 0 && s < static_cast<int>(stack.size())) {
    IconLayer& layer = stack[s];
    layer.Brightness = Panel.Brightness;
    layer.Contrast = Panel.Contrast;
    layer.Hue = Panel.Hue;
    layer.Saturation = Panel.Saturation;
  }
  // Undoing a step that changed the page lets its redo change the page back.
  present.RestoresPage = Snapshots.Slot(Snapshots.UndoPosition() - 1).RestoresPage;
  // CanUndo ensures UndoPosition is at least 1, so the slot read above exists; it is the state
  // returned here.
  const UndoSnapshot* previous = Snapshots.Undo(std::move(present));
  if (!previous) return;
  LoadState(*previous);
  AfterHistoryMove();
}

void IconDocument::Redo() {
  if (!CanRedo()) return;
  const UndoSnapshot* next = Snapshots.Redo();
  if (!next) return;
  Modified = true;
  LoadState(*next);
  AfterHistoryMove();
}

void IconDocument::AfterHistoryMove() {
  RebuildComposite(true);
  Notify(Hooks.LayerPanelChanged);
}

void IconDocument::ZoomIn() {
  const double before = View.Zoom;
  View.ZoomIn(Model.PageWidth(), Model.PageHeight());
  // Reaching the limit changes the zoom without a redraw; the next redraw shows it.
  if (View.Zoom != before && View.ZoomInEnabled) RenderCanvas(true);
}

void IconDocument::ZoomOut() {
  const double before = View.Zoom;
  View.ZoomOut(Model.PageWidth(), Model.PageHeight());
  if (View.Zoom != before) RenderCanvas(true);
}

void IconDocument::ToggleOriginalSize() {
  View.ToggleOriginalSize(Model.PageWidth(), Model.PageHeight(), View.PageWidthChanged);
  RenderCanvas(true);
}

void IconDocument::FitPage() {
  View.Fit(Model.PageWidth(), Model.PageHeight());
  RenderCanvas(true);
}

// Repaints only when the view's ZoomAt returns true.
void IconDocument::ZoomAt(int steps, double x, double y) {
  if (View.ZoomAt(steps, QPointF(x, y), Model.PageWidth(), Model.PageHeight())) RenderCanvas(true);
}

void IconDocument::ScrollBy(int dx, int dy) {
  if (View.ScrollBy(dx, dy)) RenderCanvas(true);
}

void IconDocument::SetPixelGrid(bool shown) {
  if (View.PixelGrid == shown) return;
  View.PixelGrid = shown;
  RenderCanvas(true);
}

void IconDocument::SetTemplate(IconTemplate kind) {
  if (View.Template == kind) return;
  View.Template = kind;
  RenderCanvas(true);
}

// Repaints on every tick, the last included, and returns whether the animation goes on.
bool IconDocument::ZoomAnimationTick() {
  const bool running = View.AnimationTick();
  RenderCanvas(true);
  return running;
}

void IconDocument::ResizeCanvas(int sceneWidth, int sceneHeight) {
  View.Resize(sceneWidth, sceneHeight, Model.PageWidth(), Model.PageHeight());
  RenderCanvas(true);
}

QString IconDocument::PageSideRefusal() {
  return QStringLiteral("Please input a integer from 1 to %1.").arg(kMaxPageSide);
}

// A fresh main revision makes every hand-drawn size read as changed since its detach. The size
// change is no history step; LoadState keeps the present size for it. Only the width sets
// View.PageWidthChanged.
void IconDocument::SetPageWidth(int width) {
  if (SuppressPageSizeEvents) return;
  if (EditedSize() != 0) return;  // a hand-drawn size keeps its square
  Model.SetPageWidth(std::clamp(width, 1, kMaxPageSide));
  Model.TouchMain();
  View.PageWidthChanged = true;
  RebuildComposite(true);
}

void IconDocument::SetPageHeight(int height) {
  if (SuppressPageSizeEvents) return;
  if (EditedSize() != 0) return;
  Model.SetPageHeight(std::clamp(height, 1, kMaxPageSide));
  Model.TouchMain();
  RebuildComposite(true);
}
