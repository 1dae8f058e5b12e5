#include "imaging/icon_downscale.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "test_support.h"

using namespace testing_files;

namespace {

// Premultiplied channels of a straight ARGB pixel, b g r a.
void Premultiply(QRgb c, double out[4]) {
  const double a = qAlpha(c) / 255.0;
  out[0] = qBlue(c) * a;
  out[1] = qGreen(c) * a;
  out[2] = qRed(c) * a;
  out[3] = qAlpha(c);
}

double MeanAbsoluteError(const QImage& a, const QImage& b) {
  double sum = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      double p[4], q[4];
      Premultiply(a.pixel(x, y), p);
      Premultiply(b.pixel(x, y), q);
      for (int c = 0; c < 4; ++c) sum += std::abs(p[c] - q[c]);
    }
  }
  return sum / (4.0 * a.width() * a.height());
}

// Mean Sobel magnitude of the premultiplied grey image.
double EdgeEnergy(const QImage& image) {
  auto grey = [&](int x, int y) {
    double p[4];
    Premultiply(image.pixel(x, y), p);
    return 0.114 * p[0] + 0.587 * p[1] + 0.299 * p[2];
  };
  double sum = 0;
  for (int y = 1; y + 1 < image.height(); ++y) {
    for (int x = 1; x + 1 < image.width(); ++x) {
      const double gx = grey(x + 1, y - 1) + 2 * grey(x + 1, y) + grey(x + 1, y + 1) -
                        grey(x - 1, y - 1) - 2 * grey(x - 1, y) - grey(x - 1, y + 1);
      const double gy = grey(x - 1, y + 1) + 2 * grey(x, y + 1) + grey(x + 1, y + 1) -
                        grey(x - 1, y - 1) - 2 * grey(x, y - 1) - grey(x + 1, y - 1);
      sum += std::sqrt(gx * gx + gy * gy);
    }
  }
  return sum / ((image.width() - 2) * (image.height() - 2));
}

// Icon-like artwork: a rounded tile with a gradient, an outlined disc, bars and a thin line.
QImage Artwork() {
  QImage image(512, 512, QImage::Format_ARGB32);
  image.fill(0);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient g(0, 40, 0, 472);
  g.setColorAt(0, QColor(60, 140, 220));
  g.setColorAt(1, QColor(180, 80, 140));
  p.setBrush(g);
  p.setPen(QPen(QColor(20, 30, 60), 10));
  p.drawRoundedRect(QRectF(40, 40, 432, 432), 96, 96);
  p.setBrush(QColor(255, 214, 90));
  p.setPen(QPen(QColor(120, 70, 10), 8));
  p.drawEllipse(QRectF(110, 100, 190, 190));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(200, 40, 40));
  p.drawRect(90, 330, 140, 100);
  p.setBrush(QColor(255, 230, 230));
  for (int k = 0; k < 5; ++k) p.drawRect(100, 348 + 16 * k, 120, 4);
  p.setPen(QPen(Qt::white, 12));
  p.drawLine(300, 120, 450, 140);
  p.end();
  return image;
}

}  // namespace

TEST(IconDownscale, AreaAverageIsTheMeanOfTheCoveredPixels) {
  // Literal reference for a factor of two: the premultiplied mean of each 2 x 2 block.
  const QImage src = RandomImage(8, 6, 12);
  const QImage got = DownscaleArea(src, 4, 3);
  ASSERT_EQ(got.size(), QSize(4, 3));
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 4; ++x) {
      double sum[4] = {0, 0, 0, 0};
      for (int dy = 0; dy < 2; ++dy) {
        for (int dx = 0; dx < 2; ++dx) {
          double p[4];
          Premultiply(src.pixel(2 * x + dx, 2 * y + dy), p);
          for (int c = 0; c < 4; ++c) sum[c] += p[c] / 4;
        }
      }
      const QRgb px = got.pixel(x, y);
      EXPECT_NEAR(qAlpha(px), sum[3], 0.51);
      if (qAlpha(px) > 0) {
        EXPECT_NEAR(qRed(px), sum[2] * 255 / sum[3], 255.0 / qAlpha(px) + 0.5) << x << "," << y;
        EXPECT_NEAR(qBlue(px), sum[0] * 255 / sum[3], 255.0 / qAlpha(px) + 0.5) << x << "," << y;
      }
    }
  }
}

TEST(IconDownscale, TransparentSurroundingsLeaveNoDarkFringe) {
  // An orange disc on fully transparent black, its rim anti-aliased by coverage: every pixel
  // with any alpha has exactly the disc's colour, so any other colour in the result is ours.
  QImage page(512, 512, QImage::Format_ARGB32);
  for (int y = 0; y < 512; ++y) {
    for (int x = 0; x < 512; ++x) {
      const double d = std::hypot(x + 0.5 - 250.5, y + 0.5 - 250.5);
      const int alpha = int(std::lround(std::clamp(190.0 - d, 0.0, 1.0) * 255));
      page.setPixel(x, y, alpha ? (uint32_t(alpha) << 24 | 0xFFA028u) : 0u);
    }
  }
  for (int size : {16, 24, 32, 48, 64, 256}) {
    const QImage icon = DownscaleForIcon(page, size, size);
    int edgePixels = 0;
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        const QRgb c = icon.pixel(x, y);
        if (qAlpha(c) == 0) continue;
        edgePixels += qAlpha(c) < 255;
        EXPECT_NEAR(qRed(c), 255, 1) << size << " " << x << "," << y;
        EXPECT_NEAR(qGreen(c), 160, 1) << size << " " << x << "," << y;
        EXPECT_NEAR(qBlue(c), 40, 1) << size << " " << x << "," << y;
      }
    }
    EXPECT_GT(edgePixels, 0) << size;
  }
}

TEST(IconDownscale, AHardEdgeComesOutWithoutRinging) {
  // Black left of column 250, white from there on: flat areas stay flat, and across the edge
  // the row only rises.
  QImage page(512, 512, QImage::Format_ARGB32);
  for (int y = 0; y < 512; ++y) {
    for (int x = 0; x < 512; ++x) page.setPixel(x, y, x < 250 ? 0xFF000000u : 0xFFFFFFFFu);
  }
  for (int size : {16, 24, 32, 48}) {
    const QImage icon = DownscaleCrisp(page, size, size);
    for (int y = 0; y < size; ++y) {
      int previous = -1;
      for (int x = 0; x < size; ++x) {
        const int v = qRed(icon.pixel(x, y));
        EXPECT_GE(v, previous) << size << " " << x;
        previous = v;
        const double left = x * 512.0 / size, right = (x + 1) * 512.0 / size;
        if (right <= 250) {
          EXPECT_EQ(v, 0) << size << " " << x;
        }
        if (left >= 250) {
          EXPECT_EQ(v, 255) << size << " " << x;
        }
      }
    }
  }
}

TEST(IconDownscale, SmallSizesAreCrisperThanTheAreaAverageAndStayCloseToIt) {
  const QImage page = Artwork();
  for (int size : {16, 24, 32, 48}) {
    const QImage crisp = DownscaleForIcon(page, size, size);
    const QImage area = DownscaleArea(page, size, size);
    EXPECT_EQ(crisp, DownscaleCrisp(page, size, size));
    EXPECT_GT(EdgeEnergy(crisp), 1.01 * EdgeEnergy(area)) << size;
    EXPECT_LE(MeanAbsoluteError(crisp, area), 4.0) << size;
  }
  // Above the crisp sizes the area average is used; an unchanged size is the page itself.
  EXPECT_EQ(DownscaleForIcon(page, 64, 64), DownscaleArea(page, 64, 64));
  EXPECT_EQ(DownscaleForIcon(page, 512, 512), page);
}

TEST(IconDownscale, FlatColourAndOddSizesAreKept) {
  QImage page(37, 23, QImage::Format_ARGB32);
  page.fill(0x80336699u);
  for (const QSize size : {QSize(16, 10), QSize(36, 22), QSize(1, 1), QSize(37, 5)}) {
    const QImage crisp = DownscaleCrisp(page, size.width(), size.height());
    const QImage area = DownscaleArea(page, size.width(), size.height());
    ASSERT_EQ(crisp.size(), size);
    ASSERT_EQ(area.size(), size);
    for (int y = 0; y < size.height(); ++y) {
      for (int x = 0; x < size.width(); ++x) {
        EXPECT_EQ(crisp.pixel(x, y), 0x80336699u) << size.width() << " " << x << "," << y;
        EXPECT_EQ(area.pixel(x, y), 0x80336699u) << size.width() << " " << x << "," << y;
      }
    }
  }
  EXPECT_TRUE(DownscaleForIcon(QImage(), 16, 16).isNull());
  EXPECT_TRUE(DownscaleForIcon(page, 0, 16).isNull());
}

namespace {

using icon_downscale::Taps;

// The whole numbers the filters take for each pixel of `src`: colour times alpha, alpha times 255.
std::vector<int64_t> WholeNumbers(const QImage& src) {
  std::vector<int64_t> v;
  for (int y = 0; y < src.height(); ++y) {
    for (int x = 0; x < src.width(); ++x) {
      const QRgb c = src.pixel(x, y);
      const int64_t a = qAlpha(c);
      for (int64_t channel : {qBlue(c) * a, qGreen(c) * a, qRed(c) * a, a * 255}) {
        v.push_back(channel);
      }
    }
  }
  return v;
}

// The separable filter evaluated pixel by pixel in integers, then in premultiplied levels: the
// sum of every source pixel times its two weights, over weight one squared times 255.
std::vector<float> LiteralFilter(const std::vector<int64_t>& src, int srcWidth,
                                 const std::vector<Taps>& xs, const std::vector<Taps>& ys) {
  std::vector<float> out;
  const double unit = icon_downscale::kWeightOne * icon_downscale::kWeightOne * 255.0;
  for (const Taps& ty : ys) {
    for (const Taps& tx : xs) {
      int64_t sum[4] = {0, 0, 0, 0};
      for (size_t ky = 0; ky < ty.weights.size(); ++ky) {
        for (size_t kx = 0; kx < tx.weights.size(); ++kx) {
          const int64_t* p = &src[(size_t(ty.first + int(ky)) * srcWidth + tx.first + kx) * 4];
          const int64_t w = int64_t(ty.weights[ky]) * int64_t(tx.weights[kx]);
          for (int c = 0; c < 4; ++c) sum[c] += p[c] * w;
        }
      }
      for (int64_t v : sum) out.push_back(float(double(v) * (1.0 / unit)));
    }
  }
  return out;
}

uint32_t LiteralChannel(float v) { return uint32_t(std::clamp(std::nearbyint(v), 0.0f, 255.0f)); }

QImage LiteralStraight(const std::vector<float>& v, int w, int h) {
  QImage image(w, h, QImage::Format_ARGB32);
  for (int i = 0; i < w * h; ++i) {
    const float* p = &v[size_t(i) * 4];
    const float a = std::clamp(p[3], 0.0f, 255.0f);
    uint32_t px = LiteralChannel(a) << 24;
    if (px != 0) {
      for (int c = 0; c < 3; ++c) {
        px |= LiteralChannel(std::clamp(p[c], 0.0f, a) * (255.0f / a)) << (8 * c);
      }
    }
    image.setPixel(i % w, i / w, px);
  }
  return image;
}

// The source span one result pixel covers along an axis.
std::pair<int, int> Span(int i, int src, int dst) {
  const int first = int(int64_t(i) * src / dst);
  return {first, std::max(first, int((int64_t(i + 1) * src + dst - 1) / dst) - 1)};
}

QImage LiteralArea(const QImage& src, int w, int h) {
  const auto p = WholeNumbers(src);
  return LiteralStraight(LiteralFilter(p, src.width(), icon_downscale::AreaTaps(src.width(), w),
                                       icon_downscale::AreaTaps(src.height(), h)),
                         w, h);
}

QImage LiteralCrisp(const QImage& src, int w, int h) {
  const auto p = WholeNumbers(src);
  auto sinc = LiteralFilter(p, src.width(), icon_downscale::SincTaps(src.width(), w),
                            icon_downscale::SincTaps(src.height(), h));
  const auto area = LiteralFilter(p, src.width(), icon_downscale::AreaTaps(src.width(), w),
                                  icon_downscale::AreaTaps(src.height(), h));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      float* l = &sinc[(size_t(y) * w + x) * 4];
      const float* b = &area[(size_t(y) * w + x) * 4];
      if (l[3] >= 0.5f && b[3] >= 0.5f) {
        const float perL = 1.0f / l[3], perB = 1.0f / b[3];
        for (int c = 0; c < 3; ++c) {
          const float straight = l[c] * perL;
          l[c] = (straight + 1.2f * (straight - b[c] * perB)) * l[3];
        }
      }
      const auto [y0, y1] = Span(y, src.height(), h);
      const auto [x0, x1] = Span(x, src.width(), w);
      for (int c = 0; c < 4; ++c) {
        int64_t lo = INT64_MAX, hi = INT64_MIN;
        for (int sy = y0; sy <= y1; ++sy) {
          for (int sx = x0; sx <= x1; ++sx) {
            lo = std::min(lo, p[(size_t(sy) * src.width() + sx) * 4 + c]);
            hi = std::max(hi, p[(size_t(sy) * src.width() + sx) * 4 + c]);
          }
        }
        l[c] =
            std::clamp(l[c], float(double(lo) * (1.0 / 255.0)), float(double(hi) * (1.0 / 255.0)));
      }
    }
  }
  return LiteralStraight(sinc, w, h);
}

}  // namespace

TEST(IconDownscale, EachSizeIsItsFilterEvaluatedPixelByPixel) {
  const struct {
    QSize page, result;
  } cases[] = {
      {{1024, 1024}, {256, 256}}, {{1024, 1024}, {32, 32}}, {{1024, 600}, {48, 28}},
      {{512, 512}, {256, 256}},   {{512, 512}, {64, 64}},   {{512, 512}, {48, 48}},
      {{512, 512}, {16, 16}},     {{300, 200}, {128, 85}},  {{300, 200}, {48, 32}},
      {{37, 23}, {16, 10}},       {{16, 40}, {6, 16}},      {{40, 16}, {40, 7}},
      {{33, 9}, {1, 1}},
  };
  uint32_t seed = 1;
  for (const auto& c : cases) {
    // Whole weights adding up to one exactly, small enough in all for exact sums in doubles.
    for (const auto& [src, dst] : {std::pair(c.page.width(), c.result.width()),
                                   std::pair(c.page.height(), c.result.height())}) {
      for (const auto& taps :
           {icon_downscale::AreaTaps(src, dst), icon_downscale::SincTaps(src, dst)}) {
        for (const Taps& t : taps) {
          double sum = 0, magnitude = 0;
          for (double w : t.weights) {
            EXPECT_EQ(w, std::trunc(w)) << src << " to " << dst;
            sum += w;
            magnitude += std::abs(w);
          }
          EXPECT_EQ(sum, icon_downscale::kWeightOne) << src << " to " << dst;
          EXPECT_LE(magnitude, 2 * icon_downscale::kWeightOne) << src << " to " << dst;
        }
      }
    }
    const QImage page = RandomImage(c.page.width(), c.page.height(), seed++);
    const int w = c.result.width(), h = c.result.height();
    const std::string name = std::to_string(w) + "x" + std::to_string(h);
    EXPECT_EQ(DownscaleArea(page, w, h), LiteralArea(page, w, h)) << name;
    if (std::max(w, h) <= kCrispMaxSide) {
      EXPECT_EQ(DownscaleCrisp(page, w, h), LiteralCrisp(page, w, h)) << name;
    }
  }
}

TEST(IconDownscale, OnePassForManySizesGivesWhatEachSizeGivesAlone) {
  for (const QSize pageSize :
       {QSize(1024, 1024), QSize(512, 512), QSize(300, 140), QSize(20, 45)}) {
    const QImage page = RandomImage(pageSize.width(), pageSize.height(), 7);
    const IconDownscaler downscaler(page);
    const std::vector<int> sizes = {256, 180, 48, 16, 32, 20, 512, 1024};
    const std::vector<QImage> icons = downscaler.RenderIcons(sizes);
    ASSERT_EQ(icons.size(), sizes.size());
    for (size_t i = 0; i < sizes.size(); ++i) {
      EXPECT_EQ(icons[i], downscaler.RenderIcon(sizes[i])) << sizes[i];
      EXPECT_EQ(icons[i].size(), QSize(sizes[i], sizes[i])) << sizes[i];
    }
  }
}

namespace {

// Writes seeded noise over `area` of `page`.
void Scribble(QImage& page, const QRect& area, uint32_t seed) {
  const QImage noise = RandomImage(area.width(), area.height(), seed);
  for (int y = 0; y < area.height(); ++y) {
    for (int x = 0; x < area.width(); ++x) {
      page.setPixel(area.x() + x, area.y() + y, noise.pixel(x, y));
    }
  }
}

std::vector<QImage*> Pointers(std::vector<QImage>& icons) {
  std::vector<QImage*> out;
  for (QImage& icon : icons) out.push_back(&icon);
  return out;
}

void ExpectWhole(const QImage& page, const std::vector<QImage>& icons,
                 const std::vector<int>& sizes) {
  const IconDownscaler whole(page);
  for (size_t i = 0; i < sizes.size(); ++i) {
    EXPECT_EQ(icons[i], whole.RenderIcon(sizes[i])) << "size " << sizes[i];
  }
}

}  // namespace

TEST(IconUpdater, FollowsEachChangeWithTheBitsOfAWholeRender) {
  // What a step changes, and the area it is reported as (a drag reports more than it changes).
  const struct {
    QRect changed, told;
  } steps[] = {
      {{40, 30, 3, 3}, {40, 30, 3, 3}},         // a dot
      {{75, 0, 1, 100}, {60, 0, 30, 100}},      // a column, reported wider
      {{0, 55, 160, 1}, {0, 50, 160, 10}},      // a whole row
      {{0, 0, 1, 1}, {0, 0, 20, 20}},           // the corners
      {{159, 99, 1, 1}, {150, 90, 10, 10}},     //
      {{20, 10, 90, 70}, {20, 10, 90, 70}},     // most of the page
      {{100, 40, 2, 2}, {-50, -50, 400, 400}},  // reported beyond the page
      {{}, {30, 30, 40, 40}},                   // reported, nothing changed
  };
  // Area-averaged, crisp and whole sizes, a size with no pixels, one entry twice.
  const std::vector<int> sizes = {160, 128, 100, 64, 48, 40, 33, 16, 3, 1, 0, 16};
  QImage page = RandomImage(160, 100, 3);
  std::vector<QImage> icons = IconDownscaler(page).RenderIcons(sizes);
  // Painting copies: none yet, so the first step makes them whole.
  std::vector<QImage> paintedImages(sizes.size());
  std::vector<QImage*> painted = Pointers(paintedImages);
  IconUpdater updater;
  uint32_t seed = 10;
  for (const auto& step : steps) {
    SCOPED_TRACE(testing::Message() << step.changed.x() << "," << step.changed.y() << " "
                                    << step.changed.width() << "x" << step.changed.height());
    if (!step.changed.isEmpty()) Scribble(page, step.changed, ++seed);
    const std::vector<QImage> before = icons;
    std::vector<QRect> remade;
    updater.UpdateIcons(page, Pointers(icons), sizes, step.told, &remade, &painted);
    ExpectWhole(page, icons, sizes);
    for (size_t i = 0; i < sizes.size(); ++i) {
      EXPECT_EQ(paintedImages[i], icons[i].convertToFormat(QImage::Format_ARGB32_Premultiplied))
          << "size " << sizes[i];
    }
    // Every pixel that changed lies in the rectangle reported as remade.
    ASSERT_EQ(remade.size(), sizes.size());
    for (size_t i = 0; i < sizes.size(); ++i) {
      for (int y = 0; y < icons[i].height(); ++y) {
        for (int x = 0; x < icons[i].width(); ++x) {
          if (icons[i].pixel(x, y) != before[i].pixel(x, y)) {
            EXPECT_TRUE(remade[i].contains(x, y)) << sizes[i] << " " << x << "," << y;
          }
        }
      }
    }
  }
}

TEST(IconUpdater, ChangedRunsAndPageEdgesGiveTheBitsOfAWholeRender) {
  // Single pixels, rows changed over different runs, the page's edges and corners. Rows are
  // compared sixteen pixels at a time: changes just past the first such block from either end.
  const struct {
    std::vector<QRect> changed;
    QRect told;
  } steps[] = {
      {{{30, 8, 1, 1}}, {30, 8, 1, 1}},                          // one pixel
      {{{10, 20, 3, 1}, {120, 22, 5, 1}}, {10, 20, 115, 3}},     // two runs, one area
      {{{0, 0, 1, 103}}, {0, 0, 1, 103}},                        // the left edge
      {{{46, 60, 1, 1}}, {30, 60, 40, 1}},                       // 16 in from the told left
      {{{53, 64, 1, 1}}, {30, 64, 40, 1}},                       // 16 in from the told right
      {{{156, 102, 1, 1}}, {150, 95, 7, 8}},                     // last pixel of the page
      {{{0, 100, 157, 1}, {0, 102, 157, 1}}, {0, 100, 157, 3}},  // whole bottom rows
      {{{0, 0, 157, 103}}, {0, 0, 157, 103}},                    // everything
      {{}, {60, 40, 20, 20}},                                    // nothing
  };
  const std::vector<int> sizes = {160, 100, 64, 48, 40, 33, 24, 16, 5};
  // Noise and flat squares of one colour side by side: edges, and areas where the crisp
  // filter's hold decides.
  QImage page = RandomImage(157, 103, 21);
  {
    QPainter p(&page);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    for (int y = 0; y < page.height(); y += 16) {
      for (int x = (y / 16) % 2 * 16; x < page.width(); x += 32) {
        p.fillRect(x, y, 16, 16, QColor(x * 7 % 256, y * 5 % 256, 200, 60 + (x + y) % 190));
      }
    }
  }
  std::vector<QImage> icons = IconDownscaler(page).RenderIcons(sizes);
  IconUpdater updater;
  uint32_t seed = 30;
  for (const auto& step : steps) {
    SCOPED_TRACE(testing::Message() << "told " << step.told.x() << "," << step.told.y() << " "
                                    << step.told.width() << "x" << step.told.height());
    for (const QRect& r : step.changed) Scribble(page, r, ++seed);
    updater.UpdateIcons(page, Pointers(icons), sizes, step.told);
    ExpectWhole(page, icons, sizes);
  }
  // Many steps swinging a patch between its extremes (opaque white, then nothing): every change
  // is added to the kept sums, which must not drift from summing afresh.
  const QRect patch(70, 40, 9, 7);
  for (int step = 0; step < 60; ++step) {
    QPainter p(&page);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(patch.adjusted(0, 0, -(step % 5), 0), step % 2 ? Qt::transparent : Qt::white);
    p.end();
    updater.UpdateIcons(page, Pointers(icons), sizes, patch);
  }
  ExpectWhole(page, icons, sizes);
}

TEST(IconUpdater, APremultipliedPageIsFollowedAsItsStraightConversion) {
  // Steps on a premultiplied page, told as areas: the icons are those of the page QImage makes
  // straight. Partly transparent noise, so the conversion's rounding counts everywhere.
  QImage page = RandomImage(157, 103, 41).convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const std::vector<int> sizes = {157, 100, 48, 24, 16};
  std::vector<QImage> icons =
      IconDownscaler(page.convertToFormat(QImage::Format_ARGB32)).RenderIcons(sizes);
  IconUpdater updater;
  const QRect steps[] = {{40, 30, 3, 3}, {0, 0, 1, 103}, {10, 60, 147, 2}, {0, 0, 157, 103}};
  uint32_t seed = 50;
  for (const QRect& step : steps) {
    SCOPED_TRACE(testing::Message() << step.x() << "," << step.y());
    const QImage noise = RandomImage(step.width(), step.height(), ++seed);
    QPainter p(&page);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(step.topLeft(), noise);
    p.end();
    updater.UpdateIcons(page, Pointers(icons), sizes, step.adjusted(-2, -2, 2, 2));
    ExpectWhole(page.convertToFormat(QImage::Format_ARGB32), icons, sizes);
  }
}

TEST(IconUpdater, TheHoldNarrowsAgainWhenAnOutlyingPixelComesBack) {
  // Flat grey beside black: the sinc overshoots above the grey near the edge and only the hold
  // keeps it there. A pixel turned white widens its footprint's range; turned back, the range
  // must narrow again, or the overshoot shows.
  QImage page(160, 100, QImage::Format_ARGB32);
  page.fill(0xFF808080u);
  QPainter(&page).fillRect(0, 0, 77, 100, Qt::black);
  const std::vector<int> sizes = {48, 24, 16};
  std::vector<QImage> icons = IconDownscaler(page).RenderIcons(sizes);
  IconUpdater updater;
  for (int x = 78; x < 110; x += 3) {
    const QPoint at(x, 30 + x % 7);
    SCOPED_TRACE(testing::Message() << at.x() << "," << at.y());
    for (const uint32_t colour : {0xFFFFFFFFu, 0xFF808080u, 0xFF000000u, 0xFF808080u}) {
      page.setPixel(at, colour);
      updater.UpdateIcons(page, Pointers(icons), sizes, QRect(at, QSize(1, 1)));
      ExpectWhole(page, icons, sizes);
    }
  }
}

TEST(IconUpdater, KeepsAnewWhenForgottenOrWhenThePageOrTheSizesChange) {
  std::vector<int> sizes = {64, 48, 16};
  QImage page = RandomImage(120, 90, 4);
  std::vector<QImage> icons = IconDownscaler(page).RenderIcons(sizes);
  IconUpdater updater;
  Scribble(page, QRect(30, 30, 4, 4), 5);
  updater.UpdateIcons(page, Pointers(icons), sizes, QRect(30, 30, 4, 4));
  ExpectWhole(page, icons, sizes);

  // A change made elsewhere (the icons made whole again), then forgotten: the next step must not
  // read the page as it was kept before.
  Scribble(page, QRect(36, 30, 6, 6), 6);
  icons = IconDownscaler(page).RenderIcons(sizes);
  updater.Forget();
  Scribble(page, QRect(33, 33, 2, 2), 7);
  updater.UpdateIcons(page, Pointers(icons), sizes, QRect(33, 33, 2, 2));
  ExpectWhole(page, icons, sizes);

  // Another list of sizes; icons of a wrong size or format are made whole.
  sizes = {100, 40, 24, 16};
  icons = IconDownscaler(page).RenderIcons(sizes);
  icons[1] = QImage();
  icons[2] = icons[2].convertToFormat(QImage::Format_ARGB32_Premultiplied);
  Scribble(page, QRect(80, 10, 3, 50), 8);
  updater.UpdateIcons(page, Pointers(icons), sizes, QRect(80, 10, 3, 50));
  ExpectWhole(page, icons, sizes);

  // Another page size.
  page = RandomImage(70, 140, 9);
  icons.assign(sizes.size(), QImage());
  updater.UpdateIcons(page, Pointers(icons), sizes, page.rect());
  ExpectWhole(page, icons, sizes);
  Scribble(page, QRect(10, 100, 50, 1), 10);
  updater.UpdateIcons(page, Pointers(icons), sizes, QRect(10, 100, 50, 1));
  ExpectWhole(page, icons, sizes);
}

TEST(FitRectangle, ShrinksKeepingProportionsAndCentres) {
  struct Row {
    float sw, sh, box;
    FitResult expected;
  };
  for (const Row& r : std::vector<Row>{{40, 20, 32, {0, 8, 32, 16}},
                                       {40, 20, 24, {0, 6, 24, 12}},
                                       {20, 20, 16, {0, 0, 16, 16}},
                                       {20, 40, 16, {4, 0, 8, 16}},
                                       {10, 6, 16, {3, 5, 10, 6}},  // never enlarged
                                       {512, 100, 48, {0, 19, 48, 9}}}) {
    const FitResult f = FitRectangle(r.sw, r.sh, r.box, r.box);
    EXPECT_EQ(f.X, r.expected.X) << r.sw << "x" << r.sh << " in " << r.box;
    EXPECT_EQ(f.Y, r.expected.Y) << r.sw << "x" << r.sh << " in " << r.box;
    EXPECT_EQ(f.W, r.expected.W) << r.sw << "x" << r.sh << " in " << r.box;
    EXPECT_EQ(f.H, r.expected.H) << r.sw << "x" << r.sh << " in " << r.box;
  }
}
