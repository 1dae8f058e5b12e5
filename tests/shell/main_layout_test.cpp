/*
 * Checks ComputeMainLayout, which turns a MainLayoutInput (client size, open sections, properties
 * panel, sizes section, size bar height and minimum client) into the rectangle of every window
 * region. Each test builds its input from Input, changes a few fields, and asserts edges relative
 * to other regions, so the one- to three-pixel gaps between regions are pinned exactly. QRect's
 * right() and bottom() are left + width - 1 and top + height - 1, which is why regions that fill a
 * 1000 x 720 client end at 999 and 719.
 */
#include <gtest/gtest.h>

#include "shell/main_layout.h"

namespace {

// Only the client size is set; every other field keeps its default, which gives the plain layout.
MainLayoutInput Input(QSize client) {
  MainLayoutInput in;
  in.client = client;
  return in;
}

TEST(MainLayout, RegionsTileTheWindowWithoutOverlap) {
  const MainLayout l = ComputeMainLayout(Input(QSize(1000, 720)));
  // The command bar spans the full width, and its 58 rows are where the tool bar begins.
  EXPECT_EQ(l.commandBar, QRect(0, 0, 1000, 58));
  EXPECT_EQ(l.toolBar.top(), 58);
  EXPECT_EQ(l.toolBar.bottom(), 719);
  EXPECT_EQ(l.rightPanel.right(), 999);
  EXPECT_EQ(l.bottomPanel.bottom(), 719);
  // An offset of +2 from toolBar.right() leaves a one-pixel gap, while the -3 on the right side
  // leaves two pixels before the right panel.
  EXPECT_EQ(l.bottomPanel.left(), l.toolBar.right() + 2);
  EXPECT_EQ(l.bottomPanel.right(), l.rightPanel.left() - 3);
  EXPECT_EQ(l.vs1.left(), l.rightPanel.left() - l.vs1.width() - 2);
  EXPECT_EQ(l.hs1.bottom(), l.tipBar.top() - 2);
  EXPECT_EQ(l.canvas.right(), l.vs1.left() - 1);
  EXPECT_EQ(l.canvas.bottom(), l.hs1.top() - 1);
  for (const QRect& r : {l.toolBar, l.rightPanel, l.bottomPanel, l.vs1, l.hs1}) {
    EXPECT_FALSE(l.canvas.intersects(r));
  }
}

TEST(MainLayout, ClosedSectionsLeaveOnlyTheirTitles) {
  MainLayoutInput in = Input(QSize(1000, 720));
  in.sectionOpen = {true, false, true, true};
  const MainLayout l = ComputeMainLayout(in);
  // "Icon Resize" follows the collapsed "HUE/Saturation" title directly.
  EXPECT_EQ(l.sectionTitle[2].top(), l.sectionTitle[1].bottom() + 1);
  EXPECT_TRUE(l.sectionContent[1].isNull());
  // An open section's content begins 15 pixels below its title.
  EXPECT_EQ(l.sectionContent[0].top(), l.sectionTitle[0].bottom() + 1 + 15);
  EXPECT_EQ(l.layerToolBar.top(), l.sectionTitle[3].bottom() + 1);
  EXPECT_EQ(l.layerList.bottom(), l.rightPanel.height() - 1);
}

TEST(MainLayout, PropertiesPanelOpensTo170AndTheWindowKeepsItsMinimum) {
  MainLayoutInput in = Input(QSize(100, 100));
  in.propertiesOpen = true;
  in.minimumClient = QSize(829, 600);
  // The 100 x 100 client is smaller than minimumClient, so the layout is computed at 829 x 600:
  // the command bar is 829 wide and the right panel ends on row 599.
  const MainLayout l = ComputeMainLayout(in);
  EXPECT_EQ(l.bottomPanel.height(), 170);
  EXPECT_EQ(l.commandBar.width(), 829);
  EXPECT_EQ(l.rightPanel.bottom(), 599);
  // The outer minimum does not depend on the input passed above.
  EXPECT_EQ(MinimumOuterSize(), QSize(833, 666));
}

// The minimum belongs to the outer window, frame included, so at that size the client is
// narrower than 833 (829 under a two-pixel frame): the layout fills the client it is given and
// no region reaches past it.
TEST(MainLayout, FillsAClientNarrowerThanTheOuterMinimum) {
  // Neither size sets minimumClient, so the regions follow the given client, even at 825 pixels
  // wide.
  for (QSize client : {QSize(829, 632), QSize(825, 610)}) {
    const MainLayout l = ComputeMainLayout(Input(client));
    EXPECT_EQ(l.commandBar.width(), client.width());
    EXPECT_EQ(l.rightPanel.right(), client.width() - 1);
    EXPECT_EQ(l.bottomPanel.bottom(), client.height() - 1);
    EXPECT_EQ(l.tipBar.right(), l.rightPanel.left() - 3);
  }
}

TEST(MainLayout, SizesSectionStacksAboveLayerAndTheSizeBarTakesTheCanvasTop) {
  for (bool open : {false, true}) {
    MainLayoutInput in = Input(QSize(1000, 720));
    in.sectionOpen = {false, false, true, true};
    in.sizesOpen = open;
    in.sizesContentHeight = 180;
    const MainLayout l = ComputeMainLayout(in);
    // Whether it is open or not, the sizes section sits between sections 2 and 3. When open, its
    // content takes exactly sizesContentHeight rows, and the layer list still reaches the panel's
    // bottom.
    EXPECT_EQ(l.sizesTitle.top(), l.sectionContent[2].bottom() + 1);
    EXPECT_EQ(l.sizesContent.isNull(), !open);
    const int sizesBottom = open ? l.sizesContent.bottom() : l.sizesTitle.bottom();
    if (open) {
      EXPECT_EQ(l.sizesContent.height(), 180);
    }
    EXPECT_EQ(l.sectionTitle[3].top(), sizesBottom + 1);
    EXPECT_EQ(l.layerList.bottom(), l.rightPanel.height() - 1);
  }
  MainLayoutInput in = Input(QSize(1000, 720));
  const MainLayout plain = ComputeMainLayout(in);
  EXPECT_TRUE(plain.sizeBar.isNull());
  // A 30-row size bar takes the top of the plain canvas and ends two pixels short of the right
  // panel. It pushes the canvas top down by 30 while the canvas bottom stays put, and the vertical
  // scroll bar starts at the moved canvas top.
  in.sizeBarHeight = 30;
  const MainLayout l = ComputeMainLayout(in);
  EXPECT_EQ(l.sizeBar, QRect(plain.canvas.left(), plain.canvas.top(),
                             plain.rightPanel.left() - plain.canvas.left() - 2, 30));
  EXPECT_EQ(l.canvas.top(), l.sizeBar.bottom() + 1);
  EXPECT_EQ(l.canvas.bottom(), plain.canvas.bottom());
  EXPECT_EQ(l.vs1.top(), l.canvas.top());
  EXPECT_FALSE(l.sizeBar.intersects(l.rightPanel));
}

}  // namespace
