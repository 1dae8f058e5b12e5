#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

#include <array>

// Where the regions of the editor window go for a client size and the open sections: command
// bar on top, tool bar down the left, right panel of stacked sections, bottom "Properties" panel,
// canvas with its scroll bars in the rest. Pure geometry, so it is tested without widgets.
struct MainLayoutInput {
  QSize client;
  int commandBarHeight = 58;
  int toolBarWidth = 36;
  int rightPanelWidth = 220;
  int scrollBarExtent = 17;
  int bottomPanelOpenHeight = 170;
  int titleHeight = 24;        // a section title bar
  int tipBarHeight = 26;
  bool propertiesOpen = false;  // CtlTitle4
  // Right-panel sections top to bottom: Icon Opacity, HUE/Saturation, Icon Resize, Layer.
  std::array<bool, 4> sectionOpen{};
  std::array<int, 4> sectionContentHeight{60, 150, 70, 0};  // Layer fills what is left
  int layerToolBarHeight = 28;
  // The "Sizes" section, stacked between Icon Resize and Layer.
  bool sizesOpen = false;
  int sizesContentHeight = 200;
  // The bar above the canvas that names the size being edited; 0 while the main page is edited.
  int sizeBarHeight = 0;
  // The layout never goes below this size. The window's minimum is its outer size, frame
  // included, so only the window knows what that leaves for the client; by default the layout
  // simply fills the client it is given.
  QSize minimumClient{0, 0};
};

struct MainLayout {
  QRect commandBar;
  QRect toolBar;
  QRect rightPanel;
  QRect bottomPanel;
  QRect tipBar;
  QRect canvas;
  QRect hs1;
  QRect vs1;
  // Within the right panel (panel coordinates).
  std::array<QRect, 4> sectionTitle;
  std::array<QRect, 4> sectionContent;  // empty when the section is closed
  QRect layerToolBar;
  QRect layerList;
  QRect sizesTitle;
  QRect sizesContent;  // empty when the section is closed
  QRect sizeBar;       // above the canvas; empty while the main page is edited
};

// The smallest outer window, frame included: 12500 x 10000 twips at 96 dots per inch.
QSize MinimumOuterSize();
// The window's smallest size for an outer (frame) minimum and the frame's margins.
QSize MinimumWindowSize(QSize outerMinimum, QMargins frame);
// The same for a shown window's frame and client geometry.
QSize MinimumWindowSize(QSize outerMinimum, const QRect& outer, const QRect& inner);

MainLayout ComputeMainLayout(const MainLayoutInput& in);
