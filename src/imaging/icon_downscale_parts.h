#pragma once

// The pixel kernels and filter geometry the icon downscale and its incremental updater share.
// Internal to imaging/: the downscale, the updater and the filter passes include it.

#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "imaging/icon_filter_taps.h"

namespace icon_downscale_parts {

using icon_downscale::AreaTaps;
using icon_downscale::kWeightOne;
using icon_downscale::SincTaps;
using icon_downscale::Taps;

// How much of the sinc's colour detail over the area average is added once more. The outline
// (alpha) gets none: sharpening it bought almost no crispness for a large loss of fidelity.
constexpr float kDetailGain = 1.2f;

inline int Last(const Taps& t) { return t.first + int(t.weights.size()) - 1; }

// While filtering, a pixel is four whole numbers b, g, r, a: each colour times the alpha, and
// the alpha times 255, so all four are premultiplied levels times 255 (0 to 65025). The weights
// are whole numbers too, and the taps of a pixel weigh at most twice kWeightOne in all, so every
// product and every sum of a filter pass across and down stays a whole number below 2^53: exact
// in a double. Sums can therefore be taken in any order, and a change added to a kept sum, with
// the same bits as summing afresh.
typedef double Sum4 __attribute__((vector_size(32)));

// Always inlined, so how such a vector would be passed to a real call does not matter.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"
__attribute__((always_inline)) inline Sum4 Load(const double* p) {
  Sum4 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

__attribute__((always_inline)) inline void Store(double* p, Sum4 v) {
  std::memcpy(p, &v, sizeof v);
}
#pragma GCC diagnostic pop

// Four floats as one vector (a pixel's b, g, r, a): each lane computed on its own, exactly as a
// float would be.
typedef float Float4 __attribute__((vector_size(16)));

inline Float4 LoadFloat4(const float* p) {
  Float4 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

inline void StoreFloat4(float* p, Float4 v) { std::memcpy(p, &v, sizeof v); }

// Lane by lane, as std::min and std::max.
inline Float4 Lower(Float4 a, Float4 b) { return b < a ? b : a; }
inline Float4 Higher(Float4 a, Float4 b) { return a < b ? b : a; }

// A filtered sum (across and down) per premultiplied level, and a whole number's. Levels are
// taken by multiplying with the inverse: a power of two apart, so a flat area's sums and its
// whole numbers give the same level.
constexpr double kPerSum = 1.0 / (kWeightOne * kWeightOne * 255.0);
constexpr double kPerWhole = 1.0 / 255.0;

// The four whole numbers of a straight pixel.
template <class T>
inline void Premultiplied(uint32_t c, T* out) {
  const uint32_t a = c >> 24;
  out[0] = T((c & 0xFF) * a);
  out[1] = T(((c >> 8) & 0xFF) * a);
  out[2] = T(((c >> 16) & 0xFF) * a);
  out[3] = T(a * 255);
}

// Columns x0..x1 of row y, into their places in `out` (pixel x at out + x * 4).
template <class T>
inline void PremultiplyRow(const QImage& page, int y, int x0, int x1, T* out) {
  const auto* row = reinterpret_cast<const uint32_t*>(page.constScanLine(y));
  for (int x = x0; x <= x1; ++x) Premultiplied(row[x], out + size_t(x) * 4);
}

// A filtered sum in premultiplied levels (colour times alpha / 255, alpha 0 to 255).
inline Float4 SumLevels(const double* sum) {
  return __builtin_convertvector(Load(sum) * kPerSum, Float4);
}

// Each lane rounded to the nearest whole number, ties to even, as std::nearbyint does.
inline void RoundLanes(Float4 v, int32_t* out) {
#if defined(__SSE2__)
  typedef int32_t Int4 __attribute__((vector_size(16)));
  const Int4 r = __builtin_ia32_cvtps2dq(v);
  std::memcpy(out, &r, sizeof r);
#else
  for (int c = 0; c < 4; ++c) out[c] = int32_t(std::nearbyint(v[c]));
#endif
}

// A premultiplied pixel in levels, straight.
inline uint32_t StraightPixel(Float4 v) {
  const float a = std::clamp(v[3], 0.0f, 255.0f);
  const Float4 zero = {0, 0, 0, 0};
  const Float4 alphas = {a, a, a, a};
  Float4 straight = Lower(Higher(v, zero), alphas) * (255.0f / a);
  straight[3] = a;
  int32_t c[4];
  RoundLanes(straight, c);
  if (c[3] == 0) return 0;
  uint32_t px = uint32_t(c[3]) << 24;
  for (int i = 0; i < 3; ++i) px |= uint32_t(std::clamp(c[i], 0, 255)) << (8 * i);
  return px;
}

// The crisp shrink's sinc pixel `l` with its colour detail over the area average `b` added once
// more. The detail is taken on straight colours: a shape of one colour then keeps that colour up
// to its outline, where premultiplied detail without the alpha's would tint the edge.
inline Float4 WithDetail(Float4 l, Float4 b) {
  if (l[3] < 0.5f || b[3] < 0.5f) return l;
  const float perL = 1.0f / l[3], perB = 1.0f / b[3];
  const Float4 straight = l * perL;
  Float4 out = (straight + kDetailGain * (straight - b * perB)) * l[3];
  out[3] = l[3];
  return out;
}

// The area average's result pixel from its sum.
inline uint32_t AreaPixel(const double* area) { return StraightPixel(SumLevels(area)); }

// The crisp result pixel from its sinc and area sums, held within the lowest and highest levels
// of each channel over its footprint.
inline uint32_t CrispPixel(const double* sinc, const double* area, Float4 lo, Float4 hi) {
  const Float4 l = WithDetail(SumLevels(sinc), SumLevels(area));
  return StraightPixel(Lower(Higher(l, lo), hi));
}

// The source span [first, last] a result pixel covers along one axis.
inline void Footprint(int i, int src, int dst, int& first, int& last) {
  first = int(int64_t(i) * src / dst);
  last = std::max(first, int((int64_t(i + 1) * src + dst - 1) / dst) - 1);
}

// A window of a result: `width` x `height` pixels from (x0, y0) of a dstWidth x dstHeight result.
struct ResultPart {
  int dstWidth, dstHeight;
  int x0 = 0, y0 = 0, width = dstWidth, height = dstHeight;
};

inline QImage AsArgb32(const QImage& src) {
  return src.format() == QImage::Format_ARGB32 ? src : src.convertToFormat(QImage::Format_ARGB32);
}

}  // namespace icon_downscale_parts
