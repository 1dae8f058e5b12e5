/*
 * Checks two list controls by rendering them and reading pixels back: CtlLayers, a column of
 * 40-pixel rows with one thumbnail per layer, and CtlIconLoad, a horizontal strip of 100-pixel
 * cells, one per shown image record. Fixtures load solid-coloured pictures, and DrawLayers or
 * DrawIcon must run before ListImage or StripImage is measured. Presses go in through SendMouse
 * while QSignalSpy records what the control reports.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "control_events.h"
#include "controls/ctl_icon_load.h"
#include "controls/ctl_layers.h"
#include "controls/form_definition.h"

namespace {

QImage Solid(int w, int h, QColor c) {
  QImage img(w, h, QImage::Format_ARGB32);
  img.fill(c);
  return img;
}

// A panel of layers given bottom first; each layer is an opaque picture of its own size.
struct LayersFixture {
  CtlLayers panel;
  explicit LayersFixture(const QList<QSize>& layers, int height = 300) {
    panel.resize(200, height);
    for (const QSize& s : layers) {
      panel.LoadImage(Solid(s.width(), s.height(), Qt::red), s.width(), s.height(), 1.0, true);
    }
  }
  // Bounding rectangle of every pure red pixel in the row, in list-image coordinates; it stays
  // empty when no pixel is red. Row 0 is the top row.
  QRect RedArea(int row) const {  // where the thumbnail landed inside a row's 40 x 40 cell
    QRect area;
    for (int y = 40 * row; y < 40 * row + 40; ++y)
      for (int x = 0; x < 40; ++x)
        if (panel.ListImage().pixelColor(x, y) == QColor(Qt::red)) area |= QRect(x, y, 1, 1);
    return area;
  }
};

// FitThumbnail shrinks to fit 40 wide and 32 tall, keeping the aspect ratio: 64 x 16 scales by
// 40/64 = 0.625 to 40 x 10, 48 x 48 scales by 32/48 to 32 x 32, and 16 x 16 stays as it is.
TEST(CtlLayers, ThumbnailsFitInto40By32WithoutEnlarging) {
  const struct {
    QSize layer;
    QSize fit;
  } cases[] = {{{64, 16}, {40, 10}},
               {{16, 16}, {16, 16}},
               {{48, 48}, {32, 32}},
               {{100, 30}, {40, 12}},
               {{40, 32}, {40, 32}}};
  for (const auto& c : cases) {
    EXPECT_EQ(CtlLayers::FitThumbnail(c.layer.width(), c.layer.height()), c.fit)
        << c.layer.width() << "x" << c.layer.height();
  }
  LayersFixture f({{16, 16}, {64, 16}});
  f.panel.DrawLayers();
  // Thumbnails are centred in the 40 x 40 cell: (40 - 10) / 2 = 15 down for the 40 x 10 fit, and
  // (40 - 16) / 2 = 12 both ways for the 16 x 16 one below it.
  EXPECT_EQ(f.RedArea(0), QRect(0, 15, 40, 10));   // top row: the 64 x 16 layer
  EXPECT_EQ(f.RedArea(1), QRect(12, 52, 16, 16));  // 40 + 12
  EXPECT_EQ(f.panel.ListImage().size(), QSize(200 - 17 - 1, 82));
}

// Rows run from the top layer down, so row 2 at y 80 holds layer 0 and the selected layer 1 is the
// highlighted middle row; y 39, the last line of row 0, is a grey separator.
TEST(CtlLayers, RowsRunTopLayerFirstAndAPressSelects) {
  LayersFixture f({{16, 16}, {16, 16}, {16, 16}});
  f.panel.SetSelectedIndex(1);
  f.panel.DrawLayers();
  ASSERT_EQ(f.panel.RowRects().size(), 3);
  EXPECT_EQ(f.panel.RowRects()[2], QRectF(0, 80, 182, 40));
  EXPECT_EQ(f.panel.ListImage().pixelColor(100, 45), QColor(205, 236, 254));  // row 1 = layer 1
  EXPECT_EQ(f.panel.ListImage().pixelColor(100, 5), QColor(Qt::white));
  EXPECT_EQ(f.panel.ListImage().pixelColor(100, 39), QColor(150, 150, 150));
  QSignalSpy down(&f.panel, &CtlLayers::LayerMouseDown);
  // y 100 is row 100 / 40 = 2, which holds layer 3 - 1 - 2 = 0.
  SendMouse(&f.panel, QEvent::MouseButtonPress, QPointF(60, 100));  // bottom row
  EXPECT_EQ(f.panel.SelectedIndex(), 0);
  SendMouse(&f.panel, QEvent::MouseButtonPress, QPointF(60, 5), Qt::RightButton);
  EXPECT_EQ(f.panel.SelectedIndex(), 2);
  // The rows end at y 120, so the selection stays, yet the signal is still sent: hence three
  // entries, the last carrying 150, the press's y, as its fourth argument.
  SendMouse(&f.panel, QEvent::MouseButtonPress, QPointF(60, 150));  // below the last row
  EXPECT_EQ(f.panel.SelectedIndex(), 2);
  ASSERT_EQ(down.count(), 3);
  EXPECT_EQ(down.at(1).at(0).toInt(), 2);
  EXPECT_FLOAT_EQ(down.at(2).at(3).toFloat(), 150.0f);
}

// With no layers a press emits nothing. Layers loaded with the last argument false draw grey 230
// when not selected, and UpdateImage with true turns that row white.
TEST(CtlLayers, HiddenRowsAreGreyAndEmptyPanelIgnoresPresses) {
  CtlLayers panel;
  panel.resize(200, 300);
  QSignalSpy down(&panel, &CtlLayers::LayerMouseDown);
  SendMouse(&panel, QEvent::MouseButtonPress, QPointF(60, 10));
  EXPECT_EQ(down.count(), 0);
  panel.LoadImage(Solid(8, 8, Qt::blue), 8, 8, 1.0, false);
  panel.LoadImage(Solid(8, 8, Qt::blue), 8, 8, 0.5, false);
  panel.SetSelectedIndex(1);
  panel.DrawLayers();
  EXPECT_EQ(panel.ListImage().pixelColor(100, 5), QColor(205, 236, 254));
  EXPECT_EQ(panel.ListImage().pixelColor(100, 45), QColor(230, 230, 230));
  panel.UpdateImage(Solid(8, 8, Qt::blue), 8, 8, 0, 1.0, true);
  panel.DrawLayers();
  EXPECT_EQ(panel.ListImage().pixelColor(100, 45), QColor(Qt::white));
}

// Eleven rows make 11 x 40 + 2 = 442 pixels in a 200-pixel panel, so the bar's maximum is 242.
// Scrolled by 100, a press at y 5 reads list y 105, row 2, layer 11 - 1 - 2 = 8. After Clean the
// next draw disables the bar and resets it to 0.
TEST(CtlLayers, ScrollBarOpensWhenTheListOutgrowsThePanel) {
  QList<QSize> eleven(11, QSize(16, 16));
  LayersFixture f(eleven, 200);
  f.panel.DrawLayers();
  EXPECT_TRUE(f.panel.Vs1()->isEnabled());
  EXPECT_EQ(f.panel.Vs1()->maximum(), 442 - 200);
  EXPECT_EQ(f.panel.Vs1()->pageStep(), 242);
  f.panel.Vs1()->setValue(100);
  SendMouse(&f.panel, QEvent::MouseButtonPress, QPointF(60, 5));  // list y 105: row 2
  EXPECT_EQ(f.panel.SelectedIndex(), 8);
  f.panel.Clean();
  f.panel.DrawLayers();
  EXPECT_FALSE(f.panel.Vs1()->isEnabled());
  EXPECT_EQ(f.panel.Vs1()->value(), 0);
}

// Square record of the given bit depth with an empty Cell, which DrawIcon fills in for the records
// it shows.
CtlIconLoad::ImageRecord Record(int size, int bits, QColor c) {
  return CtlIconLoad::ImageRecord{size, size, bits, Solid(size, size, c), QRect()};
}

// The strip as the chooser dialog has it: 289 x 113, a 96-pixel picture above the scroll bar.
struct StripFixture {
  CtlIconLoad strip;
  explicit StripFixture(const QList<CtlIconLoad::ImageRecord>& records) {
    strip.resize(289, 113);
    strip.SetImageRecords(records);
    strip.DrawIcon();
  }
  // Bounding rectangle of pixels of colour c inside the 96-row picture area of displayed cell
  // number cell, relative to that 100-pixel cell.
  QRect Painted(int cell, QColor c) const {
    QRect area;
    for (int y = 0; y < 96; ++y)
      for (int x = 100 * cell; x < 100 * cell + 100; ++x)
        if (strip.StripImage().pixelColor(x, y) == c) area |= QRect(x - 100 * cell, y, 1, 1);
    return area;
  }
  int LabelStart(int cell) const {  // leftmost dark pixel of the label line
    for (int x = 100 * cell; x < 100 * cell + 100; ++x)
      for (int y = 76; y < 92; ++y)
        if (strip.StripImage().pixelColor(x, y).lightness() < 120) return x - 100 * cell;
    return -1;
  }
};

// Fits into 100 x 56 without enlarging and centres the result: 256 scales by 56/256 to 56 x 56 at
// x (100 - 56) / 2 = 22; 200 x 50 scales by min(100/200, 56/50) = 0.5 to 100 x 25, and its y
// offset comes out as 15 rather than 15.5.
TEST(CtlIconLoad, BestFitNeverEnlargesAndCentres) {
  const struct {
    float sw, sh;
    float x, y, w, h;
  } cases[] = {{256, 256, 22, 0, 56, 56},
               {48, 48, 26, 4, 48, 48},
               {16, 16, 42, 20, 16, 16},
               {200, 50, 0, 15, 100, 25}};
  for (const auto& c : cases) {
    float x, y, w, h;
    CtlIconLoad::GetBestFitInfo(c.sw, c.sh, 100, 56, x, y, w, h);
    EXPECT_FLOAT_EQ(x, c.x) << c.sw;
    EXPECT_FLOAT_EQ(y, c.y) << c.sw;
    EXPECT_FLOAT_EQ(w, c.w) << c.sw;
    EXPECT_FLOAT_EQ(h, c.h) << c.sw;
  }
}

// The 4-bit record is not offered by default, so three cells make 300 pixels and record 1, the
// first one shown, is preselected. The red 16 lands at (42, 30), which is the box fit (42, 20)
// moved 10 down. Record 2 takes cell 1 at x 100, and record 0 keeps an empty Cell.
TEST(CtlIconLoad, CellsShowOfferedImagesFittedWithLabels) {
  StripFixture f({Record(16, 4, Qt::black), Record(16, 32, Qt::red), Record(256, 32, Qt::blue),
                  Record(128, 32, Qt::green)});
  EXPECT_EQ(f.strip.Picture1()->width(), 300);
  EXPECT_EQ(f.strip.SelectedIndex(), 1) << "the first offered image is preselected";
  EXPECT_EQ(f.Painted(0, Qt::red), QRect(42, 30, 16, 16));
  EXPECT_EQ(f.Painted(1, Qt::blue), QRect(22, 10, 56, 56));
  EXPECT_EQ(f.strip.Records()[2].Cell, QRect(100, 0, 100, 96));
  EXPECT_TRUE(f.strip.Records()[0].Cell.isEmpty());
  // The selected cell is see-through white over grey; the others are white; a grey column
  // separates neighbours.
  EXPECT_NE(f.strip.StripImage().pixelColor(5, 2), QColor(Qt::white));
  EXPECT_EQ(f.strip.StripImage().pixelColor(105, 2), QColor(Qt::white));
  EXPECT_EQ(f.strip.StripImage().pixelColor(199, 2), QColor(192, 192, 192));
  const int small = f.LabelStart(0);
  const int large = f.LabelStart(2);
  EXPECT_GE(small, 25);
  EXPECT_LT(small, 33);
  EXPECT_GE(large, 18);
  EXPECT_LT(large, 26);
  EXPECT_EQ(f.strip.HS1()->maximum(), 300);
}

// GetImage returns the selected record's picture. A press at x 250 lies past the 200-pixel strip,
// hits no cell and leaves record 0 selected. A bar value of 50 moves the picture 50 pixels left.
TEST(CtlIconLoad, PressSelectsACellAndDoubleClickIsReported) {
  StripFixture f({Record(16, 32, Qt::red), Record(32, 32, Qt::blue)});
  QImage chosen;
  f.strip.GetImage(chosen);
  EXPECT_EQ(chosen.size(), QSize(16, 16));
  SendMouse(f.strip.Picture1(), QEvent::MouseButtonPress, QPointF(150, 40), Qt::RightButton);
  EXPECT_EQ(f.strip.SelectedIndex(), 1);
  f.strip.GetImage(chosen);
  EXPECT_EQ(chosen.pixelColor(0, 0), QColor(Qt::blue));
  SendMouse(f.strip.Picture1(), QEvent::MouseButtonPress, QPointF(250, 40));  // no cell there
  EXPECT_EQ(f.strip.SelectedIndex(), 0) << "redrawing preselects the first offered image";
  QSignalSpy dbl(&f.strip, &CtlIconLoad::Dbclick);
  SendMouse(f.strip.Picture1(), QEvent::MouseButtonDblClick, QPointF(20, 20));
  EXPECT_EQ(dbl.count(), 1);
  f.strip.HS1()->setValue(50);
  EXPECT_EQ(f.strip.Picture1()->x(), -50);

  const auto form = FormDefinition::Load(QStringLiteral(":/forms/formicon.json"));
  CtlIconLoad stored;
  stored.ReadProperties(form->Control(QStringLiteral("CtlIconLoad1")));
  EXPECT_EQ(stored.Color(), 16119285);
}

}  // namespace

// Offering palette images shows the 4-bit record too, in cell 0, so the strip is 200 wide.
// SetSelectedIndex ignores an index past the records, and also one whose record is not shown.
TEST(CtlIconLoad, PaletteImagesShowWhenOfferedAndTheOwnerPreselects) {
  CtlIconLoad strip;
  strip.resize(289, 113);
  strip.SetOfferPaletteImages(true);
  strip.SetImageRecords({Record(16, 4, Qt::black), Record(32, 32, Qt::blue)});
  strip.DrawIcon();
  EXPECT_EQ(strip.Picture1()->width(), 200);
  EXPECT_EQ(strip.Records()[0].Cell, QRect(0, 0, 100, 96));
  strip.SetSelectedIndex(1);
  QImage chosen;
  strip.GetImage(chosen);
  EXPECT_EQ(chosen.pixelColor(0, 0), QColor(Qt::blue));
  strip.SetSelectedIndex(7);  // out of range: the selection stays
  EXPECT_EQ(strip.SelectedIndex(), 1);

  StripFixture hidden({Record(16, 4, Qt::black), Record(32, 32, Qt::blue)});
  hidden.strip.SetSelectedIndex(0);  // not shown, so not selectable
  EXPECT_EQ(hidden.strip.SelectedIndex(), 1);
}

// The chooser loads the file before it is shown; the resize Qt delivers at the first show must
// not cut the strip back to the visible width, or the images past it could never be scrolled to.
TEST(CtlIconLoad, TheStripKeepsEveryCellWhenFirstShown) {
  // Four cells need 400 pixels in a 289-wide control; after show, both the picture widget and the
  // strip image still hold all of them, with yellow at x 350.
  CtlIconLoad strip;
  strip.resize(289, 113);
  strip.SetImageRecords({Record(16, 32, Qt::red), Record(32, 32, Qt::blue),
                         Record(48, 32, Qt::green), Record(64, 32, Qt::yellow)});
  strip.DrawIcon();
  strip.show();
  EXPECT_EQ(strip.Picture1()->width(), 400);
  EXPECT_EQ(strip.StripImage().width(), 400);
  EXPECT_EQ(strip.StripImage().pixelColor(300 + 50, 40), QColor(Qt::yellow));
}
