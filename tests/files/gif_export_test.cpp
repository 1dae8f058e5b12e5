/*
 * Tests for GIF export and the octree palette behind it. AlphaToKeyImage replaces weak alpha with
 * a black key colour, and PaletteImageGIF turns that into an indexed image with an optional
 * transparent entry. ExportGifBytes produces bytes that the tests decode with Qt's own GIF reader.
 * Other tests build an OctreePalette directly to check how colours are counted and merged, and
 * check how DemoGIFimage places a preview.
 */
#include "files/gif_export.h"

#include <QBuffer>
#include <QImageReader>

#include <gtest/gtest.h>

#include "file_result_support.h"

#include <set>

#include "files/octree_palette.h"
#include "test_support.h"

using namespace testing_files;

namespace {

// The format is forced to gif and the result is converted to ARGB32 so pixels compare directly
// with qRgb values.
QImage ReadGif(const QByteArray& bytes) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "gif");
  return reader.read().convertToFormat(QImage::Format_ARGB32);
}

// Loops up to GetPaletteCount inclusive, since a 16-colour palette reports 15, its last index;
// alpha is masked off so entries compare by RGB alone.
std::set<uint32_t> PaletteColours(const OctreePalette& tree) {
  std::set<uint32_t> colours;
  for (int i = 0; i <= tree.GetPaletteCount(); ++i) {
    const auto c = tree.GetPaletteColor(i);
    colours.insert(qRgb(c.Red, c.Green, c.Blue) & 0xFFFFFFu);
  }
  return colours;
}

}  // namespace

// With threshold 130, alpha 129 becomes the opaque black key while 130 keeps its colour. The
// near-black (3,4,9) is lifted to (5,5,5) so it cannot be mistaken for the key, while (3,4,10) is
// kept.
TEST(GifExport, ThresholdKeysWeakPixelsAndLiftsNearBlack) {
  QImage page(5, 1, QImage::Format_ARGB32);
  page.setPixel(0, 0, qRgba(200, 100, 50, 129));
  page.setPixel(1, 0, qRgba(200, 100, 50, 130));
  page.setPixel(2, 0, qRgba(3, 4, 9, 255));
  page.setPixel(3, 0, qRgba(3, 4, 10, 255));
  page.setPixel(4, 0, qRgba(0, 0, 0, 0));
  const QImage key = AlphaToKeyImage(page, 130);
  EXPECT_EQ(key.pixel(0, 0), 0xFF000000u);
  EXPECT_EQ(key.pixel(1, 0), qRgb(200, 100, 50));
  EXPECT_EQ(key.pixel(2, 0), qRgb(5, 5, 5));
  EXPECT_EQ(key.pixel(3, 0), qRgb(3, 4, 10));

  const FileResultOr<QByteArray> bytes = ExportGifBytes(page, true, 130);
  ASSERT_TRUE(Succeeded(bytes));
  const QImage gif = ReadGif(*bytes);
  ASSERT_FALSE(gif.isNull());
  EXPECT_EQ(qAlpha(gif.pixel(0, 0)), 0);
  EXPECT_EQ(gif.pixel(1, 0), qRgb(200, 100, 50));
  EXPECT_EQ(gif.pixel(2, 0), qRgb(5, 5, 5));
  EXPECT_EQ(gif.pixel(3, 0), qRgb(3, 4, 10));
  EXPECT_EQ(qAlpha(gif.pixel(4, 0)), 0);
}

// The last argument to BuildOctreePalette is each row's bytes beyond three per pixel; 16 distinct
// colours fit the tree without merging.
TEST(GifExport, SixteenColoursAreKeptExactly) {
  QImage page(16, 4, QImage::Format_ARGB32);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 16; ++x) page.setPixel(x, y, qRgb(x * 17, 255 - x * 13, (x * 71) % 256));
  }
  const QImage key = AlphaToKeyImage(page, 130);
  OctreePalette tree;
  tree.BuildOctreePalette(key.constBits(), int(key.bytesPerLine()), key.height(),
                          int(key.bytesPerLine()) - 3 * key.width());
  EXPECT_EQ(tree.ColorTableSize(), 16);
  EXPECT_EQ(tree.GetPaletteCount(), 15);
  const FileResultOr<QByteArray> bytes = ExportGifBytes(page, false, 130);
  ASSERT_TRUE(Succeeded(bytes));
  const QImage gif = ReadGif(*bytes);
  ASSERT_FALSE(gif.isNull());
  for (int x = 0; x < 16; ++x) EXPECT_EQ(gif.pixel(x, 2), page.pixel(x, 2)) << x;
}

// Starting at -2 shows the call wrote the index; a fully keyed page maps to entry 0, which is
// transparent black, and the table is padded to 256 entries.
TEST(GifExport, TransparentPageGivesTransparentBlackAtEntryZero) {
  QImage page(6, 6, QImage::Format_ARGB32);
  page.fill(0);
  int transparent = -2;
  const QImage indexed = PaletteImageGIF(AlphaToKeyImage(page, 130), true, &transparent);
  EXPECT_EQ(transparent, 0);
  EXPECT_EQ(indexed.colorTable().at(0), 0u);
  EXPECT_EQ(indexed.colorTable().size(), 256);
}

// With keying off, black stays an ordinary colour and no entry is marked transparent.
TEST(GifExport, OpaqueBackgroundHasNoTransparentColour) {
  QImage page(4, 4, QImage::Format_ARGB32);
  page.fill(0xFF000000u);  // black, which would be the key if keying were on
  int transparent = -2;
  PaletteImageGIF(DropAlpha(page), false, &transparent);
  EXPECT_EQ(transparent, -1);
  const FileResultOr<QByteArray> bytes = ExportGifBytes(page, false, 130);
  ASSERT_TRUE(Succeeded(bytes));
  const QImage gif = ReadGif(*bytes);
  EXPECT_EQ(gif.pixel(1, 1), 0xFF000000u);
}

TEST(OctreePalette, ReducesTheNewestNodeOfTheDeepestLevelFirst) {
  // 129 pairs of colours; the two colours of a pair differ only in the lowest blue bit, so they
  // share a level-7 node. Pixels go in right to left, so pair 0 is inserted first.
  const int pairs = 129;
  // 129 pairs make 258 colours; reaching 256 takes two merges, each of which removes one colour.
  QImage row(2 * pairs, 1, QImage::Format_BGR888);
  for (int k = 0; k < pairs; ++k) {
    for (int m = 0; m < 2; ++m) {
      // x counts from the right edge, so pair 0 occupies the two rightmost pixels; pair 128 has
      // red 0 and green 2.
      const int x = row.width() - 1 - (2 * k + m);
      row.setPixel(x, 0, qRgb(2 * (k % 128), 2 * (k / 128), m));
    }
  }
  OctreePalette tree;
  tree.BuildOctreePalette(row.constBits(), int(row.bytesPerLine()), 1,
                          int(row.bytesPerLine()) - 3 * row.width());
  EXPECT_EQ(tree.ColorTableSize(), 256);
  const std::set<uint32_t> colours = PaletteColours(tree);
  // The last two pairs were merged into their average; every older pair kept both colours.
  for (int k = 0; k < pairs; ++k) {
    const uint32_t odd = qRgb(2 * (k % 128), 2 * (k / 128), 1) & 0xFFFFFFu;
    const uint32_t even = qRgb(2 * (k % 128), 2 * (k / 128), 0) & 0xFFFFFFu;
    EXPECT_EQ(colours.count(odd), k < pairs - 2 ? 1u : 0u) << k;
    EXPECT_EQ(colours.count(even), 1u) << k;
  }
  EXPECT_EQ(tree.GetPaletteCount(), 256 - 1);
}

// Alpha is forced to 255 so every pixel is an ordinary colour; a sample of pixels is checked
// against its palette entry.
TEST(OctreePalette, ManyColoursStayWithin256AndMapToNearbyEntries) {
  const QImage page = RandomImage(64, 64, 3);
  QImage opaque = page;
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) opaque.setPixel(x, y, page.pixel(x, y) | 0xFF000000u);
  }
  const QImage indexed = PaletteImageGIF(DropAlpha(opaque), false);
  ASSERT_EQ(indexed.format(), QImage::Format_Indexed8);
  const QList<QRgb> table = indexed.colorTable();
  for (int y = 0; y < 64; y += 7) {
    for (int x = 0; x < 64; x += 5) {
      const QRgb want = opaque.pixel(x, y);
      const QRgb got = table[indexed.pixelIndex(x, y)];
      // A merged node covers at most a 2^k cube around the colour.
      EXPECT_LT(std::abs(qRed(want) - qRed(got)), 128);
      EXPECT_EQ(qAlpha(got), 255);
    }
  }
}

// The 300x50 page is limited to the 200 width but keeps its 50 height, centred at (200-50)/2 = 75,
// so rows 75 to 124 are red and the rows just outside stay transparent.
TEST(GifExport, DemoDrawsEachAxisLimitedAndCentred) {
  QImage page(300, 50, QImage::Format_ARGB32);
  page.fill(0xFFFF0000u);
  QImage box(200, 200, QImage::Format_ARGB32);
  box.fill(0);
  {
    QPainter painter(&box);
    DemoGIFimage(page, painter, 200, 200, 130);
  }
  EXPECT_EQ(qAlpha(box.pixel(100, 74)), 0);
  EXPECT_EQ(box.pixel(0, 75), 0xFFFF0000u);
  EXPECT_EQ(box.pixel(199, 124), 0xFFFF0000u);
  EXPECT_EQ(qAlpha(box.pixel(100, 125)), 0);
}
