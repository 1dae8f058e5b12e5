#pragma once

#include <QImage>
#include <QString>

#include <functional>
#include <memory>

#include "core/canvas_view.h"
#include "core/document_model.h"
#include "core/edit_state.h"
#include "core/history.h"
#include "core/icon_layer.h"
#include "core/internal_clipboard.h"
#include "core/page_images.h"
#include "core/panel_values.h"
#include "core/source_render_cache.h"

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

// The one document of the editor window. It composes the model, the view, the history, the
// editing scratch, the page images, the internal clipboard and the panel's slider positions, and
// keeps the editing protocol every command follows: BeginEdit (DiscardRedo, PushUndoSnapshot),
// change, RebuildComposite. What the window enables is computed from it (ComputeWindowState).
class IconDocument {
 public:
  static constexpr int kMaxLayers = DocumentModel::kMaxLayers;
  // The longest page side the New dialog, the Properties panel and the command line accept; an
  // SVG opened as a page is fitted into it.
  static constexpr int kMaxPageSide = 1024;
  // Their answer to a side outside 1..kMaxPageSide.
  static QString PageSideRefusal();

  DocumentModel Model;
  CanvasView View;
  History Snapshots;
  EditState Edit;
  PageImages Pages;
  InternalClipboard Clipboard;
  PanelValues Panel;
  DocumentHooks Hooks;

  QString FileName;
  bool Modified = false;
  bool DocumentReady = false;  // a page exists (New, Open or a first picture)
  // The canvas's "Exist" tag: Open clears it for a moment so a picture starts a new document.
  bool SceneExists = false;
  bool SuppressPageSizeEvents = false;
  // The sizes an ICO export writes besides the hand-drawn ones (the user's choice in the settings,
  // or the command line's --sizes), largest first. Not stored in the document.
  std::vector<int> IcoSizeList = icon_sizes::DefaultIcoSizes();

  int LayerCount() const { return Model.LayerCount(); }
  IconLayer* Selected() { return Model.Selected(); }
  const IconLayer* Selected() const { return Model.Selected(); }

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
  // Shows the selected layer's opacity, resize and adjustment values on the panel.
  void ShowSelectedLayerInPanel();

  // Flattens the page again (nearest neighbour, the compositor's only sampling) and repaints.
  void RebuildComposite(bool refresh = true);
  // The flattened page as it stands now, made here if it was left stale.
  const QImage& PageComposite() { return Pages.Composite(Model); }
  // Starts and ends a drag or stroke on the selected layer: in between, recomposites start from
  // the flattened layers below it, and only the shown page is kept current (the straight page
  // follows at the end).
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
  void DiscardRedo() { Snapshots.DiscardRedo(); }
  // The editing protocol's first two steps in one call.
  void BeginEdit() {
    DiscardRedo();
    PushUndoSnapshot();
  }
  bool CanUndo() const { return Snapshots.UndoPosition() > 0; }
  bool CanRedo() const { return Snapshots.RedoCount() != 0; }
  void Undo();
  void Redo();
  void ClearHistory() { Snapshots.Clear(); }

  // View commands (command-bar buttons 9, 10, 11), the opening animation and canvas resizes.
  void ZoomIn();
  void ZoomOut();
  void ToggleOriginalSize();
  // The whole page at the largest zoom that fits the canvas.
  void FitPage();
  // A zoom step of the wheel or a pinch about a canvas point; the composite is only repainted.
  void ZoomAt(int steps, double x, double y);
  // Scrolls the page by canvas pixels, as the scroll bars do.
  void ScrollBy(int dx, int dy);
  void SetPixelGrid(bool shown);
  // The platform template shown over the page; a view setting, not a step.
  void SetTemplate(IconTemplate kind);
  bool ZoomAnimationTick();
  void ResizeCanvas(int sceneWidth, int sceneHeight);

  // The Properties panel's page size boxes: clamped to 1..kMaxPageSide; ignored while
  // SuppressPageSizeEvents is set.
  void SetPageWidth(int width);
  void SetPageHeight(int height);

  // Icon sizes. The page being edited is the main page (0) or a size drawn by hand; every
  // command works on the page being edited, and every step on any page is a step of the one
  // history.
  int EditedSize() const { return Model.ActiveSize(); }
  // Shows and edits the main page (0) or the hand-drawn `size`. Not a history step; false (and
  // nothing changes) for a size that is not drawn by hand.
  bool EditSize(int size);
  // Makes `size` a page of its own holding the pixels the downscale gives it now, and edits it.
  // One step. False, changing nothing, when the size is drawn already, outside 1..1024, when
  // the document holds the most sizes it may, or when the pixels would pass the document limit
  // (Refused hears why).
  bool DetachSize(int size);
  // Drops the hand-drawn `size`, so exports make it from the main page again; the main page is
  // edited if that size was. One step; false when the size is not drawn by hand.
  bool DeriveSize(int size);
  // The main page flattened (straight ARGB32), whichever page is being edited.
  const QImage& MainComposite();
  // One icon size as every export writes it: the flattened hand-drawn page, or else the main page
  // fitted into size x size by the icon downscale, its layers that render from their source drawn
  // from it at that size (SourceSizes).
  QImage SizeImage(int size);
  // True when the derived sizes are drawn from sources (SourceSizes::Applies to the main page).
  bool SizesFromSources() const;
  // The renders of sources at icon sizes, shared by the Sizes section and the exports.
  const std::shared_ptr<SourceRenderCache>& SourceRenders() const { return sourceRenders_; }
  // The sizes an ICO export of this document writes, largest first (icon_sizes::ExportedSizes).
  std::vector<int> ExportedIcoSizes() const;
  // Puts pages read from a file into the document: the main page's layers stay as loaded, the
  // sizes drawn by hand are replaced. No step; the history is the caller's.
  void SetDrawnSizes(DrawnSizes drawn);

  // The caption for a document file name (empty: a new project).
  static QString CaptionFor(const QString& fileName);
  // The caption as the window shows it: a named document that has unsaved changes is marked
  // with " *" after its name, as an unnamed project always is.
  QString ShownCaption() const;

 private:
  UndoSnapshot CaptureState() const;
  void LoadState(const UndoSnapshot& state);
  void AfterHistoryMove();
  // Shows the page being edited after it changed: the size's view, the panels, the canvas.
  void ShowEditedPage(int previousSize);
  void RecordSizesStep();

  // The main page's flattened image while a size is edited (the main page cannot change then
  // except through the history, which drops it).
  QImage mainComposite_;
  std::shared_ptr<SourceRenderCache> sourceRenders_ = std::make_shared<SourceRenderCache>();
  // The main page's zoom and scroll position while a size is edited, put back on return.
  struct MainView {
    double Zoom = 0;
    ScrollBarModel Hs1, Vs1;
    bool Valid = false;
  } mainView_;
  void Notify(const std::function<void()>& hook) const {
    if (hook) hook();
  }
};
