#pragma once

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

// Pieces the benchmarks share: a reproducible layer picture and the memcpy every ratio is
// measured against in the same run.

// Mixed alpha: transparent, opaque and partial pixels in a random pattern.
inline QImage MixedAlphaImage(int side, unsigned seed) {
  QImage img(side, side, QImage::Format_ARGB32);
  std::mt19937 rng(seed);
  for (int y = 0; y < side; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(img.scanLine(y));
    for (int x = 0; x < side; ++x) {
      const uint32_t r = rng();
      const uint32_t kind = r % 3;
      const uint32_t alpha = kind == 0 ? 0 : kind == 1 ? 255 : (r >> 8) & 0xFF;
      row[x] = (alpha << 24) | (r >> 8 & 0xFFFFFF);
    }
  }
  return img;
}

// Icon-like artwork: a soft disc with a gradient, a frame, faint noise, transparent corners.
inline QImage IconArtwork(int size, uint32_t seed) {
  QImage image(size, size, QImage::Format_ARGB32);
  image.fill(0);
  {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient g(size * 0.4, size * 0.35, size * 0.6);
    g.setColorAt(0, QColor::fromHsv(int(seed * 37 % 360), 180, 255));
    g.setColorAt(1, QColor::fromHsv(int(seed * 37 % 360), 255, 90, 230));
    p.setBrush(g);
    p.setPen(QPen(QColor(20, 20, 20, 200), size / 40.0));
    p.drawEllipse(QRectF(size * 0.06, size * 0.06, size * 0.88, size * 0.88));
  }
  std::mt19937 rng(seed);
  for (int y = 0; y < size; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(image.scanLine(y));
    for (int x = 0; x < size; ++x) {
      if ((row[x] >> 24) == 0) continue;
      row[x] ^= rng() & 0x00030303u;  // faint noise, as in photographs and filters
    }
  }
  return image;
}

// The fastest of `runs` memcpys of `bytes`, in seconds.
inline double BestMemcpySeconds(std::size_t bytes, int runs) {
  std::vector<char> src(bytes, 1), dst(bytes, 0);
  double best = 1e9;
  for (int i = 0; i < runs; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    std::memcpy(dst.data(), src.data(), bytes);
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
    best = std::min(best,
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  return best;
}
