// Following a drag on the page: the icons kept up to date from rows filtered across and kept
// between steps, bit for bit what a whole render gives.
#include <algorithm>
#include <cstring>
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

// FootprintRange's reduction of one row for result columns from..to, column x at x * stride.
void RangeColumns(int srcWidth, int dstWidth, int from, int to, const float* src, float* lo,
                  float* hi, size_t stride) {
  for (int x = from; x <= to; ++x) {
    int x0, x1;
    Footprint(x, srcWidth, dstWidth, x0, x1);
    Pixel4 l = Load(src + size_t(x0) * 4), h = l;
    for (int xx = x0 + 1; xx <= x1; ++xx) {
      const Pixel4 p = Load(src + size_t(xx) * 4);
      l = p < l ? p : l;
      h = h < p ? p : h;
    }
    Store(lo + size_t(x) * stride, l);
    Store(hi + size_t(x) * stride, h);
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
    // Every page row filtered across, by result column: column x, row r at (x * height + r) * 4.
    // The range planes hold the lowest and highest values of the row over the column's footprint.
    std::vector<float> area, sinc, lo, hi;
    // Per result column, the page rows filtered again in this call (first > last when none).
    std::vector<int> dirtyFirst, dirtyLast;
  };
  int width = 0, height = 0;
  std::vector<int> sides;
  std::vector<uint32_t> page;  // straight pixels as last seen
  std::vector<float> pre;      // the same premultiplied, four floats a pixel
  std::vector<Size> sizes;
  std::vector<float> down;     // one result column of each filter, summed down
  std::vector<float> downSinc;

  Kept(const QImage& src, const std::vector<int>& wanted)
      : width(src.width()), height(src.height()), sides(wanted), page(size_t(width) * height),
        pre(size_t(width) * height * 4) {
    static const AlphaFactors factors;
    for (int r = 0; r < height; ++r) {
      const auto* in = reinterpret_cast<const uint32_t*>(src.constScanLine(r));
      std::copy(in, in + width, &page[size_t(r) * width]);
      PremultiplyRow(src, r, 0, width - 1, factors, Row(r));
    }
    int tallest = 0;
    for (int side : sides) {
      sizes.push_back(MakeSize(side));
      tallest = std::max(tallest, sizes.back().h);
    }
    down.resize(size_t(tallest) * 4);
    downSinc.resize(size_t(tallest) * 4);
    for (int r = 0; r < height; ++r) {
      for (Size& s : sizes) {
        if (s.skip || s.whole) continue;
        FilterRow(s, r, 0, s.w - 1, 0, s.w - 1, 0, s.w - 1);
      }
    }
  }

  float* Row(int r) { return pre.data() + size_t(r) * width * 4; }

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
    const size_t plane = size_t(s.w) * height * 4;
    s.area.resize(plane);
    if (s.crisp) {
      s.sinc.resize(plane);
      s.lo.resize(plane);
      s.hi.resize(plane);
    }
    return s;
  }

  // Filters page row r across again for the given result columns of each filter of one size.
  void FilterRow(Size& s, int r, int area0, int area1, int sinc0, int sinc1, int range0,
                 int range1) {
    const size_t stride = size_t(height) * 4, at = size_t(r) * 4;
    const float* row = Row(r);
    AcrossColumns(s.areaX, area0, area1, row, s.area.data() + at, stride);
    if (!s.crisp) return;
    AcrossColumns(s.sincX, sinc0, sinc1, row, s.sinc.data() + at, stride);
    RangeColumns(width, s.w, range0, range1, row, s.lo.data() + at, s.hi.data() + at, stride);
  }

  // Result pixels (x, y0..y1) of one size, as RenderIcon makes them, into `out` (y0 first).
  // A column of rows filtered across is laid out as a row is, so the sums down are AcrossColumns.
  void Column(const Size& s, int x, int y0, int y1, uint32_t* out, qsizetype line) {
    const size_t column = size_t(x) * height * 4;
    AcrossColumns(s.areaY, y0, y1, s.area.data() + column, down.data(), 4);
    if (!s.crisp) {
      for (int y = y0; y <= y1; ++y, out += line) *out = StraightPixel(&down[size_t(y) * 4]);
      return;
    }
    AcrossColumns(s.sincY, y0, y1, s.sinc.data() + column, downSinc.data(), 4);
    const float* loColumn = s.lo.data() + column;
    const float* hiColumn = s.hi.data() + column;
    for (int y = y0; y <= y1; ++y, out += line) {
      int f0, f1;
      Footprint(y, height, s.h, f0, f1);
      Pixel4 lo = Load(loColumn + size_t(f0) * 4), hi = Load(hiColumn + size_t(f0) * 4);
      for (int r = f0 + 1; r <= f1; ++r) {
        const Pixel4 pl = Load(loColumn + size_t(r) * 4), ph = Load(hiColumn + size_t(r) * 4);
        lo = pl < lo ? pl : lo;
        hi = hi < ph ? ph : hi;
      }
      float* l = &downSinc[size_t(y) * 4];
      AddDetail(l, &down[size_t(y) * 4]);
      float lov[4], hiv[4];
      Store(lov, lo);
      Store(hiv, hi);
      for (int c = 0; c < 4; ++c) l[c] = std::clamp(l[c], lov[c], hiv[c]);
      *out = StraightPixel(l);
    }
  }
};

IconUpdater::IconUpdater() = default;
IconUpdater::~IconUpdater() = default;
IconUpdater::IconUpdater(IconUpdater&&) noexcept = default;
IconUpdater& IconUpdater::operator=(IconUpdater&&) noexcept = default;

void IconUpdater::Forget() { kept_.reset(); }

void IconUpdater::UpdateIcons(const QImage& source, const std::vector<QImage*>& icons,
                              const std::vector<int>& sides, const QRect& pageArea) {
  const QImage page = AsArgb32(source);
  const size_t n = std::min(icons.size(), sides.size());
  const std::vector<int> wanted(sides.begin(), sides.begin() + ptrdiff_t(n));
  if (page.isNull()) {
    Forget();
    IconDownscaler(page).UpdateIcons(icons, wanted, pageArea);
    return;
  }
  const bool fresh = !kept_ || kept_->width != page.width() || kept_->height != page.height() ||
                     kept_->sides != wanted;
  if (fresh) kept_ = std::make_unique<Kept>(page, wanted);
  Kept& k = *kept_;
  std::vector<bool> made(n, false);  // made whole here, nothing left to follow
  for (size_t i = 0; i < n; ++i) {
    QImage& icon = *icons[i];
    if (icon.isNull() || icon.size() != QSize(sides[i], sides[i]) ||
        icon.format() != QImage::Format_ARGB32) {
      icon = IconDownscaler(page).RenderIcon(sides[i]);
      made[i] = true;
    }
    Kept::Size& s = k.sizes[i];
    s.dirtyFirst.assign(size_t(s.w), std::numeric_limits<int>::max());
    s.dirtyLast.assign(size_t(s.w), -1);
  }

  static const AlphaFactors factors;
  const QRect area = pageArea & page.rect();
  for (int r = area.top(); r <= area.bottom(); ++r) {
    const auto* now = reinterpret_cast<const uint32_t*>(page.constScanLine(r));
    uint32_t* before = &k.page[size_t(r) * k.width];
    int c0 = area.left(), c1 = area.right();
    if (!fresh) {
      // Only the run of the row that really changed is filtered again.
      while (c0 <= c1 && now[c0] == before[c0]) ++c0;
      while (c1 >= c0 && now[c1] == before[c1]) --c1;
      if (c0 > c1) continue;
      std::copy(now + c0, now + c1 + 1, before + c0);
      PremultiplyRow(page, r, c0, c1, factors, k.Row(r));
    }
    for (size_t i = 0; i < n; ++i) {
      Kept::Size& s = k.sizes[i];
      if (s.skip) continue;
      if (s.whole) {
        if (!made[i] && s.y0 + r < icons[i]->height()) {
          const int w = std::min(c1 - c0 + 1, icons[i]->width() - s.x0 - c0);
          auto* out = reinterpret_cast<uint32_t*>(icons[i]->scanLine(s.y0 + r)) + s.x0 + c0;
          if (w > 0) std::copy(now + c0, now + c0 + w, out);
        }
        continue;
      }
      int a0, a1, s0 = 0, s1 = -1, f0 = 0, f1 = -1;
      s.areaReachX.Results(c0, c1, a0, a1);
      if (s.crisp) {
        s.sincReachX.Results(c0, c1, s0, s1);
        s.rangeReachX.Results(c0, c1, f0, f1);
      }
      // A page kept just now already holds this row filtered.
      if (!fresh) s.crisp ? k.FilterRow(s, r, a0, a1, s0, s1, f0, f1)
                          : k.FilterRow(s, r, a0, a1, 0, -1, 0, -1);
      for (const auto& [x0, x1] : {std::pair(a0, a1), std::pair(s0, s1), std::pair(f0, f1)}) {
        for (int x = x0; x <= x1; ++x) {
          s.dirtyFirst[size_t(x)] = std::min(s.dirtyFirst[size_t(x)], r);
          s.dirtyLast[size_t(x)] = r;
        }
      }
    }
  }

  for (size_t i = 0; i < n; ++i) {
    const Kept::Size& s = k.sizes[i];
    if (made[i] || s.skip || s.whole) continue;
    QImage& icon = *icons[i];
    uchar* bits = icon.bits();
    const qsizetype line = icon.bytesPerLine() / 4;
    for (int x = 0; x < s.w && s.x0 + x < icon.width(); ++x) {
      if (s.dirtyLast[size_t(x)] < 0) continue;
      int y0, y1;
      s.reachY.Results(s.dirtyFirst[size_t(x)], s.dirtyLast[size_t(x)], y0, y1);
      y1 = std::min(y1, icon.height() - s.y0 - 1);
      if (y0 > y1) continue;
      auto* out = reinterpret_cast<uint32_t*>(bits + (s.y0 + y0) * icon.bytesPerLine()) + s.x0 + x;
      k.Column(s, x, y0, y1, out, line);
    }
  }
}
