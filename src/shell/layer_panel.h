#pragma once

#include <QObject>
#include <QPoint>

#include <functional>

#include "core/icon_document.h"
#include "core/window_state.h"
#include "shell/editor_host.h"

class CtlLayers;
class QAction;
class QMenu;
class QWidget;
class ToolBarvs;

// The "Layer" section's window side: fills the layer list from the document, selects a layer
// when a row is clicked, runs the layer tool bar ToolBarvs4 and its order menu menu_Rightmenu.
// Each click is one host command.
class LayerPanel : public QObject {
  Q_OBJECT

 public:
  // `area` is the widget whose coordinates the order menu's position is given in (the window's
  // client area); `rightPanel` and the bar are inside it.
  LayerPanel(EditorHost& host, CtlLayers* list, ToolBarvs* bar, QWidget* rightPanel,
             QWidget* area, QObject* parent = nullptr);

  // The whole list again, after a structural change.
  void RefreshLayerPanel();
  // Only the selected layer's row, after its pixels changed.
  void RefreshSelectedThumbnail();
  // Draws the list again at its present size.
  void Redraw();
  // The list's LayerMouseDown: the clicked layer becomes the document's selected layer.
  void LayerMouseDown();
  // A click (MouseUp) on layer tool bar button `index`.
  void ToolBarClicked(int index);

  QMenu* menu_Rightmenu() const { return orderMenu_; }
  // Item i of the order menu: 0 "Back One", 1 "Forward One", 2 "To Back", 3 "To Front".
  QAction* OrderItem(int i) const;
  // Where the order menu opens, in `area` pixels: 80 right of the panel's left, just below the bar.
  QPoint OrderMenuPosition() const;

  std::function<void()> FocusCanvas;
  // Clears the canvas selection; every tool bar click does it first.
  std::function<void()> ClearCrop;
  // Shows the order menu at a global position (tests replace it: no menu may block them).
  std::function<void(QMenu*, QPoint)> PopupMenu;

 private:
  void BuildOrderMenu();
  void ShowOrderMenu();
  EditorHost& host_;
  IconDocument& doc_;
  CtlLayers* list_;
  ToolBarvs* bar_;
  QWidget* rightPanel_;
  QWidget* area_;
  QMenu* orderMenu_;
};
