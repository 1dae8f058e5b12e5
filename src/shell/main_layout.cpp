/*
 * Computes where each region of the editor window goes, as pure rectangle arithmetic from a
 * MainLayoutInput, and derives the window's minimum size. ComputeMainLayout places the command
 * bar, tool bar and right panel first, then builds the bottom panel, tip bar, scroll bars, size
 * bar and canvas upward and inward from their edges. It then stacks the right panel's section
 * rects in panel coordinates. MinimumWindowSize turns the fixed outer minimum into a client
 * minimum by removing the frame margins.
 */
#include "main_layout.h"

#include <algorithm>

namespace {
// The 15 is 1440 twips per inch divided by 96 pixels per inch.
constexpr int kTwipsPerPixel = 15;  // 1440 twips per inch at 96 pixels per inch
constexpr int kSectionGap = 15;
}  // namespace

// Integer division gives 12500/15 = 833 by 10000/15 = 666 pixels.
QSize MinimumOuterSize() { return QSize(12500 / kTwipsPerPixel, 10000 / kTwipsPerPixel); }

MainLayout ComputeMainLayout(const MainLayoutInput& in) {
  MainLayout out;
  // The layout is laid out at no less than minimumClient, so a smaller client only clips it.
  const int w = std::max(in.client.width(), in.minimumClient.width());
  const int h = std::max(in.client.height(), in.minimumClient.height());
  const int below = in.commandBarHeight;

  out.commandBar = QRect(0, 0, w, in.commandBarHeight);
  out.toolBar = QRect(0, below, in.toolBarWidth, h - below);
  out.rightPanel = QRect(w - in.rightPanelWidth, below, in.rightPanelWidth, h - below);

  const int bottomHeight = in.propertiesOpen ? in.bottomPanelOpenHeight : in.titleHeight;
  // QRect::right() is inclusive, so with a tool bar width of 36 right() is 35; 35+1 is the first
  // free column, and the second +1 leaves a one-pixel gap, giving 37.
  const int bottomLeft = out.toolBar.right() + 1 + 1;
  out.bottomPanel = QRect(bottomLeft, h - bottomHeight,
                          out.rightPanel.left() - bottomLeft - 2, bottomHeight);
  out.tipBar = QRect(out.bottomPanel.left(), out.bottomPanel.top() - in.tipBarHeight,
                     out.bottomPanel.width(), in.tipBarHeight);

  const int scrollBottom = out.tipBar.top();
  out.hs1 = QRect(out.bottomPanel.left(), scrollBottom - in.scrollBarExtent - 1,
                  out.rightPanel.left() - in.scrollBarExtent - out.bottomPanel.left() - 2,
                  in.scrollBarExtent);
  out.vs1 = QRect(out.rightPanel.left() - in.scrollBarExtent - 2, below, in.scrollBarExtent,
                  out.hs1.top() - below);
  // A negative size bar height counts as 0.
  const int canvasTop = below + std::max(in.sizeBarHeight, 0);
  if (in.sizeBarHeight > 0) {
    out.sizeBar = QRect(out.bottomPanel.left(), below,
                        out.rightPanel.left() - out.bottomPanel.left() - 2, in.sizeBarHeight);
    out.vs1.setTop(canvasTop);
  }
  out.canvas = QRect(out.bottomPanel.left(), canvasTop, out.vs1.left() - out.bottomPanel.left(),
                     out.hs1.top() - canvasTop);

  // Sections stack from the top of the right panel; a closed one is only its title bar.
  int y = 0;
  const int panelWidth = in.rightPanelWidth;
  // The Sizes section is inserted just before index 3 (Layer), so it sits between Icon Resize and
  // Layer.
  for (int i = 0; i < 4; ++i) {
    if (i == 3) {
      out.sizesTitle = QRect(0, y, panelWidth, in.titleHeight);
      y += in.titleHeight;
      if (in.sizesOpen) {
        out.sizesContent = QRect(0, y, panelWidth, in.sizesContentHeight);
        y += in.sizesContentHeight;
      }
    }
    out.sectionTitle[i] = QRect(0, y, panelWidth, in.titleHeight);
    y += in.titleHeight;
    if (!in.sectionOpen[i]) continue;
    if (i == 3) {
      out.layerToolBar = QRect(0, y, panelWidth, in.layerToolBarHeight);
      const int listTop = y + in.layerToolBarHeight;
      // The list fills the panel down to its bottom, clamped at zero height.
      out.layerList = QRect(0, listTop, panelWidth, std::max(out.rightPanel.height() - listTop, 0));
      out.sectionContent[i] = QRect(0, y, panelWidth, out.rightPanel.height() - y);
      // An open Layer section takes all remaining height.
      y = out.rightPanel.height();
    } else {
      out.sectionContent[i] = QRect(0, y + kSectionGap, panelWidth, in.sectionContentHeight[i]);
      y += kSectionGap + in.sectionContentHeight[i];
    }
  }
  return out;
}

QSize MinimumWindowSize(QSize outerMinimum, QMargins frame) {
  // Clamped at 1 so a frame larger than the minimum never yields a zero or negative size.
  return QSize(std::max(outerMinimum.width() - frame.left() - frame.right(), 1),
               std::max(outerMinimum.height() - frame.top() - frame.bottom(), 1));
}

QSize MinimumWindowSize(QSize outerMinimum, const QRect& outer, const QRect& inner) {
  // Both rects use inclusive right() and bottom(), so these differences are the frame's widths on
  // each side.
  return MinimumWindowSize(outerMinimum,
                           QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                                    outer.right() - inner.right(), outer.bottom() - inner.bottom()));
}
