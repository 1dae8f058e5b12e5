#include "imaging/icon_filter_passes.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "imaging/icon_downscale_parts.h"

using namespace icon_downscale_parts;

namespace icon_filter {

// Where vectors of four doubles are one instruction, the kernels below are made a second time for
// them and chosen when the processor has them. The sums are exact either way, and the rounding
// of the final pixels is the same instruction for instruction: the bits agree.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define WIDE_KERNEL __attribute__((target_clones("avx", "default")))
#else
#define WIDE_KERNEL
#endif

namespace {

Reach WithLookups(Reach r, int src) {
  r.firstOf.resize(size_t(src));
  r.lastOf.resize(size_t(src));
  for (int a = 0; a < src; ++a) {
    r.firstOf[size_t(a)] = int(std::lower_bound(r.hi.begin(), r.hi.end(), a) - r.hi.begin());
    r.lastOf[size_t(a)] = int(std::upper_bound(r.lo.begin(), r.lo.end(), a) - r.lo.begin()) - 1;
  }
  return r;
}

}  // namespace

Reach TapsReach(const std::vector<Taps>& taps, int src) {
  Reach r;
  for (const Taps& t : taps) {
    r.lo.push_back(t.first);
    r.hi.push_back(Last(t));
  }
  return WithLookups(std::move(r), src);
}

Reach FootprintReach(int src, int dst) {
  Reach r;
  r.lo.resize(size_t(dst));
  r.hi.resize(size_t(dst));
  for (int i = 0; i < dst; ++i) Footprint(i, src, dst, r.lo[size_t(i)], r.hi[size_t(i)]);
  return WithLookups(std::move(r), src);
}

void Marks::Reset(int width) {
  first.assign(size_t(width), std::numeric_limits<int>::max());
  last.assign(size_t(width), -1);
}

void Marks::Mark(int x0, int x1, int y0, int y1) {
  if (y0 > y1) return;
  for (int x = x0; x <= x1; ++x) {
    first[size_t(x)] = std::min(first[size_t(x)], y0);
    last[size_t(x)] = std::max(last[size_t(x)], y1);
  }
}

// Sixteen pixels are compared at a time while they match, four to a vector: most of a reported
// area has not changed.
void ChangedRun(const uint32_t* now, const uint32_t* before, int& c0, int& c1) {
  typedef uint32_t Bits4 __attribute__((vector_size(16)));
  constexpr int kBlock = 16;
  const auto differ = [&](int at) {
    Bits4 d = {0, 0, 0, 0};
    for (int i = 0; i < kBlock; i += 4) {
      Bits4 a, b;
      std::memcpy(&a, now + at + i, sizeof a);
      std::memcpy(&b, before + at + i, sizeof b);
      d |= a ^ b;
    }
    return (d[0] | d[1] | d[2] | d[3]) != 0;
  };
  while (c1 - c0 + 1 >= kBlock && !differ(c0)) c0 += kBlock;
  while (c0 <= c1 && now[c0] == before[c0]) ++c0;
  while (c1 - c0 + 1 >= kBlock && !differ(c1 - kBlock + 1)) c1 -= kBlock;
  while (c1 >= c0 && now[c1] == before[c1]) --c1;
}

namespace {

// Row r's change over columns c0..c1 filtered across for result columns x0..x1, each then
// spread down to result rows y0..y1 with their weights for row r (`down`, from y0): sums (x, y)
// at sums + (x * height + y) * 4.
WIDE_KERNEL void AcrossThenDown(const Taps* xs, int x0, int x1, int c0, int c1,
                                const double* change, const double* down, int y0, int y1,
                                double* sums, size_t height) {
  for (int x = x0; x <= x1; ++x) {
    const Taps& t = xs[x];
    const int from = std::max(c0, t.first), to = std::min(c1, Last(t));
    if (from > to) continue;
    // Pixel from on: its change, and its weight.
    const double* in = change + size_t(from - c0) * 4;
    const double* w = t.weights.data() + (from - t.first);
    const int n = to - from + 1;
    Sum4 a = {0, 0, 0, 0}, b = a, d = a, e = a;
    int k = 0;
    for (; k + 3 < n; k += 4) {
      a += Load(in + size_t(k) * 4) * w[k];
      b += Load(in + size_t(k + 1) * 4) * w[k + 1];
      d += Load(in + size_t(k + 2) * 4) * w[k + 2];
      e += Load(in + size_t(k + 3) * 4) * w[k + 3];
    }
    for (; k < n; ++k) a += Load(in + size_t(k) * 4) * w[k];
    const Sum4 across = (a + b) + (d + e);
    double* sum = sums + (size_t(x) * height + size_t(y0)) * 4;
    for (int y = y0; y <= y1; ++y, sum += 4) Store(sum, Load(sum) + across * down[y - y0]);
  }
}

// The changes of page column c (rows rising) filtered down for result rows y0..y1, each then
// spread across to result columns x0..x1: sums (x, y) at sums + (x * height + y) * 4.
WIDE_KERNEL void DownThenAcross(const Taps* xs, const Taps* ys, int x0, int x1, int y0, int y1,
                                const Dot* dots, size_t n, double* sums, size_t height) {
  const int c = dots[0].c;
  size_t start = 0;
  for (int y = y0; y <= y1; ++y) {
    const Taps& t = ys[y];
    while (start < n && dots[start].r < t.first) ++start;
    Sum4 down = {0, 0, 0, 0};
    for (size_t k = start; k < n && dots[k].r <= Last(t); ++k) {
      down += Load(dots[k].d) * t.weights[size_t(dots[k].r - t.first)];
    }
    for (int x = x0; x <= x1; ++x) {
      const Taps& tx = xs[x];
      double* sum = sums + (size_t(x) * height + size_t(y)) * 4;
      Store(sum, Load(sum) + down * tx.weights[size_t(c - tx.first)]);
    }
  }
}

}  // namespace

FilterSums::FilterSums(std::vector<Taps> xs, std::vector<Taps> ys, int pageColumns, int pageRows)
    : xs_(std::move(xs)),
      ys_(std::move(ys)),
      reachX_(TapsReach(xs_, pageColumns)),
      reachY_(TapsReach(ys_, pageRows)),
      sums_(xs_.size() * ys_.size() * 4) {}

void FilterSums::AddRow(int r, int c0, int c1, const double* change, Marks& marks) {
  int x0, x1, y0, y1;
  reachX_.Results(c0, c1, x0, x1);
  reachY_.Results(r, r, y0, y1);
  if (x0 > x1 || y0 > y1) return;
  down_.resize(size_t(y1 - y0 + 1));
  for (int y = y0; y <= y1; ++y) {
    const Taps& t = ys_[size_t(y)];
    down_[size_t(y - y0)] = t.weights[size_t(r - t.first)];
  }
  AcrossThenDown(xs_.data(), x0, x1, c0, c1, change, down_.data(), y0, y1, sums_.data(),
                 ys_.size());
  marks.Mark(x0, x1, y0, y1);
}

void FilterSums::AddColumn(const Dot* dots, size_t n, Marks& marks) {
  if (n == 0) return;
  int x0, x1, y0, y1;
  reachX_.Results(dots[0].c, dots[0].c, x0, x1);
  reachY_.Results(dots[0].r, dots[n - 1].r, y0, y1);
  if (x0 > x1 || y0 > y1) return;
  DownThenAcross(xs_.data(), ys_.data(), x0, x1, y0, y1, dots, n, sums_.data(), ys_.size());
  marks.Mark(x0, x1, y0, y1);
}

WIDE_KERNEL void AreaColumn(const FilterSums& area, int x, int y0, int y1, uint32_t* out,
                            size_t stride) {
  for (int y = y0; y <= y1; ++y) out[size_t(y) * stride] = AreaPixel(area.At(x, y));
}

namespace {

// Sixteen-bit lanes: two pixels' four channels, or a range's lowest four then highest four.
typedef uint16_t Lanes8 __attribute__((vector_size(16)));

Lanes8 LoadRange(const Range8& r) {
  Lanes8 v;
  std::memcpy(&v, r.v, sizeof v);
  return v;
}

Range8 StoreRange(Lanes8 v) {
  Range8 r;
  std::memcpy(r.v, &v, sizeof v);
  return r;
}

inline Lanes8 Min8(Lanes8 a, Lanes8 b) { return b < a ? b : a; }
inline Lanes8 Max8(Lanes8 a, Lanes8 b) { return a < b ? b : a; }

// The whole numbers of straight pixels p and q, side by side: each colour times the alpha, the
// alpha times 255. Every product is below 65536, so 16-bit lanes hold it exactly.
inline Lanes8 WholePair(uint32_t p, uint32_t q) {
  typedef uint8_t Bytes8 __attribute__((vector_size(8)));
  const uint32_t two[2] = {p, q};
  Bytes8 bytes;
  std::memcpy(&bytes, two, sizeof bytes);
  const Lanes8 v = __builtin_convertvector(bytes, Lanes8);
  const Lanes8 alphas = __builtin_shufflevector(v, v, 3, 3, 3, 3, 7, 7, 7, 7);
  const Lanes8 isAlpha = {0, 0, 0, 0xFFFF, 0, 0, 0, 0xFFFF};
  const Lanes8 times =
      (alphas & ~isAlpha) | (Lanes8{255, 255, 255, 255, 255, 255, 255, 255} & isAlpha);
  return v * times;
}

// Lanes 0 to 3 of `lo` and 4 to 7 of `hi`, each the lower or higher of its two pixels' lanes.
inline Lanes8 Fold(Lanes8 lo, Lanes8 hi) {
  lo = Min8(lo, __builtin_shufflevector(lo, lo, 4, 5, 6, 7, 0, 1, 2, 3));
  hi = Max8(hi, __builtin_shufflevector(hi, hi, 4, 5, 6, 7, 0, 1, 2, 3));
  return __builtin_shufflevector(lo, hi, 0, 1, 2, 3, 12, 13, 14, 15);
}

const Lanes8 kLowHalf = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0, 0, 0, 0};

// Lowest lanes from `a` and `b` in the lower half, highest in the upper.
inline Lanes8 Widen(Lanes8 a, Lanes8 b) {
  return (Min8(a, b) & kLowHalf) | (Max8(a, b) & ~kLowHalf);
}

// Inlined into the kernels that read ranges, so it takes their instructions.
inline Lanes8 RangeLanes(const uint32_t* row, int x0, int x1) {
  if (x0 == x1) return WholePair(row[x0], row[x0]);
  Lanes8 lo = WholePair(row[x0], row[x0]), hi = lo;
  int x = x0 + 1;
  for (; x + 1 <= x1; x += 2) {
    const Lanes8 w = WholePair(row[x], row[x + 1]);
    lo = Min8(lo, w);
    hi = Max8(hi, w);
  }
  if (x <= x1) {
    const Lanes8 w = WholePair(row[x], row[x]);
    lo = Min8(lo, w);
    hi = Max8(hi, w);
  }
  return Fold(lo, hi);
}

}  // namespace

WIDE_KERNEL Range8 RangeOfStraight(const uint32_t* row, int x0, int x1) {
  return StoreRange(RangeLanes(row, x0, x1));
}

Range8 Combine(const Range8& a, const Range8& b) {
  return StoreRange(Widen(LoadRange(a), LoadRange(b)));
}

void RangeLevels(const Range8& range, float* levels) {
  typedef double Double4 __attribute__((vector_size(32)));
  for (int half = 0; half < 2; ++half) {
    const uint16_t* v = range.v + half * 4;
    const Double4 whole = {double(v[0]), double(v[1]), double(v[2]), double(v[3])};
    StoreFloat4(levels + half * 4, __builtin_convertvector(whole * kPerWhole, Float4));
  }
}

WIDE_KERNEL void AcrossAll(const Taps* xs, int count, const double* src, double* out) {
  for (int x = 0; x < count; ++x) {
    const Taps& t = xs[x];
    const double* in = src + size_t(t.first) * 4;
    const size_t n = t.weights.size();
    Sum4 a = {0, 0, 0, 0}, b = a, c = a, d = a;
    size_t k = 0;
    for (; k + 3 < n; k += 4) {
      a += Load(in + k * 4) * t.weights[k];
      b += Load(in + k * 4 + 4) * t.weights[k + 1];
      c += Load(in + k * 4 + 8) * t.weights[k + 2];
      d += Load(in + k * 4 + 12) * t.weights[k + 3];
    }
    for (; k < n; ++k) a += Load(in + k * 4) * t.weights[k];
    Store(out + size_t(x) * 4, (a + b) + (c + d));
  }
}

WIDE_KERNEL void AddTimes(double* dst, const double* src, double weight, size_t n) {
  for (size_t i = 0; i < n; i += 4) Store(dst + i, Load(dst + i) + Load(src + i) * weight);
}

WIDE_KERNEL void FollowRange(Range8& range, const uint32_t* now, const uint32_t* before, int c0,
                             int c1, int f0, int f1) {
  const int a = std::max(c0, f0), b = std::min(c1, f1);
  const Lanes8 fresh = RangeLanes(now, a, b);
  if (a == f0 && b == f1) {
    range = StoreRange(fresh);  // the run covers the footprint
    return;
  }
  const Lanes8 old = RangeLanes(before, a - c0, b - c0), kept = LoadRange(range);
  // An end the old values held (lowest: old <= kept; highest: kept <= old) that the new values
  // leave (lowest: kept < new; highest: new < kept).
  const Lanes8 held = ((old <= kept) & kLowHalf) | ((kept <= old) & ~kLowHalf);
  const Lanes8 left = ((kept < fresh) & kLowHalf) | ((fresh < kept) & ~kLowHalf);
  Lanes8 lost = held & left;
  // An unchanged pixel of the footprint that has the end itself keeps it: in a flat area the
  // first one tried does.
  if (a > f0 || b < f1) {
    const int w = a > f0 ? f0 : f1;
    const Lanes8 witness = WholePair(now[w], now[w]);
    lost &= ~(witness == kept);
  }
  uint64_t words[2];
  std::memcpy(words, &lost, sizeof words);
  range = StoreRange((words[0] | words[1]) != 0 ? RangeLanes(now, f0, f1) : Widen(kept, fresh));
}

WIDE_KERNEL void FootprintColumn(const Range8* rowRange, int pageRows, int h, int x, int y0, int y1,
                                 float* range) {
  const Range8* column = rowRange + size_t(x) * size_t(pageRows);
  for (int y = y0; y <= y1; ++y) {
    int f0, f1;
    Footprint(y, pageRows, h, f0, f1);
    Lanes8 v = LoadRange(column[f0]);
    for (int r = f0 + 1; r <= f1; ++r) v = Widen(v, LoadRange(column[r]));
    RangeLevels(StoreRange(v), range + (size_t(x) * size_t(h) + size_t(y)) * 8);
  }
}

WIDE_KERNEL void CrispColumn(const FilterSums& sinc, const FilterSums& area, const float* range,
                             int x, int y0, int y1, uint32_t* out, size_t stride) {
  const size_t h = area.Ys().size();
  for (int y = y0; y <= y1; ++y) {
    const float* at = range + (size_t(x) * h + size_t(y)) * 8;
    out[size_t(y) * stride] =
        CrispPixel(sinc.At(x, y), area.At(x, y), LoadFloat4(at), LoadFloat4(at + 4));
  }
}

}  // namespace icon_filter
