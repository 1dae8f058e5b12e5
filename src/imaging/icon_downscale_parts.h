#pragma once

// The pixel kernels and filter geometry the icon downscale and its incremental updater share.
// Internal to imaging/: only icon_downscale.cpp and icon_updater.cpp include it.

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

// Whole numbers in levels.
inline Float4 WholeLevels(const float* whole) {
  typedef double Double4 __attribute__((vector_size(32)));
  return __builtin_convertvector(__builtin_convertvector(LoadFloat4(whole), Double4) * kPerWhole,
                                 Float4);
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

// Result columns from..to of one row filtered across: column x is stored at out + x * stride.
// Four columns are summed side by side so the additions do not wait on each other.
inline void AcrossColumns(const std::vector<Taps>& xs, int from, int to, const double* src,
                          double* out, size_t stride) {
  for (int x = from; x <= to; x += 4) {
    const int m = std::min(4, to - x + 1);
    const Taps& t0 = xs[x];
    const Taps& t1 = xs[m > 1 ? x + 1 : x];
    const Taps& t2 = xs[m > 2 ? x + 2 : x];
    const Taps& t3 = xs[m > 3 ? x + 3 : x];
    const double* i0 = src + size_t(t0.first) * 4;
    const double* i1 = src + size_t(t1.first) * 4;
    const double* i2 = src + size_t(t2.first) * 4;
    const double* i3 = src + size_t(t3.first) * 4;
    const size_t common = std::min({t0.weights.size(), t1.weights.size(), t2.weights.size(),
                                    t3.weights.size()});
    Sum4 a0 = {0, 0, 0, 0}, a1 = a0, a2 = a0, a3 = a0;
    for (size_t k = 0; k < common; ++k) {
      a0 += Load(i0 + k * 4) * t0.weights[k];
      a1 += Load(i1 + k * 4) * t1.weights[k];
      a2 += Load(i2 + k * 4) * t2.weights[k];
      a3 += Load(i3 + k * 4) * t3.weights[k];
    }
    for (size_t k = common; k < t0.weights.size(); ++k) a0 += Load(i0 + k * 4) * t0.weights[k];
    for (size_t k = common; k < t1.weights.size(); ++k) a1 += Load(i1 + k * 4) * t1.weights[k];
    for (size_t k = common; k < t2.weights.size(); ++k) a2 += Load(i2 + k * 4) * t2.weights[k];
    for (size_t k = common; k < t3.weights.size(); ++k) a3 += Load(i3 + k * 4) * t3.weights[k];
    Store(out + size_t(x) * stride, a0);
    if (m > 1) Store(out + size_t(x + 1) * stride, a1);
    if (m > 2) Store(out + size_t(x + 2) * stride, a2);
    if (m > 3) Store(out + size_t(x + 3) * stride, a3);
  }
}

// One separable filter fed with source rows in order: each source row is filtered across once,
// then added into every result row whose taps include it. A result row is handed on as soon as
// its last tap row has arrived, so only the rows in flight are held.
class RowResampler {
 public:
  RowResampler(std::vector<Taps> xs, std::vector<Taps> ys)
      : xs_(std::move(xs)),
        ys_(std::move(ys)),
        width_(int(xs_.size())),
        across_(size_t(width_) * 4) {
    // At most the rows begun before the oldest unfinished one ends are in flight at once.
    const int h = int(ys_.size());
    for (int y = 0, begun = 0; y < h; ++y) {
      while (begun < h && ys_[begun].first <= Last(ys_[y])) ++begun;
      slots_ = std::max(slots_, begun - y);
    }
    rows_.resize(size_t(slots_) * width_ * 4);
  }

  // Source row r, rows in order from 0; `done(y, row)` receives each result row it completes.
  template <class Done>
  void Feed(int r, const double* src, Done&& done) {
    const int h = int(ys_.size());
    for (; begun_ < h && ys_[begun_].first <= r; ++begun_) {
      std::fill_n(Row(begun_), width_ * 4, 0.0);
    }
    bool filtered = false;
    for (int y = next_; y < begun_; ++y) {
      const size_t k = size_t(r - ys_[y].first);
      if (k >= ys_[y].weights.size()) continue;
      if (!filtered) Across(src);
      filtered = true;
      const double wt = ys_[y].weights[k];
      double* dst = Row(y);
      for (int i = 0; i < width_ * 4; i += 4) {
        Store(dst + i, Load(dst + i) + Load(&across_[size_t(i)]) * wt);
      }
    }
    for (; next_ < begun_ && Last(ys_[next_]) <= r; ++next_) done(next_, Row(next_));
  }

 private:
  double* Row(int y) { return rows_.data() + size_t(y % slots_) * width_ * 4; }

  void Across(const double* src) { AcrossColumns(xs_, 0, width_ - 1, src, across_.data(), 4); }

  std::vector<Taps> xs_, ys_;
  int width_;
  int slots_ = 1;
  int begun_ = 0;  // result rows whose first tap row has arrived
  int next_ = 0;   // the oldest result row `done` has not received
  std::vector<double> across_;
  std::vector<double> rows_;
};

// The source span [first, last] a result pixel covers along one axis.
inline void Footprint(int i, int src, int dst, int& first, int& last) {
  first = int(int64_t(i) * src / dst);
  last = std::max(first, int((int64_t(i + 1) * src + dst - 1) / dst) - 1);
}

// The lowest and highest of each channel over columns x0..x1 of a row of whole numbers.
// Two pixels a turn into separate lanes, so each comparison need not wait for the one before.
inline void RangeOfRun(const float* row, int x0, int x1, float* lo, float* hi) {
  Float4 l = LoadFloat4(row + size_t(x0) * 4), h = l, l2 = l, h2 = l;
  int x = x0 + 1;
  for (; x + 1 <= x1; x += 2) {
    const Float4 v = LoadFloat4(row + size_t(x) * 4);
    const Float4 w = LoadFloat4(row + size_t(x + 1) * 4);
    l = Lower(l, v);
    h = Higher(h, v);
    l2 = Lower(l2, w);
    h2 = Higher(h2, w);
  }
  if (x <= x1) {
    const Float4 v = LoadFloat4(row + size_t(x) * 4);
    l = Lower(l, v);
    h = Higher(h, v);
  }
  StoreFloat4(lo, Lower(l, l2));
  StoreFloat4(hi, Higher(h, h2));
}

inline void RangeOfRun(const double* row, int x0, int x1, float* lo, float* hi) {
  for (int c = 0; c < 4; ++c) {
    double l = row[size_t(x0) * 4 + c], h = l;
    for (int x = x0 + 1; x <= x1; ++x) {
      const double v = row[size_t(x) * 4 + c];
      l = std::min(l, v);
      h = std::max(h, v);
    }
    lo[c] = float(l);
    hi[c] = float(h);
  }
}

// A window of a result: `width` x `height` pixels from (x0, y0) of a dstWidth x dstHeight result.
struct ResultPart {
  int dstWidth, dstHeight;
  int x0 = 0, y0 = 0, width = dstWidth, height = dstHeight;
};

// Lowest and highest whole number of every channel over the source pixels each result pixel
// covers.
class FootprintRange {
 public:
  FootprintRange(int srcWidth, int srcHeight, const ResultPart& part)
      : srcWidth_(srcWidth), srcHeight_(srcHeight), part_(part), width_(part.width),
        height_(part.height),
        lo_(size_t(width_) * height_ * 4, std::numeric_limits<float>::infinity()),
        hi_(size_t(width_) * height_ * 4, -std::numeric_limits<float>::infinity()),
        rowLo_(size_t(width_) * 4), rowHi_(size_t(width_) * 4) {}

  void Feed(int r, const double* src) {
    int y0, y1;
    for (; next_ < height_; ++next_) {
      Footprint(part_.y0 + next_, srcHeight_, part_.dstHeight, y0, y1);
      if (y1 >= r) break;
    }
    bool reduced = false;
    for (int y = next_; y < height_; ++y) {
      Footprint(part_.y0 + y, srcHeight_, part_.dstHeight, y0, y1);
      if (y0 > r) break;
      if (!reduced) ReduceRow(src);
      reduced = true;
      float* lo = &lo_[size_t(y) * width_ * 4];
      float* hi = &hi_[size_t(y) * width_ * 4];
      for (size_t i = 0; i < size_t(width_) * 4; ++i) {
        lo[i] = std::min(lo[i], rowLo_[i]);
        hi[i] = std::max(hi[i], rowHi_[i]);
      }
    }
  }

  // The range of result pixel i (row-major over the part).
  const float* Lo(size_t i) const { return &lo_[i * 4]; }
  const float* Hi(size_t i) const { return &hi_[i * 4]; }

 private:
  void ReduceRow(const double* src) {
    for (int x = 0; x < width_; ++x) {
      int x0, x1;
      Footprint(part_.x0 + x, srcWidth_, part_.dstWidth, x0, x1);
      RangeOfRun(src, x0, x1, &rowLo_[size_t(x) * 4], &rowHi_[size_t(x) * 4]);
    }
  }

  int srcWidth_, srcHeight_;
  ResultPart part_;
  int width_, height_;
  int next_ = 0;
  std::vector<float> lo_, hi_, rowLo_, rowHi_;
};

inline QImage AsArgb32(const QImage& src) {
  return src.format() == QImage::Format_ARGB32 ? src : src.convertToFormat(QImage::Format_ARGB32);
}

}  // namespace icon_downscale_parts
