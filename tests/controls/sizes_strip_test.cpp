/*
 * Checks CtlSizes, which shows each item's image twice, on a white tile and on a dark (43, 43, 43)
 * tile, one image pixel per screen pixel unless a tile must be reduced. Items are passed in
 * through SetItems. ReleaseImages drops the strip's share of their pixel data, and an item's
 * Changed rectangle limits the repaint, which WatchedStrip collects in Painted. Mouse and key
 * input report the item's size.
 */
#include <gtest/gtest.h>

#include <QPainter>
#include <QPaintEvent>
#include <QSignalSpy>
#include <QTest>

#include "controls/ctl_sizes.h"
#include "watched_strip.h"

namespace {

// A picture whose every pixel differs from its neighbours, half of it partly transparent.
QImage Pattern(int side) {
  // Channels vary with position and the right half is half transparent, so any shift, scaling or
  // wrong blending shows up.
  QImage img(side, side, QImage::Format_ARGB32);
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      const int alpha = x < side / 2 ? 255 : 128;
      img.setPixel(x, y, qRgba((x * 37) & 0xFF, (y * 53) & 0xFF, ((x + y) * 11) & 0xFF, alpha));
    }
  }
  return img;
}

// `image` over an opaque background, as the strip shows it.
QImage Over(const QImage& image, QColor background) {
  // Blends in premultiplied form and returns RGB32 to match the converted screenshots.
  QImage out(image.size(), QImage::Format_ARGB32_Premultiplied);
  out.fill(background);
  QPainter p(&out);
  p.drawImage(0, 0, image);
  return out.convertToFormat(QImage::Format_RGB32);
}

std::vector<CtlSizes::Item> Items(std::initializer_list<int> sizes) {
  std::vector<CtlSizes::Item> items;
  // Only the 16 item gets both flags set, which its name reports as drawn by hand and changed
  // since.
  for (int s : sizes) items.push_back(CtlSizes::Item{s, Pattern(s), s == 16, s == 16});
  return items;
}

// Both tiles must equal the pattern blended over their background exactly, for straight and
// premultiplied images alike. Names give the size, then the flags; FromSource turns derived into
// derived from SVG.
TEST(SizesStrip, EachSizeShowsItsPixelsOneToOneOnLightAndDark) {
  // Straight images are converted for painting; premultiplied ones are painted as they are.
  for (const QImage::Format format : {QImage::Format_ARGB32, QImage::Format_ARGB32_Premultiplied}) {
    SCOPED_TRACE(format);
    CtlSizes strip;
    strip.resize(250, 400);
    std::vector<CtlSizes::Item> items = Items({48, 16});
    for (CtlSizes::Item& item : items) item.Image.convertTo(format);
    strip.SetItems(items);
    const QImage shot = strip.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(strip.devicePixelRatioF(), 1.0);
    for (int i = 0; i < 2; ++i) {
      const CtlSizes::Item& item = strip.Items()[size_t(i)];
      SCOPED_TRACE(item.Size);
      EXPECT_EQ(strip.Reduction(i), 1);
      EXPECT_EQ(strip.LightTile(i).size(), QSize(item.Size, item.Size));
      EXPECT_EQ(shot.copy(strip.LightTile(i)), Over(Pattern(item.Size), Qt::white));
      EXPECT_EQ(shot.copy(strip.DarkTile(i)), Over(Pattern(item.Size), QColor(43, 43, 43)));
    }
  }
  CtlSizes strip;
  strip.SetItems(Items({48, 16}));
  EXPECT_EQ(strip.ItemName(1), "16 x 16, drawn by hand, changed since");
  EXPECT_EQ(strip.ItemName(0), "48 x 48, derived");
  std::vector<CtlSizes::Item> fromSvg = Items({48});
  fromSvg[0].FromSource = true;
  strip.SetItems(fromSvg);
  EXPECT_EQ(strip.ItemName(0), "48 x 48, derived from SVG");
}

// After painting, the caller's images share data with the strip's copies. ReleaseImages drops
// those copies, so the originals are detached again, while the item count, names and tile sizes
// remain.
TEST(SizesStrip, ReleasedImagesAreNoLongerSharedAndTheItemsStay) {
  CtlSizes strip;
  strip.resize(250, 400);
  std::vector<CtlSizes::Item> items = Items({32, 16});
  items[0].Image.convertTo(QImage::Format_ARGB32_Premultiplied);
  strip.SetItems(items);
  strip.grab();
  EXPECT_FALSE(items[0].Image.isDetached());
  EXPECT_FALSE(items[1].Image.isDetached());
  strip.ReleaseImages();
  // Whoever made them may now write into them without a copy being made.
  EXPECT_TRUE(items[0].Image.isDetached());
  EXPECT_TRUE(items[1].Image.isDetached());
  ASSERT_EQ(strip.ItemCount(), 2);
  EXPECT_EQ(strip.ItemName(1), "16 x 16, drawn by hand, changed since");
  EXPECT_EQ(strip.LightTile(0).size(), QSize(32, 32));
}

// Each round flushes pending paints, clears Painted and releases the images, so setPixel writes
// into the caller's image in place. A Changed of one pixel repaints just that pixel in both tiles
// of size 32; an empty Changed repaints the whole 32 x 32 of both tiles.
TEST(SizesStrip, AChangedImageIsPaintedAgainOnlyWhereItChanged) {
  WatchedStrip strip;
  strip.resize(250, 400);
  std::vector<CtlSizes::Item> items = Items({48, 32, 16});
  for (CtlSizes::Item& item : items) item.Image.convertTo(QImage::Format_ARGB32_Premultiplied);
  strip.SetItems(items);
  strip.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&strip));
  const QPoint pixel(5, 7);
  const struct {
    const char* what;
    QRect changed;  // as given with the changed image of size 32
    QRect light;    // what must be painted again of its light tile (the dark one alike)
  } cases[] = {
      {"one pixel", QRect(pixel, QSize(1, 1)), QRect(pixel, QSize(1, 1))},
      {"not said where", QRect(), QRect(0, 0, 32, 32)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QCoreApplication::processEvents();
    strip.Painted = QRegion();
    strip.ReleaseImages();
    items[1].Image.setPixel(pixel, qRgba(9, 99, 199, 255));
    items[1].Changed = c.changed;
    strip.SetItems(items);
    QTRY_VERIFY(!strip.Painted.isEmpty());
    const QRect light = c.light.translated(strip.LightTile(1).topLeft());
    const QRect dark = c.light.translated(strip.DarkTile(1).topLeft());
    // Those pixels, and nothing else: not the rest of the tiles, not the sizes that did not change.
    EXPECT_EQ(strip.Painted, QRegion(light) + QRegion(dark));
    const QImage shot = strip.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shot.pixel(strip.LightTile(1).topLeft() + pixel), qRgb(9, 99, 199));
  }
  // Another list paints everything.
  strip.Painted = QRegion();
  // A different list of items repaints the whole widget.
  strip.SetItems(Items({32, 16}));
  QTRY_VERIFY(!strip.Painted.isEmpty());
  EXPECT_TRUE((QRegion(strip.rect()) - strip.Painted).isEmpty());
}

// Both tiles sit side by side when they fit and are stacked otherwise; a tile wider than the strip
// is halved. In 250 pixels a 64 pair fits side by side, a 128 pair stacks and 256 is shown at 128.
// 300 pixels hold a 128 pair, and 60 pixels reduce 64 to 32.
TEST(SizesStrip, APairTooWideStacksAndATileTooWideIsReduced) {
  const struct {
    int width;
    int size;
    bool sideBySide;
    int reduction;
  } cases[] = {
      {250, 64, true, 1},  {250, 128, false, 1}, {250, 256, false, 2},
      {100, 64, false, 1}, {60, 64, false, 2},   {300, 128, true, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 in %2").arg(c.size).arg(c.width).toStdString());
    CtlSizes strip;
    strip.resize(c.width, 100);
    strip.SetItems(Items({c.size}));
    EXPECT_EQ(strip.Reduction(0), c.reduction);
    EXPECT_EQ(strip.LightTile(0).width(), c.size / c.reduction);
    EXPECT_EQ(strip.DarkTile(0).top() == strip.LightTile(0).top(), c.sideBySide);
    EXPECT_FALSE(strip.LightTile(0).intersects(strip.DarkTile(0)));
    EXPECT_LE(strip.DarkTile(0).right(), c.width - 1);
    EXPECT_TRUE(strip.ItemRect(0).contains(strip.DarkTile(0)));
    EXPECT_GE(strip.minimumHeight(), strip.ItemRect(0).bottom());
  }
}

// A click anywhere in an item, or a double click on its tile, reports its size. Up moves from the
// last item, selected by the double click, to 24, and Return reports that as a double click. A
// click below the items reports nothing.
TEST(SizesStrip, ClicksAndKeysReportTheSize) {
  CtlSizes strip;
  strip.resize(250, 400);
  strip.SetItems(Items({32, 24, 16}));
  strip.show();
  QSignalSpy clicked(&strip, &CtlSizes::Clicked);
  QSignalSpy doubled(&strip, &CtlSizes::DoubleClicked);
  QTest::mouseClick(&strip, Qt::LeftButton, {}, strip.ItemRect(1).center());
  ASSERT_EQ(clicked.size(), 1);
  EXPECT_EQ(clicked[0][0].toInt(), 24);
  QTest::mouseDClick(&strip, Qt::LeftButton, {}, strip.DarkTile(2).center());
  ASSERT_EQ(doubled.size(), 1);
  EXPECT_EQ(doubled[0][0].toInt(), 16);
  // Up from the last size and Enter: a double click on the one above.
  QTest::keyClick(&strip, Qt::Key_Up);
  QTest::keyClick(&strip, Qt::Key_Return);
  ASSERT_EQ(doubled.size(), 2);
  EXPECT_EQ(doubled[1][0].toInt(), 24);
  // A click below the last size reports nothing.
  QTest::mouseClick(&strip, Qt::LeftButton, {}, QPoint(5, strip.height() - 2));
  EXPECT_EQ(clicked.size(), 1);
}

}  // namespace
