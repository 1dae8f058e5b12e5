#include "files/icon_downscale.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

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
