#pragma once

// The kept filter sums the icon updater follows a drag with, and the kernels that change them.
// Internal to imaging/: only icon_updater.cpp and icon_update_sums.cpp include it.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "imaging/icon_filter_taps.h"

namespace icon_update {

using icon_downscale::Taps;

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

  // The change of page row r over columns c0..c1 (pixel c at change + c * 4).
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

// A footprint row's range after pixels c0..c1 of the row changed from `before` to `now` (both
// whole rows of straight pixels; the footprint spans f0..f1). Read again from the whole
// footprint only where the changed pixels alone cannot tell: where the old values held an end
// that the new ones leave.
void FollowRange(Range8& range, const uint32_t* now, const uint32_t* before, int c0, int c1,
                 int f0, int f1);

// The hold's ranges of result pixels (x, y0..y1) of a size h results high, over their whole
// footprints, from the ranges of each page row (column x over page row r at rowRange[x *
// pageRows + r]), in levels: eight floats per result pixel, lowest then highest, at range +
// (x * h + y) * 8.
void FootprintColumn(const Range8* rowRange, int pageRows, int h, int x, int y0, int y1,
                     float* range);

// Result pixels (x, y0..y1) of a size made from their sums into `out` (row y at out + y *
// stride), as a whole render makes them; the crisp ones held within their ranges.
void AreaColumn(const FilterSums& area, int x, int y0, int y1, uint32_t* out, size_t stride);
void CrispColumn(const FilterSums& sinc, const FilterSums& area, const float* range, int x,
                 int y0, int y1, uint32_t* out, size_t stride);

}  // namespace icon_update
