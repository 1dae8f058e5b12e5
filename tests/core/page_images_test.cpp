#include "core/page_images.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/compositor.h"
#include "core/icon_document.h"
#include "rect_text.h"

namespace {

// Straight pixels whose premultiplied values take every colour level at every alpha: column c,
// row a is colour c at alpha a (and its complement in green), framed by one opaque pixel.
QImage EveryPair(quint32 tint) {
  QImage img(258, 258, QImage::Format_ARGB32);
  img.fill(0xFF000000u | tint);
  for (int a = 0; a < 256; ++a) {
    for (int c = 0; c < 256; ++c) {
      img.setPixel(1 + c, 1 + a, qRgba(c, 255 - c, (c * 7 + int(tint)) & 0xFF, a));
    }
  }
  return img;
}

// Catching up skips a pixel whose straight copy premultiplies back to the pixel shown: that rests
// on QImage's conversion going back exactly, for every alpha and colour, on this processor.
TEST(PageImages, TheStraightConversionPremultipliesBackForEveryAlphaAndColour) {
  QImage page(256, 256, QImage::Format_ARGB32_Premultiplied);
  for (int a = 0; a < 256; ++a) {
    for (int c = 0; c < 256; ++c) {
      const int v = std::min(c, a);
      page.setPixel(c, a, qRgba(v, a - v, v / 2, a));
    }
  }
  const QImage straight = StraightCopy(page);
  int wrong = 0;
  for (int y = 0; y < 256; ++y) {
    const auto* in = reinterpret_cast<const QRgb*>(page.constScanLine(y));
    const auto* out = reinterpret_cast<const QRgb*>(straight.constScanLine(y));
    for (int x = 0; x < 256; ++x) wrong += qPremultiply(out[x]) != in[x];
  }
  EXPECT_EQ(wrong, 0);
}

TEST(PageImages, CatchingUpPartOfADragGivesTheStraightCopyBitsForEveryAlphaAndColour) {
  IconDocument doc;
  doc.InitDocument(258, 258, false);
  doc.InsertBlankLayer(258, 258);
  doc.RebuildComposite(false);
  doc.BeginEdit();
  doc.BeginFastEdit();
  doc.Pages.CatchUpChanged();  // the whole page the drag began with
  // Odd origins and widths reach both the blocks of sixteen and the pixels after them. A step
  // with the tint of the one before changes nothing in its area; one with `patch` changes only
  // that part of it.
  const struct {
    QRect area;
    quint32 tint;
    QRect patch;
  } steps[] = {
      {QRect(1, 1, 256, 256), 0x102030, {}},
      {QRect(3, 5, 17, 40), 0x5F0A33, {}},
      {QRect(0, 0, 258, 258), 0x5F0A33, {}},
      {QRect(0, 0, 1, 1), 0x0000FF, {}},
      {QRect(200, 30, 58, 228), 0x0000FF, QRect(230, 31, 1, 200)},
      {QRect(0, 100, 258, 3), 0xC08040, {}},
      {QRect(10, 10, 200, 180), 0xC08040, QRect(10, 10, 200, 1)},
  };
  for (const auto& step : steps) {
    const QRect& area = step.area;
    SCOPED_TRACE(RectText(area));
    QImage image = EveryPair(step.tint);
    if (!step.patch.isEmpty()) {
      // A line of the layer's pixels turned around, so each is another pair than before.
      const QImage before = doc.Selected()->Image;
      for (int y = step.patch.top(); y <= step.patch.bottom(); ++y) {
        for (int x = step.patch.left(); x <= step.patch.right(); ++x) {
          image.setPixel(x, y, before.pixel(257 - x, 257 - y));
        }
      }
    }
    doc.Selected()->SetImage(image);
    doc.RebuildCompositeArea(area);
    const QRect part = doc.Pages.CatchUpChanged();
    EXPECT_EQ(part, area);
    EXPECT_TRUE(doc.Pages.Deferred());
    EXPECT_EQ(doc.Pages.LastComposite(), StraightCopy(doc.Pages.Shown()));
  }
  doc.FinishFastEdit();
}

}  // namespace
