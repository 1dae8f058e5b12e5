#pragma once

#include <vector>

#include "core/icon_layer.h"
#include "core/icon_sizes.h"
#include "imaging/argb.h"

// What a document file holds: the main page, its background and layer stack, the sizes drawn by
// hand, and which page is being edited with which layer selected. Everything the editor does to
// "the page" (Layers, Select, PageWidth ...) it does to the page being edited, so the canvas,
// tools, styles and history work on a hand-drawn size exactly as on the main page. The selection
// is a valid index or -1 whenever it is read, however the stack changed.
class DocumentModel {
 public:
  static constexpr int kMaxLayers = 5001;

  // The stack of the page being edited, index 0 at the bottom. Callers insert, erase and edit
  // layers in place.
  std::vector<IconLayer>& Layers() { return Active().Layers; }
  const std::vector<IconLayer>& Layers() const { return Active().Layers; }
  int LayerCount() const { return static_cast<int>(Layers().size()); }

  // -1 when nothing is selected or the selected layer is gone.
  int SelectedIndex() const { return InStack(Active().Selected) ? Active().Selected : -1; }
  // An index outside the stack selects nothing.
  void Select(int index) { Active().Selected = InStack(index) ? index : -1; }
  IconLayer* Selected() {
    const int s = SelectedIndex();
    return s >= 0 ? &Layers()[s] : nullptr;
  }
  const IconLayer* Selected() const {
    const int s = SelectedIndex();
    return s >= 0 ? &Layers()[s] : nullptr;
  }

  // The edited page's size. Each side is at least one pixel: the compositor and the view divide
  // by it. A hand-drawn size keeps its square: only the main page can be resized.
  int PageWidth() const { return Active().Width; }
  int PageHeight() const { return Active().Height; }
  void SetPageWidth(int width) {
    if (activeSize_ == 0) main_.Width = width < 1 ? 1 : width;
  }
  void SetPageHeight(int height) {
    if (activeSize_ == 0) main_.Height = height < 1 ? 1 : height;
  }

  // 0: transparent, the canvas shows a checkerboard. One background for every page.
  ARGB Background() const { return background_; }
  void SetBackground(ARGB colour) { background_ = colour; }

  // The pages.
  PageContent& MainPage() { return main_; }
  const PageContent& MainPage() const { return main_; }
  const DrawnSizes& Drawn() const { return drawn_; }
  DrawnSizes& Drawn() { return drawn_; }
  // The size drawn by hand at `size`, or nullptr when that size is made from the main page.
  const DrawnSize* DrawnAt(int size) const;
  DrawnSize* DrawnAt(int size);
  // The page being edited: 0 for the main page, else the side of a hand-drawn size.
  int ActiveSize() const { return activeSize_; }
  PageContent& Active();
  const PageContent& Active() const;
  // Edits the main page (0) or a hand-drawn size; false (nothing changes) for a size not drawn.
  bool Activate(int size);
  // Replaces every page at once (a history step, a loaded file); an active size that is not among
  // `drawn` falls back to the main page.
  void SetPages(PageContent main, DrawnSizes drawn, int activeSize);
  // Drops every hand-drawn size and edits the main page.
  void ClearSizes();

  // A revision no page has had before.
  quint64 NewRevision() { return ++lastRevision_; }
  // Marks the edited page as changed (a step was recorded on it, or its size changed).
  void TouchActive() { Active().Revision = NewRevision(); }
  void TouchMain() { main_.Revision = NewRevision(); }
  // True when the main page changed after the hand-drawn `size` was made from it.
  bool ChangedSince(int size) const;

  // Pixels of every layer image of every page together.
  qint64 TotalLayerPixels() const;

 private:
  bool InStack(int index) const { return index >= 0 && index < LayerCount(); }

  PageContent main_;
  DrawnSizes drawn_;  // a map: a page's layers stay where they are while sizes come and go
  int activeSize_ = 0;
  ARGB background_ = 0;
  quint64 lastRevision_ = 0;
};
