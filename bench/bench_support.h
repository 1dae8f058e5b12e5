#pragma once

#include <benchmark/benchmark.h>

#include <QImage>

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
