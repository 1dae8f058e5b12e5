#include "core/size_previews.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QRandomGenerator>

#include "core/compositor.h"
#include "core/icon_document.h"
#include "imaging/icon_downscale.h"
#include "rect_text.h"

namespace {

// Seeded noise with every kind of alpha, so both filters and the straight conversion matter.
QImage Noise(int w, int h, quint32 seed) {
  QImage img(w, h, QImage::Format_ARGB32);
  QRandomGenerator rng(seed);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const quint32 v = rng.generate();
      const quint32 alpha = (v >> 24) < 64 ? 0 : (v >> 24) > 200 ? 255 : (v >> 24);
      img.setPixel(x, y, (alpha << 24) | (v & 0xFFFFFF));
    }
  }
  return img;
}

// A 120 x 90 page of two noisy layers; the ICO list mixes crisp and area-averaged sizes.
void MakePage(IconDocument& doc) {
  doc.InitDocument(120, 90, false);
  doc.InsertBlankLayer(120, 90);
  doc.Model.Layers().back().SetImage(Noise(120, 90, 1));
  doc.InsertBlankLayer(120, 90);
  doc.Model.Layers().back().SetImage(Noise(120, 90, 2));
  doc.IcoSizeList = {64, 48, 40, 32, 24, 16};
  doc.RebuildComposite(false);
}

// The painting image is the straight one premultiplied, with QImage's own rounding.
void ExpectPaintedIsImage(const SizePreview& p) {
  EXPECT_EQ(p.Painted.format(), QImage::Format_ARGB32_Premultiplied);
  EXPECT_EQ(p.Painted, p.Image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

void ExpectAsExported(SizePreviews& previews, IconDocument& doc) {
  previews.Update(doc);
  const std::vector<int> sizes = doc.ExportedIcoSizes();
  ASSERT_EQ(previews.Previews().size(), sizes.size());
  for (size_t i = 0; i < sizes.size(); ++i) {
    const SizePreview& p = previews.Previews()[i];
    SCOPED_TRACE(p.Size);
    EXPECT_EQ(p.Size, sizes[i]);
    EXPECT_EQ(p.Drawn, doc.Model.DrawnAt(p.Size) != nullptr);
    EXPECT_EQ(p.ChangedSince, doc.Model.ChangedSince(p.Size));
    EXPECT_EQ(p.Image, doc.SizeImage(p.Size));
    ExpectPaintedIsImage(p);
  }
}

// Paints `area` of the selected layer as a drag step does, and recomposites only that area.
void StrokeStep(IconDocument& doc, const QRect& area, quint32 seed) {
  QImage image = doc.Selected()->Image;
  const QImage dab = Noise(area.width(), area.height(), seed);
  for (int y = 0; y < area.height(); ++y) {
    for (int x = 0; x < area.width(); ++x)
      image.setPixel(area.x() + x, area.y() + y, dab.pixel(x, y));
  }
  doc.Selected()->SetImage(image);
  doc.RebuildCompositeArea(area);
}

TEST(SizePreviews, EverySizeShowsWhatTheExportWritesThroughDetachEditAndDerive) {
  IconDocument doc;
  MakePage(doc);
  SizePreviews previews;
  const struct {
    const char* step;
    std::function<void(IconDocument&)> apply;
  } steps[] = {
      {"main page", [](IconDocument&) {}},
      {"detach 24", [](IconDocument& d) { ASSERT_TRUE(d.DetachSize(24)); }},
      {"draw on 24",
       [](IconDocument& d) {
         d.BeginEdit();
         d.Selected()->SetImage(Noise(24, 24, 7));
         d.RebuildComposite(false);
       }},
      {"detach 100, not in the list", [](IconDocument& d) { ASSERT_TRUE(d.DetachSize(100)); }},
      {"back to the main page, which changes",
       [](IconDocument& d) {
         ASSERT_TRUE(d.EditSize(0));
         d.BeginEdit();
         d.Selected()->SetImage(Noise(120, 90, 9));
         d.RebuildComposite(false);
       }},
      {"undo", [](IconDocument& d) { d.Undo(); }},
      {"derive 24", [](IconDocument& d) { ASSERT_TRUE(d.DeriveSize(24)); }},
      {"undo the derive", [](IconDocument& d) { d.Undo(); }},
      {"windows list", [](IconDocument& d) { d.IcoSizeList = icon_sizes::WindowsAllIcoSizes(); }},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.step);
    s.apply(doc);
    ExpectAsExported(previews, doc);
  }
  ASSERT_NE(previews.Find(100), nullptr);
  EXPECT_TRUE(previews.Find(100)->Drawn);
}

TEST(SizePreviews, AStrokeOnTheMainPageRemakesOnlyWhatItReachesWithTheSameBits) {
  IconDocument doc;
  MakePage(doc);
  doc.IcoSizeList = {120, 64, 48, 40, 16, 1};
  SizePreviews previews;
  previews.Update(doc);
  doc.BeginEdit();
  doc.BeginFastEdit();
  // The first step after the whole page was made again remakes every preview whole.
  StrokeStep(doc, QRect(10, 10, 2, 2), 19);
  previews.Update(doc);
  const QRect steps[] = {QRect(0, 0, 3, 3),   QRect(117, 87, 3, 3),  QRect(50, 40, 9, 1),
                         QRect(60, 0, 1, 90), QRect(30, 20, 40, 30), QRect(119, 0, 1, 1)};
  quint32 seed = 20;
  for (const QRect& area : steps) {
    SCOPED_TRACE(RectText(area));
    StrokeStep(doc, area, ++seed);
    std::vector<std::pair<const uchar*, const uchar*>> bits;
    std::vector<QImage> shown;  // deep copies, so the previews stay unshared
    for (const SizePreview& p : previews.Previews()) {
      bits.emplace_back(p.Image.constBits(), p.Painted.constBits());
      shown.push_back(p.Painted.copy());
    }
    previews.Update(doc);
    // Only the changed part was made straight: the deferral of the whole page still stands.
    EXPECT_TRUE(doc.Pages.Deferred());
    const IconDownscaler whole(StraightCopy(doc.Pages.Shown()));
    for (size_t i = 0; i < previews.Previews().size(); ++i) {
      const SizePreview& p = previews.Previews()[i];
      SCOPED_TRACE(p.Size);
      EXPECT_EQ(p.Image, whole.RenderIcon(p.Size));
      ExpectPaintedIsImage(p);
      // Both were written where they lie, not copied first.
      EXPECT_EQ(p.Image.constBits(), bits[i].first);
      EXPECT_EQ(p.Painted.constBits(), bits[i].second);
      // Outside the part said to have changed, the picture is what it was.
      QImage expected = shown[i];
      QPainter put(&expected);
      put.setCompositionMode(QPainter::CompositionMode_Source);
      put.drawImage(p.Changed.topLeft(), p.Painted.copy(p.Changed));
      put.end();
      EXPECT_EQ(expected, p.Painted);
    }
  }
  doc.FinishFastEdit();
  // The drag's end catches the straight page up to what the previews already show: they stay.
  std::vector<const uchar*> kept;
  for (const SizePreview& p : previews.Previews()) kept.push_back(p.Image.constBits());
  previews.Update(doc);
  for (size_t i = 0; i < kept.size(); ++i) {
    EXPECT_EQ(previews.Previews()[i].Image.constBits(), kept[i]) << previews.Previews()[i].Size;
  }
  ExpectAsExported(previews, doc);
}

TEST(SizePreviews, AStrokeOnAHandDrawnSizeShowsAtOnce) {
  IconDocument doc;
  MakePage(doc);
  ASSERT_TRUE(doc.DetachSize(32));
  SizePreviews previews;
  previews.Update(doc);
  doc.BeginEdit();
  doc.BeginFastEdit();
  StrokeStep(doc, QRect(4, 4, 5, 5), 3);
  previews.Update(doc);
  EXPECT_EQ(previews.Find(32)->Image, StraightCopy(doc.Pages.Shown()));
  doc.FinishFastEdit();
  ExpectAsExported(previews, doc);
}

}  // namespace
