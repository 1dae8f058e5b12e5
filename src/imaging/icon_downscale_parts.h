#pragma once

// The pixel kernels and filter geometry the icon downscale and its incremental updater share.
// Internal to imaging/: only icon_downscale.cpp and icon_updater.cpp include it.

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "imaging/icon_filter_taps.h"

namespace icon_downscale_parts {

using icon_downscale::AreaTaps;
using icon_downscale::SincTaps;
using icon_downscale::Taps;

// How much of the sinc's colour detail over the area average is added once more. The outline
// (alpha) gets none: sharpening it bought almost no crispness for a large loss of fidelity.
constexpr float kDetailGain = 1.2f;

inline int Last(const Taps& t) { return t.first + int(t.weights.size()) - 1; }

// Pixels are four floats, b, g, r, a, premultiplied. Every sum below adds its terms in the
// order of the taps, starting from zero, so the streamed passes give the same bits as filtering
// whole planes would.

// The four channels of a pixel as one vector: each lane is multiplied and added on its own,
// exactly as four separate floats would be, only in one instruction.
typedef float Pixel4 __attribute__((vector_size(16)));

inline Pixel4 Load(const float* p) {
  Pixel4 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

inline void Store(float* p, Pixel4 v) { std::memcpy(p, &v, sizeof v); }

// The premultiplying factor of each alpha value.
struct AlphaFactors {
  float k[256];
  AlphaFactors() {
    for (int a = 0; a < 256; ++a) k[a] = float(a) / 255.0f;
  }
};

// Columns x0..x1 of row y, into their places in `out` (a whole row of floats; pixel x at
// out + x * step, so rows may be kept interleaved).
inline void PremultiplyRow(const QImage& page, int y, int x0, int x1, const AlphaFactors& f,
                           float* out, size_t step = 4) {
  const auto* row = reinterpret_cast<const uint32_t*>(page.constScanLine(y));
  out += size_t(x0) * step;
  for (int x = x0; x <= x1; ++x, out += step) {
    const uint32_t c = row[x];
    const float k = f.k[c >> 24];
    out[0] = float(c & 0xFF) * k;
    out[1] = float((c >> 8) & 0xFF) * k;
    out[2] = float((c >> 16) & 0xFF) * k;
    out[3] = float(c >> 24);
  }
}

inline uint32_t Channel(float v) { return uint32_t(std::clamp(std::nearbyint(v), 0.0f, 255.0f)); }

inline uint32_t StraightPixel(const float* in) {
  const float a = std::clamp(in[3], 0.0f, 255.0f);
  const uint32_t alpha = Channel(a);
  if (alpha == 0) return 0;
  const float k = 255.0f / a;
  uint32_t px = alpha << 24;
  for (int c = 0; c < 3; ++c) px |= Channel(std::clamp(in[c], 0.0f, a) * k) << (8 * c);
  return px;
}

inline void StraightRow(const float* in, int width, uint32_t* out) {
  for (int x = 0; x < width; ++x, in += 4) out[x] = StraightPixel(in);
}

// The crisp shrink's sinc pixel `l` with its colour detail over the area average `b` added once
// more. The detail is taken on straight colours: a shape of one colour then keeps that colour up
// to its outline, where premultiplied detail without the alpha's would tint the edge.
inline void AddDetail(float* l, const float* b) {
  if (l[3] < 0.5f || b[3] < 0.5f) return;
  for (int c = 0; c < 3; ++c) {
    const float straight = l[c] / l[3];
    l[c] = (straight + kDetailGain * (straight - b[c] / b[3])) * l[3];
  }
}

// Result columns from..to of one row filtered across: column x is stored at out + x * stride.
// Four columns are summed side by side, each still from zero with its taps in order, so the bits
// are those of one column at a time while the additions do not wait on each other. A group of
// fewer than four repeats its first column in the spare places and stores only its own.
inline void AcrossColumns(const std::vector<Taps>& xs, int from, int to, const float* src, float* out,
                   size_t stride) {
  for (int x = from; x <= to; x += 4) {
    const int m = std::min(4, to - x + 1);
    const Taps& t0 = xs[x];
    const Taps& t1 = xs[m > 1 ? x + 1 : x];
    const Taps& t2 = xs[m > 2 ? x + 2 : x];
    const Taps& t3 = xs[m > 3 ? x + 3 : x];
    const float* i0 = src + size_t(t0.first) * 4;
    const float* i1 = src + size_t(t1.first) * 4;
    const float* i2 = src + size_t(t2.first) * 4;
    const float* i3 = src + size_t(t3.first) * 4;
    const size_t common = std::min({t0.weights.size(), t1.weights.size(), t2.weights.size(),
                                    t3.weights.size()});
    Pixel4 a0 = {0, 0, 0, 0}, a1 = a0, a2 = a0, a3 = a0;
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
  void Feed(int r, const float* src, Done&& done) {
    const int h = int(ys_.size());
    for (; begun_ < h && ys_[begun_].first <= r; ++begun_) {
      std::fill_n(Row(begun_), width_ * 4, 0.0f);
    }
    bool filtered = false;
    for (int y = next_; y < begun_; ++y) {
      const size_t k = size_t(r - ys_[y].first);
      if (k >= ys_[y].weights.size()) continue;
      if (!filtered) Across(src);
      filtered = true;
      const float wt = ys_[y].weights[k];
      float* dst = Row(y);
      for (int i = 0; i < width_ * 4; i += 4) {
        Store(dst + i, Load(dst + i) + Load(&across_[size_t(i)]) * wt);
      }
    }
    for (; next_ < begun_ && Last(ys_[next_]) <= r; ++next_) done(next_, Row(next_));
  }

 private:
  float* Row(int y) { return rows_.data() + size_t(y % slots_) * width_ * 4; }

  void Across(const float* src) { AcrossColumns(xs_, 0, width_ - 1, src, across_.data(), 4); }

  std::vector<Taps> xs_, ys_;
  int width_;
  int slots_ = 1;
  int begun_ = 0;  // result rows whose first tap row has arrived
  int next_ = 0;   // the oldest result row `done` has not received
  std::vector<float> across_;
  std::vector<float> rows_;
};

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

// Lowest and highest value of every channel over the source pixels each result pixel covers.
class FootprintRange {
 public:
  FootprintRange(int srcWidth, int srcHeight, const ResultPart& part)
      : srcWidth_(srcWidth), srcHeight_(srcHeight), part_(part), width_(part.width),
        height_(part.height),
        lo_(size_t(width_) * height_ * 4, std::numeric_limits<float>::infinity()),
        hi_(size_t(width_) * height_ * 4, -std::numeric_limits<float>::infinity()),
        rowLo_(size_t(width_) * 4), rowHi_(size_t(width_) * 4) {}

  void Feed(int r, const float* src) {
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
      for (int i = 0; i < width_ * 4; i += 4) {
        const Pixel4 l = Load(lo + i), h = Load(hi + i);
        const Pixel4 rl = Load(&rowLo_[size_t(i)]), rh = Load(&rowHi_[size_t(i)]);
        Store(lo + i, rl < l ? rl : l);
        Store(hi + i, h < rh ? rh : h);
      }
    }
  }

  // Holds every channel of every pixel of `plane` (width x height) within its range.
  void Hold(std::vector<float>& plane) const {
    for (size_t i = 0; i < plane.size(); ++i) plane[i] = std::clamp(plane[i], lo_[i], hi_[i]);
  }

 private:
  void ReduceRow(const float* src) {
    for (int x = 0; x < width_; ++x) {
      int x0, x1;
      Footprint(part_.x0 + x, srcWidth_, part_.dstWidth, x0, x1);
      Pixel4 lo = Load(src + size_t(x0) * 4), hi = lo;
      for (int xx = x0 + 1; xx <= x1; ++xx) {
        const Pixel4 p = Load(src + size_t(xx) * 4);
        lo = p < lo ? p : lo;  // std::min and std::max lane by lane
        hi = hi < p ? p : hi;
      }
      Store(&rowLo_[size_t(x) * 4], lo);
      Store(&rowHi_[size_t(x) * 4], hi);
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
