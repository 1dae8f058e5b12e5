#include <gtest/gtest.h>

#include <QPainter>
#include <QRandomGenerator>

#include "core/compositor.h"
#include "imaging/argb.h"
#include "imaging/draw_image.h"
#include "imaging/rounding.h"
#include "imaging/shape_builders.h"

namespace {

IconLayer MakeLayer(int w, int h, ARGB colour, float x = 0, float y = 0) {
  IconLayer layer;
  QImage img(w, h, QImage::Format_ARGB32);
  img.fill(colour);
  layer.SetImage(img);
  layer.Bounds = {x, y, float(w), float(h)};
  return layer;
}

TEST(Compositor, HiddenOnlyLayerGivesATransparentPage) {
  std::vector<IconLayer> layers{MakeLayer(4, 4, 0xFFFF0000u)};
  layers[0].Visible = false;
  const QImage page = ComposeLayers(layers, 4, 4);
  EXPECT_EQ(page.format(), QImage::Format_ARGB32);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(page.pixel(x, y), 0u);
}

TEST(Compositor, OpacityHalvesAlphaAndKeepsColour) {
  std::vector<IconLayer> layers{MakeLayer(2, 2, 0xFF3366CCu)};
  layers[0].Opacity = 0.5f;
  const QColor c = QColor::fromRgba(ComposeLayers(layers, 2, 2).pixel(1, 1));
  EXPECT_NEAR(c.alpha(), 128, 1);
  EXPECT_NEAR(c.red(), 0x33, 1);
  EXPECT_NEAR(c.green(), 0x66, 1);
  EXPECT_NEAR(c.blue(), 0xCC, 1);
}

TEST(Compositor, StacksBottomToTopAtRoundedBounds) {
  std::vector<IconLayer> layers{MakeLayer(4, 4, 0xFF0000FFu),
                                MakeLayer(1, 1, 0xFFFF0000u, 2.5f, 1.5f)};
  const QImage page = ComposeLayers(layers, 4, 4);
  EXPECT_EQ(page.pixel(2, 2), 0xFFFF0000u);  // 2.5 -> 2, 1.5 -> 2
  EXPECT_EQ(page.pixel(3, 2), 0xFF0000FFu);
  // Half-transparent red over opaque blue mixes.
  layers[1].Image.fill(0x80FF0000u);
  const QColor mixed = QColor::fromRgba(ComposeLayers(layers, 4, 4).pixel(2, 2));
  EXPECT_EQ(mixed.alpha(), 255);
  EXPECT_NEAR(mixed.red(), 128, 1);
  EXPECT_NEAR(mixed.blue(), 127, 1);
}

TEST(Compositor, ScalesNearestNeighbourWhenBoundsDiffer) {
  IconLayer layer = MakeLayer(2, 1, 0xFF000000u);
  layer.Image.setPixel(1, 0, 0xFFFFFFFFu);
  layer.Bounds = {0, 0, 4, 1};
  const QImage page = ComposeLayers({layer}, 4, 1);
  EXPECT_EQ(page.pixel(1, 0), 0xFF000000u);
  EXPECT_EQ(page.pixel(2, 0), 0xFFFFFFFFu);
}

TEST(Compositor, ClipAboveStaysForTheRestOfThePass) {
  // A 60x60 tile at the origin clips everything drawn after it to its rounded outline: the
  // corner pixel (0, 0) lies outside, the centre inside, for the layer right above and the next.
  IconLayer tile = MakeLayer(60, 60, 0xFF00FF00u);
  tile.ClipAbove = true;
  IconLayer above = MakeLayer(60, 60, 0xFFFF0000u);
  IconLayer third = MakeLayer(60, 60, 0xFF0000FFu);
  third.Opacity = 1.0f;
  std::vector<IconLayer> layers{tile, above};
  QImage page = ComposeLayers(layers, 64, 64);
  EXPECT_EQ(page.pixel(30, 30), 0xFFFF0000u);
  EXPECT_EQ(page.pixel(0, 0), 0xFF00FF00u);  // the tile itself is not clipped
  EXPECT_EQ(page.pixel(62, 62), 0u);

  layers.push_back(third);  // its lower neighbour has no clip, yet the clip still holds
  page = ComposeLayers(layers, 64, 64);
  EXPECT_EQ(page.pixel(30, 30), 0xFF0000FFu);
  EXPECT_EQ(page.pixel(0, 0), 0xFF00FF00u);

  layers[1].Visible = false;  // a hidden layer skips its clip step too
  page = ComposeLayers(layers, 64, 64);
  EXPECT_EQ(page.pixel(0, 0), 0xFF0000FFu);
}

TEST(Compositor, RefreshesTheCachedCopyWhenTheImageChanges) {
  std::vector<IconLayer> layers{MakeLayer(2, 2, 0xFF112233u)};
  EXPECT_EQ(ComposeLayers(layers, 2, 2).pixel(0, 0), 0xFF112233u);
  layers[0].Image.setPixel(0, 0, 0xFF445566u);
  EXPECT_EQ(ComposeLayers(layers, 2, 2).pixel(0, 0), 0xFF445566u);
}

TEST(Compositor, RaisesAPageBelowOneToOne) {
  EXPECT_EQ(ComposeLayers({}, 0, -3).size(), QSize(1, 1));
}

// The pass drawn the plain way: every visible layer through QPainter, clipped by the tile outlines.
QImage PaintedPass(const std::vector<IconLayer>& layers, int pageWidth, int pageHeight) {
  QImage page(pageWidth, pageHeight, QImage::Format_ARGB32_Premultiplied);
  page.fill(Qt::transparent);
  QPainter p(&page);
  for (size_t i = 0; i < layers.size(); ++i) {
    const IconLayer& layer = layers[i];
    if (!layer.Visible) continue;
    if (i > 0 && layers[i - 1].ClipAbove) {
      const IconLayer& tile = layers[i - 1];
      p.setClipPath(UpdateiOSstylePath(RoundHalfEven(tile.Bounds.Width),
                                       RoundHalfEven(tile.Bounds.Height), tile.Bounds.X,
                                       tile.Bounds.Y),
                    p.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    }
    if (layer.Opacity <= 0.0f) continue;
    p.drawImage(RoundedRect(layer.Bounds.X, layer.Bounds.Y, layer.Bounds.Width,
                            layer.Bounds.Height),
                layer.Premultiplied(), QRect(0, 0, layer.ImageWidth, layer.ImageHeight));
  }
  return page;
}

// Random stacks: widths on both sides of the row kernel's block of pixels, partly off the page,
// at fractional positions, some scaled, faded, hidden or clipping the layers above.
std::vector<IconLayer> RandomStack(QRandomGenerator& rng, int count) {
  std::vector<IconLayer> layers;
  for (int i = 0; i < count; ++i) {
    QImage image(rng.bounded(1, 45), rng.bounded(1, 30), QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        const quint32 r = rng.generate();
        const quint32 alpha = r % 3 == 0 ? 0 : r % 3 == 1 ? 255 : (r >> 24);
        image.setPixel(x, y, (alpha << 24) | (r & 0xFFFFFF));
      }
    }
    IconLayer layer;
    layer.SetImage(image);
    const bool scaled = rng.bounded(5) == 0;
    layer.Bounds = {float(rng.bounded(-200, 500)) / 10.0f, float(rng.bounded(-150, 350)) / 10.0f,
                    float(image.width() * (scaled ? 2 : 1)), float(image.height())};
    layer.Opacity = rng.bounded(4) == 0 ? float(rng.bounded(101)) / 100.0f : 1.0f;
    layer.Visible = rng.bounded(6) != 0;
    layer.ClipAbove = rng.bounded(7) == 0;
    layers.push_back(layer);
  }
  return layers;
}

TEST(Compositor, MatchesThePaintedPassOnRandomStacks) {
  QRandomGenerator rng(81);
  for (int trial = 0; trial < 40; ++trial) {
    const std::vector<IconLayer> layers = RandomStack(rng, rng.bounded(1, 8));
    const QImage expected = PaintedPass(layers, 40, 28);
    ASSERT_EQ(ComposeLayersPremultiplied(layers, 40, 28), expected) << "trial " << trial;
    EXPECT_EQ(ComposeLayers(layers, 40, 28), expected.convertToFormat(QImage::Format_ARGB32));
  }
}

TEST(Compositor, AreaPassRedrawsExactlyTheFullPassThere) {
  QRandomGenerator rng(82);
  for (int trial = 0; trial < 40; ++trial) {
    const std::vector<IconLayer> layers = RandomStack(rng, rng.bounded(1, 8));
    const QImage expected = ComposeLayersPremultiplied(layers, 40, 28);
    QImage page = expected.copy();
    // Spoil a rectangle (possibly reaching past the page), then redraw just that rectangle.
    const QRect area(rng.bounded(-5, 40), rng.bounded(-5, 28), rng.bounded(1, 30),
                     rng.bounded(1, 20));
    QPainter(&page).fillRect(area, QColor(1, 2, 3, 4));
    ComposeLayersArea(page, layers, area);
    ASSERT_EQ(page, expected) << "trial " << trial;
  }
}

TEST(Compositor, StraightCopyIsQtsConversion) {
  // Every alpha with random colour channels at or below it, in runs long and short.
  QImage page(256, 9, QImage::Format_ARGB32_Premultiplied);
  QRandomGenerator rng(83);
  for (int y = 0; y < page.height(); ++y) {
    for (int x = 0; x < page.width(); ++x) {
      const int a = y % 3 == 0 ? 255 : y % 3 == 1 ? x : int(rng.bounded(256));
      page.setPixel(x, y, qRgba(int(rng.bounded(a + 1)), int(rng.bounded(a + 1)),
                                int(rng.bounded(a + 1)), a));
    }
  }
  EXPECT_EQ(StraightCopy(page), page.convertToFormat(QImage::Format_ARGB32));
  // Mostly opaque or empty, as flattened pages are: the few other pixels take a shorter way.
  QImage sparse(300, 40, QImage::Format_ARGB32_Premultiplied);
  sparse.fill(Qt::transparent);
  for (int y = 0; y < sparse.height(); ++y) {
    for (int x = y % 2 == 0 ? 0 : 150; x < sparse.width(); ++x) {
      sparse.setPixel(x, y, rng.bounded(40) == 0 ? qRgba(0, 90, 60, 121) : 0xFF336699u);
    }
  }
  EXPECT_EQ(StraightCopy(sparse), sparse.convertToFormat(QImage::Format_ARGB32));
}

}  // namespace
