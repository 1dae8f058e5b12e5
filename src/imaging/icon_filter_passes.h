#pragma once

// The passes of the icon filters: streamed over a whole page for a whole render, and over the
// kept sums the icon updater follows a drag with. Internal to imaging/.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "imaging/icon_downscale_parts.h"
#include "imaging/icon_filter_taps.h"

namespace icon_filter {

using icon_downscale::Taps;
using icon_downscale_parts::Footprint;
using icon_downscale_parts::Last;
using icon_downscale_parts::ResultPart;

// Along one axis of one size: for each result pixel, the first and last source pixel a filter
// reads. Both rise with the result pixel, so the results a source span reaches are a run, looked
// up for each source pixel once.
struct Reach {
  std::vector<int> lo, hi;
  // The result pixels reading source [a, b]; first > last when none.
  void Results(int a, int b, int& first, int& last) const {
    first = firstOf[size_t(a)];
    last = lastOf[size_t(b)];
  }
  // For each source pixel, the first result whose span ends at or after it and the last whose
  // span starts at or before it.
  std::vector<int> firstOf, lastOf;
};
Reach TapsReach(const std::vector<Taps>& taps, int src);
Reach FootprintReach(int src, int dst);

// The result rows of each result column to make again (first > last when none).
struct Marks {
  std::vector<int> first, last;
  void Reset(int width);
  void Mark(int x0, int x1, int y0, int y1);
};

// The change of one page pixel (c, r), in whole numbers.
struct Dot {
  int c, r;
  double d[4];
};

// Narrows c0..c1 to the run where the rows differ (c0 > c1 when they are equal there).
void ChangedRun(const uint32_t* now, const uint32_t* before, int& c0, int& c1);

// One filter of one size: its taps, the results each page pixel reaches, and every result
// pixel's sum, a column's sums together: result (x, y) at (x * height + y) * 4. A change is
// added to the sums it reaches in the order that costs least: a run along a row is filtered
// across first (AddRow), a change down a column is filtered down first (AddColumn). The sums
// are exact, so the order never shows in the bits.
class FilterSums {
 public:
  FilterSums() = default;
  FilterSums(std::vector<Taps> xs, std::vector<Taps> ys, int pageColumns, int pageRows);

  bool Empty() const { return xs_.empty(); }
  const std::vector<Taps>& Xs() const { return xs_; }
  const std::vector<Taps>& Ys() const { return ys_; }
  const Reach& ReachX() const { return reachX_; }
  const Reach& ReachY() const { return reachY_; }
  const double* At(int x, int y) const { return &sums_[(size_t(x) * ys_.size() + size_t(y)) * 4]; }
  double* At(int x, int y) { return &sums_[(size_t(x) * ys_.size() + size_t(y)) * 4]; }

  // The change of page row r over columns c0..c1 (pixel c at change + (c - c0) * 4).
  void AddRow(int r, int c0, int c1, const double* change, Marks& marks);
  // The changes of one page column, rows rising.
  void AddColumn(const Dot* dots, size_t n, Marks& marks);

 private:
  std::vector<Taps> xs_, ys_;
  Reach reachX_, reachY_;
  std::vector<double> sums_;
  std::vector<double> down_;  // room for one page row's weights down
};

// The hold's range of a run of pixels: the lowest whole number of each channel (b, g, r, a) and
// then the highest, eight 16-bit numbers (whole numbers run to 65025).
struct Range8 {
  uint16_t v[8];
};

// The range of straight pixels x0..x1 of a row, read again.
Range8 RangeOfStraight(const uint32_t* row, int x0, int x1);
// The range of both.
Range8 Combine(const Range8& a, const Range8& b);
// The lowest and highest ends of a range in premultiplied levels (lo[4], then hi[4]).
void RangeLevels(const Range8& range, float* levels);

// The kernels of a whole render: every result column of one row of whole numbers (pixel c at
// src + c * 4) filtered across into out + x * 4; and dst[i] += src[i] * weight for n doubles.
void AcrossAll(const Taps* xs, int count, const double* src, double* out);
void AddTimes(double* dst, const double* src, double weight, size_t n);

// A footprint row's range after pixels c0..c1 of the row changed from before[0..c1 - c0] to
// now[c0..c1] (`now` the whole row of straight pixels; the footprint spans f0..f1). Read again
// from the whole footprint only where the changed pixels alone cannot tell: where the old values
// held an end that the new ones leave.
void FollowRange(Range8& range, const uint32_t* now, const uint32_t* before, int c0, int c1, int f0,
                 int f1);

// The hold's ranges of result pixels (x, y0..y1) of a size h results high, over their whole
// footprints, from the ranges of each page row (column x over page row r at rowRange[x *
// pageRows + r]), in levels: eight floats per result pixel, lowest then highest, at range +
// (x * h + y) * 8.
void FootprintColumn(const Range8* rowRange, int pageRows, int h, int x, int y0, int y1,
                     float* range);

// Result pixels (x, y0..y1) of a size made from their sums into `out` (row y at out + y *
// stride), as a whole render makes them; the crisp ones held within their ranges.
void AreaColumn(const FilterSums& area, int x, int y0, int y1, uint32_t* out, size_t stride);
void CrispColumn(const FilterSums& sinc, const FilterSums& area, const float* range, int x, int y0,
                 int y1, uint32_t* out, size_t stride);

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
      AddTimes(Row(y), across_.data(), ys_[y].weights[k], size_t(width_) * 4);
    }
    for (; next_ < begun_ && Last(ys_[next_]) <= r; ++next_) done(next_, Row(next_));
  }

 private:
  double* Row(int y) { return rows_.data() + size_t(y % slots_) * width_ * 4; }

  void Across(const double* src) { AcrossAll(xs_.data(), width_, src, across_.data()); }

  std::vector<Taps> xs_, ys_;
  int width_;
  int slots_ = 1;
  int begun_ = 0;  // result rows whose first tap row has arrived
  int next_ = 0;   // the oldest result row `done` has not received
  std::vector<double> across_;
  std::vector<double> rows_;
};

// The range of every channel over the source pixels each result pixel covers.
class FootprintRange {
 public:
  FootprintRange(int srcWidth, int srcHeight, const ResultPart& part)
      : srcWidth_(srcWidth),
        srcHeight_(srcHeight),
        part_(part),
        width_(part.width),
        height_(part.height),
        ranges_(size_t(width_) * height_),
        rowRanges_(size_t(width_)),
        begun_(size_t(height_), false) {}

  // Source row r (straight pixels), rows in order from 0.
  void Feed(int r, const uint32_t* row) {
    int y0, y1;
    for (; next_ < height_; ++next_) {
      Footprint(part_.y0 + next_, srcHeight_, part_.dstHeight, y0, y1);
      if (y1 >= r) break;
    }
    bool reduced = false;
    for (int y = next_; y < height_; ++y) {
      Footprint(part_.y0 + y, srcHeight_, part_.dstHeight, y0, y1);
      if (y0 > r) break;
      if (!reduced) ReduceRow(row);
      reduced = true;
      Range8* out = &ranges_[size_t(y) * width_];
      for (int x = 0; x < width_; ++x) {
        out[x] = begun_[size_t(y)] ? Combine(out[x], rowRanges_[size_t(x)]) : rowRanges_[size_t(x)];
      }
      begun_[size_t(y)] = true;
    }
  }

  // The range of result pixel i (row-major over the part) in levels: lowest four, highest four.
  void Levels(size_t i, float* levels) const { RangeLevels(ranges_[i], levels); }

 private:
  void ReduceRow(const uint32_t* row) {
    for (int x = 0; x < width_; ++x) {
      int x0, x1;
      Footprint(part_.x0 + x, srcWidth_, part_.dstWidth, x0, x1);
      rowRanges_[size_t(x)] = RangeOfStraight(row, x0, x1);
    }
  }

  int srcWidth_, srcHeight_;
  ResultPart part_;
  int width_, height_;
  int next_ = 0;
  std::vector<Range8> ranges_, rowRanges_;
  std::vector<bool> begun_;
};

}  // namespace icon_filter
