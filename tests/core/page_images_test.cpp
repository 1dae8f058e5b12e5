#include "core/page_images.h"

#include <gtest/gtest.h>

#include "core/compositor.h"
#include "core/icon_document.h"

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

TEST(PageImages, CatchingUpPartOfADragGivesTheStraightCopyBitsForEveryAlphaAndColour) {
  IconDocument doc;
  doc.InitDocument(258, 258, false);
  doc.InsertBlankLayer(258, 258);
  doc.RebuildComposite(false);
  doc.BeginEdit();
  doc.BeginFastEdit();
  doc.Pages.CatchUpChanged();  // the whole page the drag began with
  // Odd origins and widths reach both the blocks of sixteen and the pixels after them.
  const QRect areas[] = {QRect(1, 1, 256, 256), QRect(3, 5, 17, 40), QRect(0, 0, 1, 1),
                         QRect(200, 30, 58, 228), QRect(0, 100, 258, 3)};
  quint32 tint = 0x102030;
  for (const QRect& area : areas) {
    SCOPED_TRACE(QStringLiteral("%1,%2 %3x%4")
                     .arg(area.x())
                     .arg(area.y())
                     .arg(area.width())
                     .arg(area.height())
                     .toStdString());
    tint = (tint * 3 + 0x0B0507) & 0xFFFFFF;
    doc.Selected()->SetImage(EveryPair(tint));
    doc.RebuildCompositeArea(area);
    const QRect part = doc.Pages.CatchUpChanged();
    EXPECT_EQ(part, area);
    EXPECT_TRUE(doc.Pages.Deferred());
    EXPECT_EQ(doc.Pages.LastComposite(), StraightCopy(doc.Pages.Shown()));
  }
  doc.FinishFastEdit();
}

}  // namespace
