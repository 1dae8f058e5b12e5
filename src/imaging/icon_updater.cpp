// Following a drag on the page: every result pixel's filter sums are kept between steps, and a
// changed page pixel adds its change to the sums it reaches. The sums are exact whole numbers
// (icon_downscale_parts.h), so the icons come out bit for bit as a whole render makes them.
#include <QRgb>
#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "imaging/icon_downscale.h"
#include "imaging/icon_downscale_parts.h"
#include "imaging/icon_filter_passes.h"

using namespace icon_downscale_parts;
using namespace icon_filter;

namespace {

// A changed run this narrow is taken as part of the columns it lies in: a change running down
// the page (the side of a growing shape) then costs one filter pass down per column instead of
// one per result column it reaches.
constexpr int kNarrowRun = 2;

// Premultiplied pixels made straight by QImage's own conversion, whose rounding the straight page
// of a premultiplied one has.
QImage StraightPixels(const std::vector<uint32_t>& pixels) {
  if (pixels.empty()) return QImage();
  const QImage wrapped(reinterpret_cast<const uchar*>(pixels.data()), int(pixels.size()), 1,
                       QImage::Format_ARGB32_Premultiplied);
  return wrapped.convertToFormat(QImage::Format_ARGB32);
}

}  // namespace

struct IconUpdater::Kept {
  struct Size {
    bool skip = false;   // no pixels to make
    bool whole = false;  // the page itself, placed
    bool crisp = false;
    int w = 0, h = 0, x0 = 0, y0 = 0;  // the shrunk page and where it sits in the icon
    FilterSums area, sinc;
    // The crisp hold: for each result column and page row, the lowest and highest whole numbers
    // over the column's footprint in that row; and over each result pixel's whole footprint
    // (laid out as FootprintColumn takes them).
    Reach rangeX, rangeY;
    std::vector<Range8> rowRange;  // column x over page row r at x * page height + r
    std::vector<float> range;
    Marks marks;       // result pixels to make again
    Marks rangeMarks;  // result pixels whose footprint changed
  };
  int width = 0, height = 0;
  std::vector<int> sides;
  bool premultiplied = false;   // the page comes premultiplied, as QImage converts it
  std::vector<uint32_t> page;   // straight pixels as last seen
  std::vector<uint32_t> shown;  // for a premultiplied page, its pixels as last seen
  std::vector<Size> sizes;
  std::vector<double> change;    // this step's runs' changes in whole numbers, one after another
  std::vector<uint32_t> before;  // their pixels as they were
  std::vector<Dot> dots;         // this step's changes in narrow runs
  struct Run {
    int r, c0, c1;
    size_t at;  // its first pixel's place in `change` and `before`
  };
  std::vector<Run> runs;           // this step's changed runs
  std::vector<uint32_t> gathered;  // their premultiplied pixels, one run after another

  // `src` straight (ARGB32), or premultiplied with `straight` its conversion.
  Kept(const QImage& src, const QImage& straight, const std::vector<int>& wanted)
      : width(src.width()),
        height(src.height()),
        sides(wanted),
        premultiplied(src.format() == QImage::Format_ARGB32_Premultiplied),
        page(size_t(width) * height),
        change(size_t(width) * 4),
        before(size_t(width)) {
    for (int r = 0; r < height; ++r) {
      const auto* in = reinterpret_cast<const uint32_t*>(straight.constScanLine(r));
      std::copy(in, in + width, &page[size_t(r) * width]);
    }
    if (premultiplied) {
      shown.resize(size_t(width) * height);
      for (int r = 0; r < height; ++r) {
        const auto* in = reinterpret_cast<const uint32_t*>(src.constScanLine(r));
        std::copy(in, in + width, &shown[size_t(r) * width]);
      }
    }
    for (int side : sides) sizes.push_back(MakeSize(side));
    SumEverything(straight);
  }

  const uint32_t* Row(int r) const { return &page[size_t(r) * width]; }

  Size MakeSize(int side) {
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
    s.area = FilterSums(AreaTaps(width, s.w), AreaTaps(height, s.h), width, height);
    if (s.crisp) {
      s.sinc = FilterSums(SincTaps(width, s.w), SincTaps(height, s.h), width, height);
      s.rangeX = FootprintReach(width, s.w);
      s.rangeY = FootprintReach(height, s.h);
      s.rowRange.resize(size_t(s.w) * height);
      for (int r = 0; r < height; ++r) {
        for (int x = 0; x < s.w; ++x) RangeAt(s, x, r);
      }
      s.range.resize(size_t(s.w) * s.h * 8);
      for (int x = 0; x < s.w; ++x) {
        FootprintColumn(s.rowRange.data(), height, s.h, x, 0, s.h - 1, s.range.data());
      }
    }
    return s;
  }

  // The sums of every filter of every size, filtered whole from the page.
  void SumEverything(const QImage& src) {
    struct Job {
      FilterSums* filter;
      RowResampler resampler;
    };
    std::vector<Job> jobs;
    for (Size& s : sizes) {
      if (s.skip || s.whole) continue;
      jobs.push_back(Job{&s.area, RowResampler(s.area.Xs(), s.area.Ys())});
      if (s.crisp) jobs.push_back(Job{&s.sinc, RowResampler(s.sinc.Xs(), s.sinc.Ys())});
    }
    std::vector<double> row(size_t(width) * 4);
    for (int r = 0; r < height; ++r) {
      PremultiplyRow(src, r, 0, width - 1, row.data());
      for (Job& job : jobs) {
        FilterSums& f = *job.filter;
        job.resampler.Feed(r, row.data(), [&](int y, const double* sums) {
          for (size_t x = 0; x < f.Xs().size(); ++x) {
            std::copy(sums + x * 4, sums + x * 4 + 4, f.At(int(x), y));
          }
        });
      }
    }
  }

  // The hold's range of result column x over page row r, from the whole footprint.
  void RangeAt(Size& s, int x, int r) {
    s.rowRange[size_t(x) * height + size_t(r)] =
        RangeOfStraight(Row(r), s.rangeX.lo[size_t(x)], s.rangeX.hi[size_t(x)]);
  }

  // The hold's ranges of page row r after columns c0..c1 changed (the old pixels in `before`).
  void FollowRanges(Size& s, const Run& run) {
    const int r = run.r, c0 = run.c0, c1 = run.c1;
    int x0, x1, y0, y1;
    s.rangeX.Results(c0, c1, x0, x1);
    s.rangeY.Results(r, r, y0, y1);
    for (int x = x0; x <= x1; ++x) {
      FollowRange(s.rowRange[size_t(x) * height + size_t(r)], Row(r), &before[run.at], c0, c1,
                  s.rangeX.lo[size_t(x)], s.rangeX.hi[size_t(x)]);
    }
    s.marks.Mark(x0, x1, y0, y1);
    s.rangeMarks.Mark(x0, x1, y0, y1);
  }

  // Straight pixels of a run (pixel c at now[c - c0]) taken into the kept page, with their
  // changes and old pixels from the run's place in `change` and `before` on.
  void TakeRun(const Run& run, const uint32_t* now) {
    uint32_t* kept = &page[size_t(run.r) * width];
    for (int c = run.c0; c <= run.c1; ++c) {
      const size_t at = run.at + size_t(c - run.c0);
      const uint32_t is = now[c - run.c0];
      double was[4], will[4];
      Premultiplied(kept[c], was);
      Premultiplied(is, will);
      for (int k = 0; k < 4; ++k) change[at * 4 + size_t(k)] = will[k] - was[k];
      before[at] = kept[c];
      kept[c] = is;
    }
  }

  // The run c0..c1 of row r of `src` within `area` that differs from the page kept (the
  // premultiplied one for a premultiplied page); c0 > c1 when none.
  void FindRun(const QImage& src, int r, const QRect& area, int& c0, int& c1) const {
    const auto* now = reinterpret_cast<const uint32_t*>(src.constScanLine(r));
    c0 = area.left();
    c1 = area.right();
    ChangedRun(now, premultiplied ? &shown[size_t(r) * width] : Row(r), c0, c1);
  }

  // Columns c0..c1 of row r into the icons that show the page itself.
  void PlaceWhole(int r, int c0, int c1, const std::vector<QImage*>& icons,
                  const std::vector<QImage*>& painted, const std::vector<bool>& made,
                  std::vector<QRect>& remade) {
    const uint32_t* now = Row(r);
    for (size_t i = 0; i < made.size(); ++i) {
      const Size& s = sizes[i];
      if (!s.whole || made[i] || s.y0 + r >= icons[i]->height()) continue;
      const int w = std::min(c1 - c0 + 1, icons[i]->width() - s.x0 - c0);
      if (w <= 0) continue;
      auto* out = reinterpret_cast<uint32_t*>(icons[i]->scanLine(s.y0 + r)) + s.x0 + c0;
      std::copy(now + c0, now + c0 + w, out);
      if (painted[i]) {
        auto* shown = reinterpret_cast<uint32_t*>(painted[i]->scanLine(s.y0 + r)) + s.x0 + c0;
        for (int k = 0; k < w; ++k) shown[k] = qPremultiply(now[c0 + k]);
      }
      remade[i] |= QRect(s.x0 + c0, s.y0 + r, w, 1);
    }
  }

  // The step's runs into every size's ranges, and into the sums across first; a narrow run is
  // kept for its columns instead. Size by size, so each size's kept state is read in one go.
  void FollowRuns() {
    for (Size& s : sizes) {
      if (s.skip || s.whole) continue;
      for (const Run& run : runs) {
        if (s.crisp) FollowRanges(s, run);
        if (run.c1 - run.c0 < kNarrowRun) continue;
        const double* runChange = &change[run.at * 4];
        s.area.AddRow(run.r, run.c0, run.c1, runChange, s.marks);
        if (s.crisp) s.sinc.AddRow(run.r, run.c0, run.c1, runChange, s.marks);
      }
    }
    for (const Run& run : runs) {
      if (run.c1 - run.c0 >= kNarrowRun) continue;
      for (int c = run.c0; c <= run.c1; ++c) {
        Dot dot{c, run.r, {}};
        std::copy_n(&change[(run.at + size_t(c - run.c0)) * 4], 4, dot.d);
        dots.push_back(dot);
      }
    }
  }

  // The step's narrow runs into the sums, down their columns and then across.
  void Settle() {
    std::stable_sort(dots.begin(), dots.end(),
                     [](const Dot& a, const Dot& b) { return a.c < b.c; });
    for (Size& s : sizes) {
      if (s.skip || s.whole) continue;
      for (FilterSums* f : {&s.area, &s.sinc}) {
        if (f->Empty()) continue;
        for (size_t k = 0; k < dots.size();) {
          size_t end = k;
          while (end < dots.size() && dots[end].c == dots[k].c) ++end;
          f->AddColumn(&dots[k], end - k, s.marks);
          k = end;
        }
      }
    }
    dots.clear();
  }

  // Marks every result pixel `area` reaches, for icons last made from another page.
  void MarkArea(const QRect& area) {
    for (Size& s : sizes) {
      if (s.skip || s.whole) continue;
      int x0, x1, y0, y1;
      for (const FilterSums* f : {&s.area, &s.sinc}) {
        if (f->Empty()) continue;
        f->ReachX().Results(area.left(), area.right(), x0, x1);
        f->ReachY().Results(area.top(), area.bottom(), y0, y1);
        s.marks.Mark(x0, x1, y0, y1);
      }
      if (!s.crisp) continue;
      s.rangeX.Results(area.left(), area.right(), x0, x1);
      s.rangeY.Results(area.top(), area.bottom(), y0, y1);
      s.marks.Mark(x0, x1, y0, y1);
    }
  }

  // The whole-footprint ranges of the result pixels whose footprint changed.
  void SettleRanges() {
    for (Size& s : sizes) {
      if (!s.crisp) continue;
      for (int x = 0; x < s.w; ++x) {
        const int y0 = s.rangeMarks.first[size_t(x)], y1 = s.rangeMarks.last[size_t(x)];
        if (y0 > y1) continue;
        FootprintColumn(s.rowRange.data(), height, s.h, x, y0, y1, s.range.data());
      }
    }
  }

  // Takes in the changes of `area` of `src`, row by row, and places them in the icons of the
  // page itself; what they reach in the other icons is left marked. A page kept just now differs
  // nowhere, yet all of `area` is new to the icons.
  void Follow(const QImage& src, const QRect& area, bool fresh, const std::vector<QImage*>& icons,
              const std::vector<QImage*>& painted, const std::vector<bool>& made,
              std::vector<QRect>& remade) {
    if (area.isEmpty()) return;
    if (fresh) {
      MarkArea(area);
      for (int r = area.top(); r <= area.bottom(); ++r) {
        PlaceWhole(r, area.left(), area.right(), icons, painted, made, remade);
      }
      return;
    }
    // The changed runs first; a premultiplied page's are made straight together, in one
    // conversion, and kept as they came.
    runs.clear();
    gathered.clear();
    size_t pixels = 0;
    for (int r = area.top(); r <= area.bottom(); ++r) {
      int c0, c1;
      FindRun(src, r, area, c0, c1);
      if (c0 > c1) continue;
      runs.push_back({r, c0, c1, pixels});
      pixels += size_t(c1 - c0 + 1);
      if (!premultiplied) continue;
      const auto* now = reinterpret_cast<const uint32_t*>(src.constScanLine(r));
      gathered.insert(gathered.end(), now + c0, now + c1 + 1);
      std::copy(now + c0, now + c1 + 1, &shown[size_t(r) * width + size_t(c0)]);
    }
    const QImage straight = premultiplied ? StraightPixels(gathered) : QImage();
    const auto* made0 = reinterpret_cast<const uint32_t*>(straight.constBits());
    change.resize(pixels * 4);
    before.resize(pixels);
    for (const Run& run : runs) {
      const uint32_t* now =
          premultiplied ? made0 + run.at
                        : reinterpret_cast<const uint32_t*>(src.constScanLine(run.r)) + run.c0;
      TakeRun(run, now);
      PlaceWhole(run.r, run.c0, run.c1, icons, painted, made, remade);
    }
    FollowRuns();
    Settle();
    SettleRanges();
  }

  // Remakes the marked result pixels of every icon not made whole.
  void Remake(const std::vector<QImage*>& icons, const std::vector<QImage*>& painted,
              const std::vector<bool>& made, std::vector<QRect>& remade) {
    for (size_t i = 0; i < made.size(); ++i) {
      const Size& s = sizes[i];
      if (made[i] || s.skip || s.whole) continue;
      QImage& icon = *icons[i];
      const size_t stride = size_t(icon.bytesPerLine()) / 4;
      // Row s.y0 of the icon, so a kernel's row y lands on icon row s.y0 + y.
      uint32_t* top = reinterpret_cast<uint32_t*>(icon.bits()) + size_t(s.y0) * stride + s.x0;
      uint32_t* paintTop = nullptr;
      size_t paintStride = 0;
      if (painted[i]) {
        paintStride = size_t(painted[i]->bytesPerLine()) / 4;
        paintTop =
            reinterpret_cast<uint32_t*>(painted[i]->bits()) + size_t(s.y0) * paintStride + s.x0;
      }
      int left = s.w, right = -1, first = s.h, last = -1;
      for (int x = 0; x < s.w && s.x0 + x < icon.width(); ++x) {
        const int y0 = s.marks.first[size_t(x)];
        const int y1 = std::min(s.marks.last[size_t(x)], icon.height() - s.y0 - 1);
        if (y0 > y1) continue;
        uint32_t* out = top + x;
        if (s.crisp) {
          CrispColumn(s.sinc, s.area, s.range.data(), x, y0, y1, out, stride);
        } else {
          AreaColumn(s.area, x, y0, y1, out, stride);
        }
        for (int y = y0; paintTop && y <= y1; ++y) {
          paintTop[size_t(y) * paintStride + size_t(x)] = qPremultiply(out[size_t(y) * stride]);
        }
        left = std::min(left, x);
        right = x;
        first = std::min(first, y0);
        last = std::max(last, y1);
      }
      if (right >= 0)
        remade[i] |= QRect(s.x0 + left, s.y0 + first, right - left + 1, last - first + 1);
    }
  }
};

IconUpdater::IconUpdater() = default;
IconUpdater::~IconUpdater() = default;
IconUpdater::IconUpdater(IconUpdater&&) noexcept = default;
IconUpdater& IconUpdater::operator=(IconUpdater&&) noexcept = default;

void IconUpdater::Forget() { kept_.reset(); }

void IconUpdater::UpdateIcons(const QImage& source, const std::vector<QImage*>& icons,
                              const std::vector<int>& sides, const QRect& pageArea,
                              std::vector<QRect>* remadeOut,
                              const std::vector<QImage*>* paintedIn) {
  // A premultiplied page is followed as it comes; only what changed is made straight.
  const bool shownPage = source.format() == QImage::Format_ARGB32_Premultiplied;
  const QImage page = shownPage ? source : AsArgb32(source);
  const size_t n = std::min(icons.size(), sides.size());
  // The painting copies, each made whole where it is not level with its icon in size and form.
  std::vector<QImage*> painted(n, nullptr);
  const auto paintWhole = [&](size_t i) {
    if (painted[i]) *painted[i] = icons[i]->convertToFormat(QImage::Format_ARGB32_Premultiplied);
  };
  for (size_t i = 0; paintedIn && i < n && i < paintedIn->size(); ++i) painted[i] = (*paintedIn)[i];
  const std::vector<int> wanted(sides.begin(), sides.begin() + ptrdiff_t(n));
  std::vector<QRect> remade(n);
  const auto report = [&] {
    if (remadeOut) *remadeOut = std::move(remade);
  };
  if (page.isNull()) {
    // No page, no icons (what a whole render of it gives).
    Forget();
    for (size_t i = 0; i < n; ++i) {
      *icons[i] = QImage();
      paintWhole(i);
    }
    report();
    return;
  }
  const bool fresh = !kept_ || kept_->width != page.width() || kept_->height != page.height() ||
                     kept_->sides != wanted || kept_->premultiplied != shownPage;
  // The straight page, made whole only when everything is kept anew.
  QImage straight;
  if (fresh) {
    straight = shownPage ? page.convertToFormat(QImage::Format_ARGB32) : page;
    kept_ = std::make_unique<Kept>(page, straight, wanted);
  }
  Kept& k = *kept_;
  std::vector<bool> made(n, false);  // made whole here, nothing left to follow
  for (size_t i = 0; i < n; ++i) {
    QImage& icon = *icons[i];
    if (icon.isNull() || icon.size() != QSize(sides[i], sides[i]) ||
        icon.format() != QImage::Format_ARGB32) {
      if (straight.isNull()) {
        straight = shownPage ? page.convertToFormat(QImage::Format_ARGB32) : page;
      }
      icon = IconDownscaler(straight).RenderIcon(sides[i]);
      made[i] = true;
      remade[i] = icon.rect();
      paintWhole(i);
    } else if (painted[i] && (painted[i]->size() != icon.size() ||
                              painted[i]->format() != QImage::Format_ARGB32_Premultiplied)) {
      paintWhole(i);
      remade[i] = icon.rect();
    }
    k.sizes[i].marks.Reset(k.sizes[i].w);
    k.sizes[i].rangeMarks.Reset(k.sizes[i].w);
  }
  k.Follow(page, pageArea & page.rect(), fresh, icons, painted, made, remade);
  k.Remake(icons, painted, made, remade);
  report();
}
