#pragma once

#include <QImage>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

#include "core/canvas_view.h"
#include "core/compositor.h"
#include "core/crop_selection.h"
#include "core/history.h"
#include "core/icon_layer.h"
#include "core/window_state.h"
#include "imaging/argb.h"

// What a document asks of whoever shows it. All optional; the command line leaves them empty.
struct DocumentHooks {
  std::function<void(bool refresh)> CanvasChanged;  // repaint the canvas
  std::function<void()> LayerPanelChanged;          // reload the layer list
  std::function<void()> SelectedThumbnailChanged;   // redraw the selected layer's thumbnail
  // Shows a context tip; showLayerTips lets the import tip go on to the layer list's tip.
  std::function<void(int tip, bool showLayerTips)> ShowTips;
  std::function<void(bool busy)> BusyCursor;        // show or restore the wait cursor
  // Repaint only this rectangle of the canvas (canvas pixels); unset: CanvasChanged(true).
  std::function<void(const QRect& canvasArea)> CanvasAreaChanged;
  // A command was refused for a reason the user must learn (the document would grow too large).
  std::function<void(const QString& message)> Refused;
};

// The one document of the editor window: page, layer stack, selection, history, view, and the
// panel state the window mirrors. Every command that changes it follows the editing protocol:
// DiscardRedo, PushUndoSnapshot, change, RebuildComposite.
class IconDocument {
 public:
  static constexpr int kMaxLayers = 5001;
  static constexpr int kMaxPageSide = 512;

  IconDocument();

  std::vector<IconLayer> Layers;  // index 0 at the bottom
  int SelectedLayer = -1;
  int PageWidth = 1;
  int PageHeight = 1;
  ARGB BackgroundColor = 0;  // 0: transparent, the canvas shows a checkerboard
  QString FileName;
  bool Modified = false;
  bool DocumentReady = false;
  bool SuppressPageSizeEvents = false;

  std::optional<IconLayer> ClipboardLayer;  // the internal copy made by Copy and Cut
  QImage AdjustSource;  // pristine copy of the selected image during a slider drag or stroke
  LayerBounds ScaleStartBounds;
  QImage Composite;  // the flattened page, straight ARGB32 (see ComposeOnDemand)
  QImage ShownComposite;  // the same page premultiplied, as the canvas paints it
  CropSelection Crop;  // the selection of the selection tools
  CompositeCache EditCache;  // the layers below the one a drag or stroke is changing
  // For a caller that never shows the page (the command line): RebuildComposite then only marks
  // the page stale and releases it, and PageComposite() flattens it once, when something reads
  // it. Composite and ShownComposite stay empty until then.
  bool ComposeOnDemand = false;

  CanvasView View;
  History Snapshots;
  WindowState Window;
  DocumentHooks Hooks;

  int LayerCount() const { return static_cast<int>(Layers.size()); }
  IconLayer* Selected();
  const IconLayer* Selected() const;

  // Discards the current document and starts a new page; see the New command.
  void InitDocument(int width, int height, bool withBlankLayer);
  // True when the layers may grow by `extraPixels` and stay within the document limit; otherwise
  // the Refused hook hears why and false is returned.
  bool HasRoomForPixels(qint64 extraPixels);
  // Snapshot, then a transparent page-sized layer above the selected one (or on top), selected.
  // Returns false (and changes nothing) when the stack is full or the pixels would pass the
  // document limit. Without `recordStep` the caller has recorded the step already, so a command
  // stays one step.
  bool InsertBlankLayer(int width, int height, bool recordStep = true);
  void ResetLayerAdjustments(int index);
  void ShowLayerAdjustments(int index);
  void SetAdjustmentSliders(int hue, int brightness, int saturation, int contrast);
  // Shows the selected layer's opacity, resize and adjustment values and enables the sliders.
  void ShowSelectedLayerInPanel();

  void RebuildComposite(int interpolation = 5, bool refresh = true);
  // The flattened page as it stands now (Composite), made here if it was left stale.
  const QImage& PageComposite();
  // Starts and ends a drag or stroke on the selected layer: in between, recomposites start from
  // the flattened layers below it, and only the shown page is kept current (Composite follows at
  // the end).
  void BeginFastEdit();
  void FinishFastEdit();
  // During a fast edit: recomposites only `pageArea` (page pixels; what lies off the page is
  // skipped) and repaints that part of the canvas. The area is the union of where the edited
  // layer's changed pixels were and are now, so the layer frame's old and new places are in it.
  // Outside a fast edit the whole page is rebuilt.
  void RebuildCompositeArea(const QRect& pageArea);
  void RenderCanvas(bool refresh = true);

  // History.
  // With `restoresPage`, undoing the step also puts the page size back (a step that changes it).
  void PushUndoSnapshot(bool restoresPage = false);
  void DiscardRedo();
  // The editing protocol's first two steps in one call.
  void BeginEdit() {
    DiscardRedo();
    PushUndoSnapshot();
  }
  bool CanUndo() const { return Snapshots.UndoPosition > 0; }
  bool CanRedo() const { return Snapshots.RedoCount != 0; }
  void Undo();
  void Redo();
  void ClearHistory();

  // View commands (command-bar buttons 9, 10, 11), the opening animation and canvas resizes.
  void ZoomIn();
  void ZoomOut();
  void ToggleOriginalSize();
  bool ZoomAnimationTick();
  void ResizeCanvas(int sceneWidth, int sceneHeight);
  // Shows the view's Zoom In, Zoom Out and Original Size states on the command bar.
  void MirrorViewButtons();

  // The Properties panel's page size boxes: clamped to 1..512; ignored while
  // SuppressPageSizeEvents is set.
  void SetPageWidth(int width);
  void SetPageHeight(int height);

  // The caption for a document file name (empty: a new project).
  static QString CaptionFor(const QString& fileName);
  // The caption as the window shows it: a named document that has unsaved changes is marked
  // with " *" after its name, as an unnamed project always is.
  QString ShownCaption() const;

 private:
  UndoSnapshot CaptureState() const;
  void LoadState(const UndoSnapshot& state);
  void AfterHistoryMove();
  bool compositeDeferred_ = false;
  bool compositeStale_ = false;
  void Notify(const std::function<void()>& hook) const {
    if (hook) hook();
  }
};
