/*
 * Tests that icon sizes are drawn by rendering vector sources at each size rather than by
 * shrinking the page, whenever the layer stack allows it. The checker source alternates single
 * pixels and counts its renders. The helpers build raster and source layers at page rectangles and
 * set up a 512-square document with a fixed ICO list. Expected icons come either from downscaling
 * the main composite or from painting renders over a base with source-over. The cases cover
 * detaching, pixel edits and undo, bounds mapping, stack order, opacity, the cases that fall back
 * to the downscale, the render cache budget, and the sizes previews during a drag.
 */
#include "core/source_sizes.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <atomic>

#include "core/compositor.h"
#include "core/icon_document.h"
#include "core/size_previews.h"
#include "imaging/icon_downscale.h"

namespace {

constexpr QRgb kBlue = 0xFF2040E0;
constexpr QRgb kYellow = 0xFFF0D020;
constexpr QRgb kRed = 0xFFE02020;

// A drawing with detail at every size: a checker of single pixels, which a shrunk page blurs into
// one flat colour and a render at the size keeps.
class CheckerSource : public VectorSource {
 public:
  // Each call bumps `renders`, which is mutable and atomic because Render is const. A pixel is
  // blue when x + y is odd and yellow when even, so (0,0) is yellow and (1,0) is blue; both
  // colours are opaque, so premultiplied and straight values agree.
  QImage Render(QSize size) const override {
    ++renders;
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y) {
      for (int x = 0; x < size.width(); ++x) image.setPixel(x, y, (x + y) % 2 ? kBlue : kYellow);
    }
    return image;
  }
  const QByteArray& Bytes() const override { return bytes_; }
  // Read by the cache test: an unchanged count means an image came from the cache, not from a
  // fresh render.
  mutable std::atomic<int> renders{0};

 private:
  QByteArray bytes_ = "<svg/>";
};

// Expected images are built in the straight format so they compare equal, format included, to what
// SizeImage and the previews hold.
QImage Straight(const QImage& image) { return image.convertToFormat(QImage::Format_ARGB32); }

QImage Filled(int w, int h, QRgb colour) {
  QImage image(w, h, QImage::Format_ARGB32);
  image.fill(colour);
  return image;
}

// The picture is made at the rectangle's size, and both Bounds and BaseBounds are set to that
// rectangle, so the layer sits exactly at `at` on the page.
IconLayer RasterLayer(const QImage& image, QRect at) {
  IconLayer layer = LayerFromPicture(image, at.width(), at.height());
  layer.Bounds = LayerBounds{float(at.x()), float(at.y()), float(at.width()), float(at.height())};
  layer.BaseBounds = layer.Bounds;
  return layer;
}

// A layer rendered from `source` into `at`, which keeps the source.
IconLayer SourceLayer(const std::shared_ptr<const VectorSource>& source, QRect at) {
  // The layer's pixels start as the source's own render at the rectangle's size, so the raster
  // agrees with the source until an edit changes it.
  IconLayer layer = RasterLayer(Straight(source->Render(at.size())), at);
  layer.AttachSource(source);
  return layer;
}

// With the ICO sizes below, size 32 is a sixteenth of this edge, which keeps the scaled bounds in
// the tests whole numbers.
constexpr int kPage = 512;

// Replaces the layer stack wholesale and selects the last (top) layer, so a later Selected() in a
// test means the top layer unless it selects another one.
void MakeDocument(IconDocument& doc, std::vector<IconLayer> layers) {
  doc.InitDocument(kPage, kPage, false);
  doc.Model.Layers() = std::move(layers);
  doc.Model.Select(doc.LayerCount() - 1);
  doc.IcoSizeList = {256, 48, 32, 24, 16};
  doc.RebuildComposite(false);
}

// The fallback expectation: the main composite shrunk by the icon downscaler, which blurs the
// single-pixel checker into flat colour.
QImage Downscaled(IconDocument& doc, int size) {
  return IconDownscaler(doc.MainComposite()).RenderIcon(size);
}

// The expected icon: `base` painted, then `over` drawn at `at` (premultiplied, source-over).
QImage Laid(const QImage& base, const QImage& over, QPoint at) {
  // The base is made premultiplied so QPainter can draw source-over onto it; the result is turned
  // back to straight to match SizeImage.
  QImage out = base.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  QPainter p(&out);
  p.drawImage(at, over);
  p.end();
  return Straight(out);
}

// The same sizes as the ICO list, in ascending order.
const int kSizes[] = {16, 24, 32, 48, 256};

TEST(SourceSizes, ASourceLayerAloneGivesTheSourceRenderedAtEverySize) {
  auto source = std::make_shared<CheckerSource>();
  IconDocument doc;
  MakeDocument(doc, {SourceLayer(source, QRect(0, 0, kPage, kPage))});
  // A lone source covering the page must make each size a fresh render, and that render must
  // differ from the shrunk page.
  ASSERT_TRUE(doc.SizesFromSources());
  for (int n : kSizes) {
    SCOPED_TRACE(n);
    const QImage icon = doc.SizeImage(n);
    EXPECT_EQ(icon, Straight(source->Render(QSize(n, n))));
    EXPECT_NE(icon, Downscaled(doc, n));
  }
}

// Drawing a size by hand starts from what the size showed: the drawing at that size.
TEST(SourceSizes, ASizeDetachedStartsFromTheRender) {
  auto source = std::make_shared<CheckerSource>();
  IconDocument doc;
  MakeDocument(doc, {SourceLayer(source, QRect(0, 0, kPage, kPage))});
  const QImage shown = doc.SizeImage(16);
  ASSERT_TRUE(doc.DetachSize(16));
  // After detaching 16, the page open for editing is exactly what size 16 showed, which is the
  // render, not the blurred downscale.
  EXPECT_EQ(doc.PageComposite(), shown);
  EXPECT_EQ(doc.SizeImage(16), shown);
}

TEST(SourceSizes, APixelEditMakesTheLayerRasterAndItsUndoBringsTheSourceBack) {
  auto source = std::make_shared<CheckerSource>();
  IconDocument doc;
  MakeDocument(doc, {SourceLayer(source, QRect(0, 0, kPage, kPage))});
  doc.BeginEdit();
  // The pixel is written straight into Image after BeginEdit, so the layer stops rendering from
  // its source and every size falls back to the downscale; Undo brings the source back along with
  // the pixels.
  doc.Selected()->Image.setPixel(3, 3, kRed);
  doc.RebuildComposite(false);
  EXPECT_FALSE(doc.Selected()->RendersFromSource());
  EXPECT_FALSE(doc.SizesFromSources());
  for (int n : kSizes) EXPECT_EQ(doc.SizeImage(n), Downscaled(doc, n)) << n;

  doc.Undo();
  EXPECT_TRUE(doc.Selected()->RendersFromSource());
  for (int n : kSizes) EXPECT_EQ(doc.SizeImage(n), Straight(source->Render(QSize(n, n)))) << n;
}

TEST(SourceSizes, AMovedOrScaledLayerIsDrawnAtItsBoundsInTheIcon) {
  auto source = std::make_shared<CheckerSource>();
  IconDocument doc;
  MakeDocument(doc, {SourceLayer(source, QRect(0, 0, kPage, kPage))});
  // On a 512 page at size 32 everything divides by 16: 128,64 becomes 8,4 and 256 x 384 becomes 16
  // x 24. The source is then rendered at 16 x 24 and laid over a transparent 32 square at (8,4).
  doc.Selected()->Bounds = LayerBounds{128, 64, 256, 384};
  doc.RebuildComposite(false);
  ASSERT_TRUE(doc.SizesFromSources());
  // 512 -> 32 is a sixteenth: the bounds land on (8, 4) and 16 x 24.
  EXPECT_EQ(SourceSizes::TargetRect(doc.Selected()->Bounds, kPage, kPage, 32), QRect(8, 4, 16, 24));
  EXPECT_EQ(doc.SizeImage(32),
            Laid(Filled(32, 32, 0), source->Render(QSize(16, 24)), QPoint(8, 4)));
}

TEST(SourceSizes, ANonSquarePageMapsBoundsAsTheDownscaleFitsThePage) {
  // A 512 x 256 page into 32: 32 x 16, eight rows down.
  const QRect target = SourceSizes::TargetRect(LayerBounds{0, 0, 512, 256}, 512, 256, 32);
  EXPECT_EQ(target, QRect(0, 8, 32, 16));
}

TEST(SourceSizes, MixedStacksAreLaidInStackOrder) {
  auto source = std::make_shared<CheckerSource>();
  // At 32, half the page is 16 pixels and a quarter is 8, which sets the render sizes in the
  // expected images.
  const int n = 32;
  const QImage render = source->Render(QSize(n, n));
  const QImage red = Filled(n, n, kRed);
  const struct {
    const char* name;
    std::vector<IconLayer> layers;
    QImage expected;
  } cases[] = {
      {"raster below, source above on the right half",
       {RasterLayer(Filled(kPage, kPage, kRed), QRect(0, 0, kPage, kPage)),
        SourceLayer(source, QRect(kPage / 2, 0, kPage / 2, kPage))},
       Laid(red, source->Render(QSize(n / 2, n)), QPoint(n / 2, 0))},
      {"source below, raster above on the left half",
       {SourceLayer(source, QRect(0, 0, kPage, kPage)),
        RasterLayer(Filled(kPage / 2, kPage, kRed), QRect(0, 0, kPage / 2, kPage))},
       Laid(Straight(render), Filled(n / 2, n, kRed), QPoint(0, 0))},
      {"raster between two sources",
       {SourceLayer(source, QRect(0, 0, kPage, kPage)),
        RasterLayer(Filled(kPage / 2, kPage, kRed), QRect(0, 0, kPage / 2, kPage)),
        SourceLayer(source, QRect(0, 0, kPage / 4, kPage / 4))},
       Laid(Laid(Straight(render), Filled(n / 2, n, kRed), QPoint(0, 0)),
            source->Render(QSize(n / 4, n / 4)), QPoint(0, 0))},
  };
  // Each case is laid bottom to top at size 32. Rasters appear as flat red at their scaled
  // rectangles, and sources are rendered at their scaled sizes, so swapping the stack order swaps
  // which colour wins.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    IconDocument doc;
    MakeDocument(doc, c.layers);
    EXPECT_EQ(doc.SizeImage(n), c.expected);
  }
}

TEST(SourceSizes, OpacityFadesTheRender) {
  auto source = std::make_shared<CheckerSource>();
  IconDocument doc;
  MakeDocument(doc, {RasterLayer(Filled(kPage, kPage, 0xFFFFFFFF), QRect(0, 0, kPage, kPage)),
                     SourceLayer(source, QRect(0, 0, kPage, kPage))});
  // The top layer is the source, at half opacity over opaque white, so alpha stays 255 and each
  // channel lands halfway to 255. For yellow's red channel that is (240 + 255) / 2 = 247.5, and
  // the 1.5 tolerance covers the rounding.
  doc.Selected()->Opacity = 0.5f;
  doc.RebuildComposite(false);
  const QImage icon = doc.SizeImage(16);
  // (0,0) and (7,9) have even x + y, so they are yellow, while (1,0) is blue; both checker colours
  // are covered.
  for (const QPoint at : {QPoint(0, 0), QPoint(1, 0), QPoint(7, 9)}) {
    const QRgb drawn = source->Render(QSize(16, 16)).pixel(at);
    const QRgb got = icon.pixel(at);
    EXPECT_EQ(qAlpha(got), 255);
    // Half the drawing over white.
    EXPECT_NEAR(qRed(got), (qRed(drawn) + 255) / 2.0, 1.5);
    EXPECT_NEAR(qGreen(got), (qGreen(drawn) + 255) / 2.0, 1.5);
    EXPECT_NEAR(qBlue(got), (qBlue(drawn) + 255) / 2.0, 1.5);
  }
}

TEST(SourceSizes, HiddenSourcesAndClipOutlinesLeaveTheSizesToTheDownscale) {
  auto source = std::make_shared<CheckerSource>();
  const struct {
    const char* name;
    std::function<void(std::vector<IconLayer>&)> change;
  } cases[] = {
      {"source hidden", [](std::vector<IconLayer>& l) { l[1].Visible = false; }},
      {"source transparent", [](std::vector<IconLayer>& l) { l[1].Opacity = 0; }},
      {"clip outline below", [](std::vector<IconLayer>& l) { l[0].ClipAbove = true; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Layer 1 is the source over a full red raster. Each change must turn off rendering from
    // sources, leaving size 24 equal to the downscale.
    std::vector<IconLayer> layers = {
        RasterLayer(Filled(kPage, kPage, kRed), QRect(0, 0, kPage, kPage)),
        SourceLayer(source, QRect(64, 64, 256, 256))};
    c.change(layers);
    IconDocument doc;
    MakeDocument(doc, layers);
    EXPECT_FALSE(doc.SizesFromSources());
    EXPECT_EQ(doc.SizeImage(24), Downscaled(doc, 24));
  }
}

TEST(SourceSizes, RendersAreCachedWithinABudget) {
  auto source = std::make_shared<CheckerSource>();
  IconDocument doc;
  MakeDocument(doc, {SourceLayer(source, QRect(0, 0, kPage, kPage))});
  // Counted after setup because building the document may already render. The second SizeImage(48)
  // must come from the cache, giving exactly one new render.
  const int before = source->renders;
  const QImage first = doc.SizeImage(48);
  const QImage again = doc.SizeImage(48);
  EXPECT_EQ(first, again);
  EXPECT_EQ(source->renders - before, 1);

  // Room for two 16 x 16 renders: a third pushes out the one used longest ago.
  SourceRenderCache cache(2 * 16 * 16 * 4);
  cache.Render(source, QSize(16, 16));
  cache.Render(source, QSize(16, 15));
  cache.Render(source, QSize(15, 16));
  EXPECT_LE(cache.Bytes(), 2 * 16 * 16 * 4);
  const int counted = source->renders;
  cache.Render(source, QSize(15, 16));
  EXPECT_EQ(source->renders, counted);
  cache.Render(source, QSize(16, 16));
  EXPECT_EQ(source->renders, counted + 1);
}

TEST(SourceSizes, TheSizesSectionShowsTheRendersAndSaysWhichAreFromTheSource) {
  auto source = std::make_shared<CheckerSource>();
  IconDocument doc;
  MakeDocument(doc, {RasterLayer(Filled(kPage, kPage, kRed), QRect(0, 0, kPage, kPage)),
                     SourceLayer(source, QRect(kPage / 2, 0, kPage / 2, kPage))});
  // DetachSize(24) then EditSize(0) returns to the main page, so the pixel edit below lands on the
  // top source layer, not on size 24.
  ASSERT_TRUE(doc.DetachSize(24));
  ASSERT_TRUE(doc.EditSize(0));
  SizePreviews previews;
  // Only sizes that are not hand-drawn may be marked FromSource, so the detached 24 is never
  // marked even while sources drive the other sizes.
  const auto expect = [&](bool fromSource) {
    previews.Update(doc);
    for (const SizePreview& p : previews.Previews()) {
      SCOPED_TRACE(p.Size);
      EXPECT_EQ(p.Image, doc.SizeImage(p.Size));
      EXPECT_EQ(p.FromSource, fromSource && !p.Drawn);
    }
  };
  expect(true);
  doc.BeginEdit();
  doc.Selected()->Image.setPixel(0, 0, kRed);
  doc.RebuildComposite(false);
  expect(false);
  doc.Undo();
  expect(true);

}

// A drag on a raster layer must leave the source intact: each step keeps the page deferred, yet
// each preview still matches SizeImage and stays FromSource.
TEST(SourceSizes, TheSizesSectionFollowsADragOnARasterLayerBesideSources) {
  auto source = std::make_shared<CheckerSource>();
  const struct {
    const char* name;
    std::vector<IconLayer> layers;
    int edited;
  } cases[] = {
      {"below the source",
       {RasterLayer(Filled(kPage, kPage, kRed), QRect(0, 0, kPage, kPage)),
        SourceLayer(source, QRect(kPage / 2, 0, kPage / 2, kPage))},
       0},
      {"above the source, another run below",
       {RasterLayer(Filled(kPage, kPage, kRed), QRect(0, 0, kPage, kPage)),
        SourceLayer(source, QRect(kPage / 4, 0, kPage / 2, kPage)),
        RasterLayer(Filled(kPage, kPage, 0), QRect(0, 0, kPage, kPage))},
       2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    IconDocument doc;
    MakeDocument(doc, c.layers);
    SizePreviews previews;
    previews.Update(doc);
    // Selects the raster layer named by the case, overriding MakeDocument's choice of the top
    // layer.
    doc.Model.Select(c.edited);
    doc.BeginEdit();
    doc.BeginFastEdit();
    // A corner block, a small band in the lower right, and a full-height column three pixels wide.
    const QRect steps[] = {QRect(0, 0, 40, 40), QRect(300, 200, 64, 8), QRect(100, 0, 3, 512)};
    for (const QRect& area : steps) {
      QImage image = doc.Selected()->Image;
      QPainter(&image).fillRect(area, kYellow);
      doc.Selected()->SetImage(image);
      doc.RebuildCompositeArea(area);
      previews.Update(doc);
      EXPECT_TRUE(doc.Pages.Deferred());
      for (const SizePreview& p : previews.Previews()) {
        EXPECT_EQ(p.Image, doc.SizeImage(p.Size)) << p.Size;
        EXPECT_TRUE(p.FromSource);
      }
    }
    doc.FinishFastEdit();
    // After the drag ends, the previews must still agree with the exported sizes.
    previews.Update(doc);
    for (const SizePreview& p : previews.Previews()) EXPECT_EQ(p.Image, doc.SizeImage(p.Size));
  }
}

}  // namespace
