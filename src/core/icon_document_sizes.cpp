// The document's icon sizes: editing a hand-drawn size, detaching and deriving sizes, and the
// images every export takes for each size.

#include <algorithm>

#include "core/compositor.h"
#include "core/icon_document.h"
#include "core/source_sizes.h"
#include "imaging/icon_downscale.h"

bool IconDocument::EditSize(int size) {
  if (size == Model.ActiveSize()) return size == 0 || Model.DrawnAt(size) != nullptr;
  if (size != 0 && !Model.DrawnAt(size)) return false;
  const int before = Model.ActiveSize();
  // Leaving the main page: its image stays what it is until the history or a return changes it.
  if (before == 0) mainComposite_ = PageComposite();
  Model.Activate(size);
  ShowEditedPage(before);
  RebuildComposite(true);
  Notify(Hooks.LayerPanelChanged);
  return true;
}

void IconDocument::ShowEditedPage(int previousSize) {
  // What belongs to one page's editing ends with it.
  Edit.Crop().ClearCrop();
  FinishFastEdit();
  if (previousSize == 0) {
    mainView_ = MainView{View.Zoom, View.Hs1, View.Vs1, true};
  }
  if (Model.ActiveSize() == 0) {
    mainComposite_ = QImage();
    if (mainView_.Valid && !View.Animating) {
      View.Zoom = mainView_.Zoom;
      View.Hs1 = mainView_.Hs1;
      View.Vs1 = mainView_.Vs1;
    }
  } else if (!View.Animating && View.SceneWidth > 0 && View.SceneHeight > 0) {
    // A small square is drawn pixel by pixel: show it as large as it fits.
    View.Fit(Model.PageWidth(), Model.PageHeight());
  }
  ShowSelectedLayerInPanel();
}

bool IconDocument::DetachSize(int size) {
  if (size < icon_sizes::kMinSide || size > icon_sizes::kMaxSide) return false;
  if (Model.DrawnAt(size)) return false;
  if (static_cast<int>(Model.Drawn().size()) >= icon_sizes::kMaxDrawn) {
    if (Hooks.Refused) Hooks.Refused(icon_sizes::kTooManyDrawnMessage);
    return false;
  }
  if (!HasRoomForPixels(qint64(size) * size)) return false;

  // The size as it was shown and exported until now (drawn from a vector source where it was).
  const QImage pixels = SizeImage(size);
  const int before = Model.ActiveSize();
  if (before == 0) mainComposite_ = PageComposite();
  RecordSizesStep();

  DrawnSize drawn;
  drawn.Page.Width = size;
  drawn.Page.Height = size;
  drawn.Page.Layers.push_back(LayerFromPicture(pixels, size, size));
  drawn.Page.Selected = 0;
  drawn.Page.Revision = Model.NewRevision();
  drawn.StartRevision = drawn.Page.Revision;
  drawn.DetachedFrom = Model.MainPage().Revision;
  Model.Drawn().emplace(size, std::move(drawn));
  Model.Activate(size);
  ResetLayerAdjustments(0);
  ShowEditedPage(before);
  RebuildComposite(true);
  Notify(Hooks.LayerPanelChanged);
  return true;
}

bool IconDocument::DeriveSize(int size) {
  if (!Model.DrawnAt(size)) return false;
  const int before = Model.ActiveSize();
  RecordSizesStep();
  const bool wasEdited = before == size;
  if (wasEdited) Model.Activate(0);
  Model.Drawn().erase(size);
  if (wasEdited) ShowEditedPage(before);
  RebuildComposite(true);
  Notify(Hooks.LayerPanelChanged);
  return true;
}

void IconDocument::RecordSizesStep() {
  // Adding or dropping a size changes no page's pixels: no page is marked as changed.
  DiscardRedo();
  Modified = true;
  Snapshots.Push(CaptureState());
}

const QImage& IconDocument::MainComposite() {
  if (Model.ActiveSize() == 0) return PageComposite();
  if (mainComposite_.isNull()) {
    const PageContent& main = Model.MainPage();
    mainComposite_ = ComposeLayers(main.Layers, main.Width, main.Height);
  }
  return mainComposite_;
}

QImage IconDocument::SizeImage(int size) {
  if (const DrawnSize* drawn = Model.DrawnAt(size)) {
    if (size == Model.ActiveSize()) return PageComposite();
    return ComposeLayers(drawn->Page.Layers, drawn->Page.Width, drawn->Page.Height);
  }
  if (SizesFromSources()) {
    const PageContent& main = Model.MainPage();
    return SourceSizes(main.Layers, main.Width, main.Height, sourceRenders_).Image(size);
  }
  return IconDownscaler(MainComposite()).RenderIcon(size);
}

bool IconDocument::SizesFromSources() const {
  return SourceSizes::Applies(Model.MainPage().Layers);
}

void IconDocument::SetDrawnSizes(DrawnSizes drawn) {
  const int before = Model.ActiveSize();
  Model.SetPages(std::move(Model.MainPage()), std::move(drawn), 0);
  mainComposite_ = QImage();
  if (before != 0) ShowEditedPage(before);
}

std::vector<int> IconDocument::ExportedIcoSizes() const {
  const PageContent& main = Model.MainPage();
  // A page read from an icon file is written at its own size whichever list is chosen, so an
  // icon file opened whole and exported again keeps every image.
  std::vector<int> list = IcoSizeList;
  if (!main.Originals.empty() && main.Width == main.Height) list.push_back(main.Width);
  return icon_sizes::ExportedSizes(list, main.Width, main.Height, Model.Drawn());
}
