// Following a drag on the page: the icons kept up to date from rows filtered across and kept
// between steps, bit for bit what a whole render gives.
#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "imaging/icon_downscale.h"
#include "imaging/icon_downscale_parts.h"

using namespace icon_downscale_parts;

namespace {

// Along one axis of one size: for each result pixel, the first and last source pixel any of its
// filters reads. Both rise with the result pixel, so the results a source span reaches are a run.
struct Reach {
  std::vector<int> lo, hi;
  // The result pixels reading source [a, b]; first > last when none.
  void Results(int a, int b, int& first, int& last) const {
    first = int(std::lower_bound(hi.begin(), hi.end(), a) - hi.begin());
    last = int(std::upper_bound(lo.begin(), lo.end(), b) - lo.begin()) - 1;
  }
};

Reach TapsReach(const std::vector<Taps>& taps) {
  Reach r;
  for (const Taps& t : taps) {
    r.lo.push_back(t.first);
    r.hi.push_back(Last(t));
  }
  return r;
}

Reach FootprintReach(int src, int dst) {
  Reach r;
  r.lo.resize(size_t(dst));
  r.hi.resize(size_t(dst));
  for (int i = 0; i < dst; ++i) Footprint(i, src, dst, r.lo[size_t(i)], r.hi[size_t(i)]);
  return r;
}

// What any of the reaches reads.
Reach Union(const std::vector<const Reach*>& reaches) {
  Reach r = *reaches.front();
  for (const Reach* o : reaches) {
    for (size_t i = 0; i < r.lo.size(); ++i) {
      r.lo[i] = std::min(r.lo[i], o->lo[i]);
      r.hi[i] = std::max(r.hi[i], o->hi[i]);
    }
  }
  return r;
}

// Narrows c0..c1 to the run where the rows differ (c0 > c1 when they are equal there). Sixteen
// pixels are compared at a time while they match: most of a reported area has not changed.
void ChangedRun(const uint32_t* now, const uint32_t* before, int& c0, int& c1) {
  constexpr int kBlock = 16;
  const auto differ = [&](int at) {
    uint32_t d = 0;
    for (int i = 0; i < kBlock; ++i) d |= now[at + i] ^ before[at + i];
    return d != 0;
  };
  while (c1 - c0 + 1 >= kBlock && !differ(c0)) c0 += kBlock;
  while (c0 <= c1 && now[c0] == before[c0]) ++c0;
  while (c1 - c0 + 1 >= kBlock && !differ(c1 - kBlock + 1)) c1 -= kBlock;
  while (c1 >= c0 && now[c1] == before[c1]) --c1;
}

// Page rows are kept and filtered across four at a time: pixel x of rows 4q..4q+3 lies as sixteen
// floats side by side, so one pass over a column's taps serves all four rows, and with wide
// vectors two rows share each multiply and add. The rows filtered across are kept with result
// columns 2p and 2p+1 side by side, so the sums down serve two columns the same way.
constexpr int kBand = 4;
constexpr size_t kBandPixel = kBand * 4;
constexpr size_t kPairPixel = 8;

typedef float Lanes8 __attribute__((vector_size(32)));

// Where the sums of result i go: four floats (one pixel) at a time, the first at
// base + (i / 2) * pair + (i % 2) * odd and each next `step` floats further.
struct Outs {
  float* base;
  size_t pair, odd, step;
  float* At(int i) const { return base + size_t(i / 2) * pair + size_t(i % 2) * odd; }
};

// Results t[0..G-1] over source pixels of kPixel floats (four channels of kPixel / 4 rows or
// columns side by side), each summed from zero with its taps in order: the bits of one pixel at
// a time. Several results at once keep the additions from waiting on each other.
template <size_t kPixel, int G>
__attribute__((always_inline)) inline void SumTaps(const Taps* const* t, const float* src,
                                                   float* const* out, size_t step) {
  constexpr size_t kParts = kPixel / 8;
  const float* in[G];
  const float* w[G];
  Lanes8 sum[G][kParts];
  size_t common = t[0]->weights.size();
#pragma GCC unroll 4
  for (int j = 0; j < G; ++j) {
    in[j] = src + size_t(t[j]->first) * kPixel;
    w[j] = t[j]->weights.data();
    for (size_t p = 0; p < kParts; ++p) sum[j][p] = Lanes8{};
    common = std::min(common, t[j]->weights.size());
  }
  for (size_t k = 0; k < common; ++k) {
#pragma GCC unroll 4
    for (int j = 0; j < G; ++j) {
      for (size_t p = 0; p < kParts; ++p) {
        Lanes8 a;
        std::memcpy(&a, in[j] + k * kPixel + p * 8, sizeof a);
        sum[j][p] += a * w[j][k];
      }
    }
  }
#pragma GCC unroll 4
  for (int j = 0; j < G; ++j) {
    for (size_t k = common; k < t[j]->weights.size(); ++k) {
      for (size_t p = 0; p < kParts; ++p) {
        Lanes8 a;
        std::memcpy(&a, in[j] + k * kPixel + p * 8, sizeof a);
        sum[j][p] += a * w[j][k];
      }
    }
    // Copied out a vector at a time: the sums stay in registers.
    for (size_t p = 0; p < kParts; ++p) {
      float done[8];
      const Lanes8 v = sum[j][p];
      std::memcpy(done, &v, sizeof v);
      std::memcpy(out[j] + 2 * p * step, done, 16);
      std::memcpy(out[j] + (2 * p + 1) * step, done + 4, 16);
    }
  }
}

// Results from..to of `taps` over `src`, into `outs`.
template <size_t kPixel>
__attribute__((always_inline)) inline void SumBody(const std::vector<Taps>& taps, int from,
                                                   int to, const float* src, const Outs& outs) {
  for (int i = from; i <= to; i += 4) {
    const Taps* t[4];
    float* o[4];
    const int m = std::min(4, to - i + 1);
    for (int j = 0; j < m; ++j) {
      t[j] = &taps[size_t(i + j)];
      o[j] = outs.At(i + j);
    }
    switch (m) {
      case 4: SumTaps<kPixel, 4>(t, src, o, outs.step); break;
      case 3: SumTaps<kPixel, 3>(t, src, o, outs.step); break;
      case 2: SumTaps<kPixel, 2>(t, src, o, outs.step); break;
      default: SumTaps<kPixel, 1>(t, src, o, outs.step); break;
    }
  }
}

// The same with only the instructions every x86-64 processor has, and with AVX. Neither may
// fuse a multiply with its add: both round as the whole render's sums do.
template <size_t kPixel>
void SumPlain(const std::vector<Taps>& taps, int from, int to, const float* src,
              const Outs& outs) {
  SumBody<kPixel>(taps, from, to, src, outs);
}

#if defined(__x86_64__) || defined(__i386__)
template <size_t kPixel>
__attribute__((target("avx"))) void SumAvx(const std::vector<Taps>& taps, int from, int to,
                                           const float* src, const Outs& outs) {
  SumBody<kPixel>(taps, from, to, src, outs);
}
#endif

using SumFunction = void (*)(const std::vector<Taps>&, int, int, const float*, const Outs&);

template <size_t kPixel>
SumFunction ChooseSum(bool wide) {
#if defined(__x86_64__) || defined(__i386__)
  if (wide && __builtin_cpu_supports("avx")) return SumAvx<kPixel>;
#endif
  (void)wide;
  return SumPlain<kPixel>;
}

// FootprintRange's reduction of one band for result columns from..to.
void RangeBand(int srcWidth, int dstWidth, int from, int to, const float* band, const Outs& lo,
               const Outs& hi) {
  for (int x = from; x <= to; ++x) {
    int x0, x1;
    Footprint(x, srcWidth, dstWidth, x0, x1);
    const float* in = band + size_t(x0) * kBandPixel;
    Pixel4 l[kBand], h[kBand];
    for (int j = 0; j < kBand; ++j) l[j] = h[j] = Load(in + j * 4);
    for (int xx = x0 + 1; xx <= x1; ++xx) {
      in += kBandPixel;
      for (int j = 0; j < kBand; ++j) {
        const Pixel4 p = Load(in + j * 4);
        l[j] = p < l[j] ? p : l[j];  // std::min and std::max lane by lane
        h[j] = h[j] < p ? p : h[j];
      }
    }
    for (int j = 0; j < kBand; ++j) {
      Store(lo.At(x) + j * lo.step, l[j]);
      Store(hi.At(x) + j * hi.step, h[j]);
    }
  }
}

}  // namespace

struct IconUpdater::Kept {
  struct Size {
    bool skip = false;   // no pixels to make
    bool whole = false;  // the page itself, placed
    bool crisp = false;
    int w = 0, h = 0, x0 = 0, y0 = 0;  // the shrunk page and where it sits in the icon
    std::vector<Taps> areaX, areaY, sincX, sincY;
    // Across, each filter's own: a changed run of a row is filtered again only where it counts.
    Reach areaReachX, sincReachX, rangeReachX;
    Reach reachY;  // down, all filters at once
    // Every page row filtered across, by pairs of result columns: column x, row r at
    // ((x / 2 * rows + r) * 2 + x % 2) * 4. The range planes hold the lowest and highest values
    // of the row over the column's footprint.
    std::vector<float> area, sinc, lo, hi;
    // Per result column, the page rows filtered again in this call (first > last when none).
    std::vector<int> dirtyFirst, dirtyLast;
  };
  int width = 0, height = 0;
  int rows = 0;  // the height rounded up to whole bands; the rows below the page stay zero
  std::vector<int> sides;
  std::vector<uint32_t> page;  // straight pixels as last seen
  std::vector<float> pre;      // the same premultiplied, in bands
  std::vector<Size> sizes;
  std::vector<float> down;     // two result columns of each filter, summed down
  std::vector<float> downSinc;
  SumFunction acrossBand, downPair;

  Kept(const QImage& src, const std::vector<int>& wanted, bool wide)
      : width(src.width()), height(src.height()), rows((height + kBand - 1) / kBand * kBand),
        sides(wanted), page(size_t(width) * height), pre(size_t(width) * rows * 4),
        acrossBand(ChooseSum<kBandPixel>(wide)), downPair(ChooseSum<kPairPixel>(wide)) {
    static const AlphaFactors factors;
    for (int r = 0; r < height; ++r) {
      const auto* in = reinterpret_cast<const uint32_t*>(src.constScanLine(r));
      std::copy(in, in + width, &page[size_t(r) * width]);
      PremultiplyRow(src, r, 0, width - 1, factors, RowIn(r), kBandPixel);
    }
    int tallest = 0;
    for (int side : sides) {
      sizes.push_back(MakeSize(side));
      tallest = std::max(tallest, sizes.back().h);
    }
    down.resize(size_t(tallest) * kPairPixel);
    downSinc.resize(size_t(tallest) * kPairPixel);
    for (int q = 0; q < rows / kBand; ++q) {
      for (Size& s : sizes) {
        if (s.skip || s.whole) continue;
        FilterBand(s, q, 0, s.w - 1, 0, s.w - 1, 0, s.w - 1);
      }
    }
  }

  float* Band(int q) { return pre.data() + size_t(q) * width * kBandPixel; }
  // Row r's pixel 0; its pixel x lies kBandPixel * x floats further.
  float* RowIn(int r) { return Band(r / kBand) + size_t(r % kBand) * 4; }

  Size MakeSize(int side) const {
    Size s;
    const FitResult fit = FitRectangle(float(width), float(height), float(side), float(side));
    s.w = std::min(fit.W, width);
    s.h = std::min(fit.H, height);
    s.x0 = int(fit.X);
    s.y0 = int(fit.Y);
    if (side < 1 || s.w < 1 || s.h < 1) {
      s.skip = true;
      s.w = s.h = 0;
      return s;
    }
    if (s.w == width && s.h == height) {
      s.whole = true;
      return s;
    }
    s.crisp = std::max(s.w, s.h) <= kCrispMaxSide;
    s.areaX = AreaTaps(width, s.w);
    s.areaY = AreaTaps(height, s.h);
    s.areaReachX = TapsReach(s.areaX);
    s.reachY = TapsReach(s.areaY);
    if (s.crisp) {
      s.sincX = SincTaps(width, s.w);
      s.sincY = SincTaps(height, s.h);
      s.sincReachX = TapsReach(s.sincX);
      s.rangeReachX = FootprintReach(width, s.w);
      const Reach sincY = TapsReach(s.sincY), rangeY = FootprintReach(height, s.h);
      s.reachY = Union({&s.reachY, &sincY, &rangeY});
    }
    const size_t plane = size_t(s.w + 1) / 2 * rows * kPairPixel;
    s.area.resize(plane);
    if (s.crisp) {
      s.sinc.resize(plane);
      s.lo.resize(plane);
      s.hi.resize(plane);
    }
    return s;
  }

  // Filters band q across again for the given result columns of each filter of one size.
  void FilterBand(Size& s, int q, int area0, int area1, int sinc0, int sinc1, int range0,
                  int range1) {
    const size_t at = size_t(q) * kBand * kPairPixel;
    const auto outs = [&](std::vector<float>& plane) {
      return Outs{plane.data() + at, size_t(rows) * kPairPixel, 4, kPairPixel};
    };
    const float* band = Band(q);
    acrossBand(s.areaX, area0, area1, band, outs(s.area));
    if (!s.crisp) return;
    acrossBand(s.sincX, sinc0, sinc1, band, outs(s.sinc));
    RangeBand(width, s.w, range0, range1, band, outs(s.lo), outs(s.hi));
  }

  // The run c0..c1 of row r within `area` that differs from the page kept, taken into the kept
  // page; false when nothing differs. A page kept just now differs nowhere, yet all of `area` is
  // new to the icons.
  bool TakeRow(const QImage& src, int r, const QRect& area, bool fresh, int& c0, int& c1) {
    static const AlphaFactors factors;
    const auto* now = reinterpret_cast<const uint32_t*>(src.constScanLine(r));
    uint32_t* before = &page[size_t(r) * width];
    c0 = area.left();
    c1 = area.right();
    if (fresh) return true;
    ChangedRun(now, before, c0, c1);
    if (c0 > c1) return false;
    std::copy(now + c0, now + c1 + 1, before + c0);
    PremultiplyRow(src, r, c0, c1, factors, RowIn(r), kBandPixel);
    return true;
  }

  // Columns c0..c1 of row r into the icons that show the page itself.
  void PlaceWhole(const QImage& src, int r, int c0, int c1, const std::vector<QImage*>& icons,
                  const std::vector<bool>& made, std::vector<QRect>& remade) {
    const auto* now = reinterpret_cast<const uint32_t*>(src.constScanLine(r));
    for (size_t i = 0; i < made.size(); ++i) {
      const Size& s = sizes[i];
      if (!s.whole || made[i] || s.y0 + r >= icons[i]->height()) continue;
      const int w = std::min(c1 - c0 + 1, icons[i]->width() - s.x0 - c0);
      auto* out = reinterpret_cast<uint32_t*>(icons[i]->scanLine(s.y0 + r)) + s.x0 + c0;
      if (w <= 0) continue;
      std::copy(now + c0, now + c0 + w, out);
      remade[i] |= QRect(s.x0 + c0, s.y0 + r, w, 1);
    }
  }

  // Filters band q across again where columns u0..u1 of its rows first..last changed (every
  // row of the band over the run they span together: an unchanged row gives its kept bits
  // again) and marks the result columns they reach.
  void FollowBand(int q, int u0, int u1, int first, int last, bool fresh) {
    for (Size& s : sizes) {
      if (s.skip || s.whole) continue;
      int a0, a1, s0 = 0, s1 = -1, f0 = 0, f1 = -1;
      s.areaReachX.Results(u0, u1, a0, a1);
      if (s.crisp) {
        s.sincReachX.Results(u0, u1, s0, s1);
        s.rangeReachX.Results(u0, u1, f0, f1);
      }
      if (!fresh) FilterBand(s, q, a0, a1, s0, s1, f0, f1);
      for (const auto& [x0, x1] : {std::pair(a0, a1), std::pair(s0, s1), std::pair(f0, f1)}) {
        for (int x = x0; x <= x1; ++x) {
          s.dirtyFirst[size_t(x)] = std::min(s.dirtyFirst[size_t(x)], first);
          s.dirtyLast[size_t(x)] = std::max(s.dirtyLast[size_t(x)], last);
        }
      }
    }
  }

  // Takes in the changes of `area` of `src` band by band and places them in the icons of the
  // page itself; what they reach in the other icons is left marked.
  void Follow(const QImage& src, const QRect& area, bool fresh, const std::vector<QImage*>& icons,
              const std::vector<bool>& made, std::vector<QRect>& remade) {
    if (area.isEmpty()) return;
    for (int q = area.top() / kBand; q <= area.bottom() / kBand; ++q) {
      const int r0 = std::max(area.top(), q * kBand);
      const int r1 = std::min(area.bottom(), q * kBand + kBand - 1);
      int u0 = width, u1 = -1, first = -1, last = -1;
      for (int r = r0; r <= r1; ++r) {
        int c0, c1;
        if (!TakeRow(src, r, area, fresh, c0, c1)) continue;
        PlaceWhole(src, r, c0, c1, icons, made, remade);
        u0 = std::min(u0, c0);
        u1 = std::max(u1, c1);
        if (first < 0) first = r;
        last = r;
      }
      if (last >= 0) FollowBand(q, u0, u1, first, last, fresh);
    }
  }

  // Result pixels (x, y0..y1) of one size for the columns x of pair p that lie in the icon, as
  // RenderIcon makes them. A pair of columns of rows filtered across is laid out as a band's
  // row is, so the sums down are those across.
  void Pair(const Size& s, int p, int y0, int y1, QImage& icon) {
    const size_t column = size_t(p) * rows * kPairPixel;
    // Result row y's two pixels at y * kPairPixel.
    const auto outs = [](std::vector<float>& sums) {
      return Outs{sums.data(), 2 * kPairPixel, kPairPixel, 4};
    };
    downPair(s.areaY, y0, y1, s.area.data() + column, outs(down));
    if (s.crisp) downPair(s.sincY, y0, y1, s.sinc.data() + column, outs(downSinc));
    for (int h = 0; h < 2; ++h) {
      const int x = 2 * p + h;
      if (x >= s.w || s.x0 + x >= icon.width()) break;
      for (int y = y0; y <= y1; ++y) {
        auto* out = reinterpret_cast<uint32_t*>(icon.scanLine(s.y0 + y)) + s.x0 + x;
        const size_t at = size_t(y) * kPairPixel + size_t(h) * 4;
        *out = s.crisp ? CrispPixel(s, column + size_t(h) * 4, y, &downSinc[at], &down[at])
                       : StraightPixel(&down[at]);
      }
    }
  }

  // The crisp result at row y of a column whose range planes start at `column`, from its sums
  // down `sinc` and `area`.
  uint32_t CrispPixel(const Size& s, size_t column, int y, float* sinc, const float* area) const {
    int f0, f1;
    Footprint(y, height, s.h, f0, f1);
    const float* loColumn = s.lo.data() + column;
    const float* hiColumn = s.hi.data() + column;
    Pixel4 lo = Load(loColumn + size_t(f0) * kPairPixel);
    Pixel4 hi = Load(hiColumn + size_t(f0) * kPairPixel);
    for (int r = f0 + 1; r <= f1; ++r) {
      const Pixel4 pl = Load(loColumn + size_t(r) * kPairPixel);
      const Pixel4 ph = Load(hiColumn + size_t(r) * kPairPixel);
      lo = pl < lo ? pl : lo;
      hi = hi < ph ? ph : hi;
    }
    AddDetail(sinc, area);
    float lov[4], hiv[4];
    Store(lov, lo);
    Store(hiv, hi);
    for (int c = 0; c < 4; ++c) sinc[c] = std::clamp(sinc[c], lov[c], hiv[c]);
    return StraightPixel(sinc);
  }

  // Remakes the marked result columns of every icon not made whole, two at a time.
  void Remake(const std::vector<QImage*>& icons, const std::vector<bool>& made,
              std::vector<QRect>& remade) {
    for (size_t i = 0; i < made.size(); ++i) {
      const Size& s = sizes[i];
      if (made[i] || s.skip || s.whole) continue;
      QImage& icon = *icons[i];
      for (int p = 0; 2 * p < s.w; ++p) {
        int first = std::numeric_limits<int>::max(), last = -1;
        for (int x = 2 * p; x < std::min(2 * p + 2, s.w); ++x) {
          first = std::min(first, s.dirtyFirst[size_t(x)]);
          last = std::max(last, s.dirtyLast[size_t(x)]);
        }
        if (last < 0) continue;
        int y0, y1;
        s.reachY.Results(first, last, y0, y1);
        y1 = std::min(y1, icon.height() - s.y0 - 1);
        if (y0 > y1) continue;
        Pair(s, p, y0, y1, icon);
        remade[i] |= QRect(s.x0 + 2 * p, s.y0 + y0, 2, y1 - y0 + 1) & icon.rect();
      }
    }
  }
};

IconUpdater::IconUpdater(bool wideVectors) : wide_(wideVectors) {}
IconUpdater::~IconUpdater() = default;
IconUpdater::IconUpdater(IconUpdater&&) noexcept = default;
IconUpdater& IconUpdater::operator=(IconUpdater&&) noexcept = default;

void IconUpdater::Forget() { kept_.reset(); }

void IconUpdater::UpdateIcons(const QImage& source, const std::vector<QImage*>& icons,
                              const std::vector<int>& sides, const QRect& pageArea,
                              std::vector<QRect>* remadeOut) {
  const QImage page = AsArgb32(source);
  const size_t n = std::min(icons.size(), sides.size());
  std::vector<QRect> remade(n);
  const auto report = [&] {
    if (remadeOut) *remadeOut = std::move(remade);
  };
  const std::vector<int> wanted(sides.begin(), sides.begin() + ptrdiff_t(n));
  if (page.isNull()) {
    Forget();
    IconDownscaler(page).UpdateIcons(icons, wanted, pageArea);
    for (size_t i = 0; i < n; ++i) remade[i] = icons[i]->rect();
    report();
    return;
  }
  const bool fresh = !kept_ || kept_->width != page.width() || kept_->height != page.height() ||
                     kept_->sides != wanted;
  if (fresh) kept_ = std::make_unique<Kept>(page, wanted, wide_);
  Kept& k = *kept_;
  std::vector<bool> made(n, false);  // made whole here, nothing left to follow
  for (size_t i = 0; i < n; ++i) {
    QImage& icon = *icons[i];
    if (icon.isNull() || icon.size() != QSize(sides[i], sides[i]) ||
        icon.format() != QImage::Format_ARGB32) {
      icon = IconDownscaler(page).RenderIcon(sides[i]);
      made[i] = true;
      remade[i] = icon.rect();
    }
    Kept::Size& s = k.sizes[i];
    s.dirtyFirst.assign(size_t(s.w), std::numeric_limits<int>::max());
    s.dirtyLast.assign(size_t(s.w), -1);
  }
  k.Follow(page, pageArea & page.rect(), fresh, icons, made, remade);
  k.Remake(icons, made, remade);
  report();
}
