#include "imaging/icon_downscale.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include "imaging/export_resolution.h"
#include "imaging/icon_downscale_parts.h"
#include "imaging/icon_filter_passes.h"
#include "imaging/rounding.h"

using icon_downscale::kWeightOne;
using icon_downscale::Taps;
using icon_downscale_parts::Last;

namespace {

constexpr double kLobes = 3.0;
// The sinc is drawn this much narrower than the shrink factor: a little aliasing for hard edges.
constexpr double kKernelScale = 0.9;
constexpr double kPi = 3.14159265358979323846;

double Sinc(double x) {
  if (x == 0.0) return 1.0;
  const double px = kPi * x;
  return std::sin(px) / px;
}

double Windowed(double x) { return std::abs(x) < kLobes ? Sinc(x) * Sinc(x / kLobes) : 0.0; }

// The weights as whole numbers of 1 / kWeightOne adding up to exactly kWeightOne: each rounded,
// and what rounding left over given to the heaviest tap.
void Normalise(Taps& t, std::vector<double>& w) {
  double sum = 0;
  for (double v : w) sum += v;
  t.weights.assign(w.size(), 0.0);
  if (sum == 0 || w.empty()) return;
  double total = 0;
  size_t heaviest = 0;
  for (size_t k = 0; k < w.size(); ++k) {
    t.weights[k] = std::nearbyint(w[k] / sum * kWeightOne);
    total += t.weights[k];
    if (std::abs(w[k]) > std::abs(w[heaviest])) heaviest = k;
  }
  t.weights[heaviest] += kWeightOne - total;
}

std::vector<Taps> Identity(int n) {
  std::vector<Taps> taps(n);
  for (int i = 0; i < n; ++i) taps[i] = Taps{i, {kWeightOne}};
  return taps;
}

}  // namespace

namespace icon_downscale {

// Result pixel i covers source [i * s, (i + 1) * s); each source pixel weighs by its overlap.
std::vector<Taps> AreaTaps(int src, int dst) {
  if (src == dst) return Identity(dst);
  const double s = double(src) / dst;
  std::vector<Taps> taps(dst);
  for (int i = 0; i < dst; ++i) {
    const double lo = i * s, hi = (i + 1) * s;
    const int first = int(std::floor(lo));
    const int last = std::min(src - 1, int(std::ceil(hi)) - 1);
    std::vector<double> w;
    for (int j = first; j <= last; ++j)
      w.push_back(std::min(hi, j + 1.0) - std::max(lo, double(j)));
    taps[i].first = first;
    Normalise(taps[i], w);
  }
  return taps;
}

// Windowed sinc centred on the result pixel's centre; taps outside the source are dropped and the
// rest renormalised, so borders keep their level.
std::vector<Taps> SincTaps(int src, int dst) {
  if (src == dst) return Identity(dst);
  const double s = double(src) / dst;
  const double scale = std::max(1.0, s * kKernelScale);
  const double support = kLobes * scale;
  std::vector<Taps> taps(dst);
  for (int i = 0; i < dst; ++i) {
    const double centre = (i + 0.5) * s;
    const int first = std::max(0, int(std::floor(centre - support)));
    const int last = std::min(src - 1, int(std::ceil(centre + support)));
    std::vector<double> w;
    for (int j = first; j <= last; ++j) w.push_back(Windowed((j + 0.5 - centre) / scale));
    taps[i].first = first;
    Normalise(taps[i], w);
  }
  return taps;
}

}  // namespace icon_downscale

namespace {

using namespace icon_downscale_parts;
using icon_filter::FootprintRange;
using icon_filter::RowResampler;

// The taps of one axis, kept for the sizes last asked for: remaking part of an icon after every
// step of a drag would otherwise spend more on the sines than on the pixels. Shared, so taps a
// caller holds stay valid while later calls add to the cache or drop from it.
using SharedTaps = std::shared_ptr<const std::vector<Taps>>;
SharedTaps CachedTaps(bool sinc, int src, int dst) {
  struct Entry {
    bool sinc;
    int src, dst;
    SharedTaps taps;
  };
  constexpr size_t kKept = 64;
  thread_local std::vector<Entry> kept;
  for (const Entry& e : kept) {
    if (e.sinc == sinc && e.src == src && e.dst == dst) return e.taps;
  }
  if (kept.size() >= kKept) kept.erase(kept.begin());
  kept.push_back(Entry{
      sinc, src, dst,
      std::make_shared<const std::vector<Taps>>(sinc ? SincTaps(src, dst) : AreaTaps(src, dst))});
  return kept.back().taps;
}

// The taps of one axis for a part of the result.
std::vector<Taps> PartTaps(bool sinc, int src, int dst, int from, int count) {
  if (from == 0 && count == dst) return sinc ? SincTaps(src, dst) : AreaTaps(src, dst);
  const SharedTaps all = CachedTaps(sinc, src, dst);
  return std::vector<Taps>(all->begin() + from, all->begin() + from + count);
}

// One result size (or a part of one) being made from the rows of the page.
class SizeJob {
 public:
  virtual ~SizeJob() = default;
  // Source row r, as whole numbers and as the straight pixels they came from.
  virtual void Feed(int r, const double* src, const uint32_t* straight) = 0;
  virtual QImage Finish() = 0;
};

// The plain area average, each result row made straight as soon as it is complete.
class AreaJob : public SizeJob {
 public:
  AreaJob(int srcWidth, int srcHeight, const ResultPart& p)
      : area_(PartTaps(false, srcWidth, p.dstWidth, p.x0, p.width),
              PartTaps(false, srcHeight, p.dstHeight, p.y0, p.height)),
        image_(p.width, p.height, QImage::Format_ARGB32) {}

  void Feed(int r, const double* src, const uint32_t*) override {
    if (image_.isNull()) return;
    area_.Feed(r, src, [this](int y, const double* row) {
      auto* out = reinterpret_cast<uint32_t*>(image_.scanLine(y));
      for (int x = 0; x < image_.width(); ++x) out[x] = AreaPixel(row + size_t(x) * 4);
    });
  }
  QImage Finish() override { return image_; }

 private:
  RowResampler area_;
  QImage image_;
};

// Stores each finished result row into a whole plane.
struct KeepRows {
  std::vector<double>& plane;
  int width;
  void operator()(int y, const double* row) const {
    std::copy(row, row + size_t(width) * 4, &plane[size_t(y) * width * 4]);
  }
};

// The crisp shrink: sinc and area average of the same size, their detail combined, each pixel
// held within its footprint. The results are small, so they are kept whole until the end.
class CrispJob : public SizeJob {
 public:
  CrispJob(int srcWidth, int srcHeight, const ResultPart& p)
      : width_(p.width),
        height_(p.height),
        sinc_(PartTaps(true, srcWidth, p.dstWidth, p.x0, p.width),
              PartTaps(true, srcHeight, p.dstHeight, p.y0, p.height)),
        area_(PartTaps(false, srcWidth, p.dstWidth, p.x0, p.width),
              PartTaps(false, srcHeight, p.dstHeight, p.y0, p.height)),
        range_(srcWidth, srcHeight, p),
        sincPlane_(size_t(width_) * height_ * 4),
        areaPlane_(size_t(width_) * height_ * 4) {}

  void Feed(int r, const double* src, const uint32_t* straight) override {
    sinc_.Feed(r, src, KeepRows{sincPlane_, width_});
    area_.Feed(r, src, KeepRows{areaPlane_, width_});
    range_.Feed(r, straight);
  }

  QImage Finish() override {
    QImage image(width_, height_, QImage::Format_ARGB32);
    if (image.isNull()) return image;
    StampExportResolution(image);
    for (int y = 0; y < height_; ++y) {
      auto* out = reinterpret_cast<uint32_t*>(image.scanLine(y));
      for (int x = 0; x < width_; ++x) {
        const size_t i = size_t(y) * width_ + x;
        float range[8];
        range_.Levels(i, range);
        out[x] = CrispPixel(&sincPlane_[i * 4], &areaPlane_[i * 4], LoadFloat4(range),
                            LoadFloat4(range + 4));
      }
    }
    return image;
  }

 private:
  int width_, height_;
  RowResampler sinc_, area_;
  FootprintRange range_;
  std::vector<double> sincPlane_, areaPlane_;
};

std::unique_ptr<SizeJob> MakeJob(const QImage& src, const ResultPart& part, bool crisp) {
  if (crisp) return std::make_unique<CrispJob>(src.width(), src.height(), part);
  return std::make_unique<AreaJob>(src.width(), src.height(), part);
}

std::unique_ptr<SizeJob> MakeJob(const QImage& src, int width, int height, bool crisp) {
  return MakeJob(src, ResultPart{width, height}, crisp);
}

// Feeds the rows of `rows` of `src` (straight ARGB32), only the columns of `columns` made
// ready, once to all jobs and collects their results. The jobs must need no other pixels.
std::vector<QImage> RunJobs(const QImage& src, std::vector<std::unique_ptr<SizeJob>>& jobs,
                            const QRect& part) {
  std::vector<QImage> results(jobs.size());
  if (jobs.empty()) return results;
  std::vector<double> row(size_t(src.width()) * 4);
  for (int r = part.top(); r <= part.bottom(); ++r) {
    PremultiplyRow(src, r, part.left(), part.right(), row.data());
    const auto* straight = reinterpret_cast<const uint32_t*>(src.constScanLine(r));
    for (auto& job : jobs) job->Feed(r, row.data(), straight);
  }
  for (size_t i = 0; i < jobs.size(); ++i) results[i] = jobs[i]->Finish();
  return results;
}

// Every row of `src` to all jobs.
std::vector<QImage> RunJobs(const QImage& src, std::vector<std::unique_ptr<SizeJob>>& jobs) {
  return RunJobs(src, jobs, src.rect());
}

QImage RunJob(const QImage& src, int width, int height, bool crisp) {
  std::vector<std::unique_ptr<SizeJob>> jobs;
  jobs.push_back(MakeJob(src, width, height, crisp));
  return RunJobs(src, jobs).front();
}

// The result pixels along one axis that source pixels [a0, a1] reach through any of the filters
// a size uses, and the source pixels those results read; false when none is reached.
bool ReachedSpan(int src, int dst, bool crisp, int a0, int a1, int& first, int& last,
                 int& readFirst, int& readLast) {
  const SharedTaps areaTaps = CachedTaps(false, src, dst);
  const SharedTaps sincTaps = CachedTaps(crisp, src, dst);
  const std::vector<Taps>& area = *areaTaps;
  const std::vector<Taps>& sinc = *sincTaps;
  first = dst;
  last = -1;
  readFirst = src;
  readLast = -1;
  for (int i = 0; i < dst; ++i) {
    int lo = area[i].first, hi = Last(area[i]);
    if (crisp) {
      int f0, f1;
      Footprint(i, src, dst, f0, f1);
      lo = std::min({lo, sinc[i].first, f0});
      hi = std::max({hi, Last(sinc[i]), f1});
    }
    if (hi < a0 || lo > a1) continue;
    first = std::min(first, i);
    last = std::max(last, i);
    readFirst = std::min(readFirst, lo);
    readLast = std::max(readLast, hi);
  }
  return last >= first;
}

// Copies `part` into `icon` with its top-left at (x, y), clipped to the icon.
void PlaceRows(const QImage& part, QImage& icon, int x, int y) {
  const int w = std::min(part.width(), icon.width() - x);
  for (int row = 0; row < part.height() && y + row < icon.height(); ++row) {
    const auto* in = reinterpret_cast<const uint32_t*>(part.constScanLine(row));
    std::copy(in, in + w, reinterpret_cast<uint32_t*>(icon.scanLine(y + row)) + x);
  }
}

bool Unusable(const QImage& src, int width, int height) {
  return src.isNull() || width < 1 || height < 1;
}

}  // namespace

QImage DownscaleArea(const QImage& source, int width, int height) {
  if (Unusable(source, width, height)) return QImage();
  const QImage src = AsArgb32(source);
  return RunJob(src, std::min(width, src.width()), std::min(height, src.height()), false);
}

QImage DownscaleCrisp(const QImage& source, int width, int height) {
  if (Unusable(source, width, height)) return QImage();
  const QImage src = AsArgb32(source);
  return RunJob(src, std::min(width, src.width()), std::min(height, src.height()), true);
}

QImage DownscaleForIcon(const QImage& source, int width, int height) {
  if (Unusable(source, width, height)) return QImage();
  return IconDownscaler(source).Downscale(width, height);
}

FitResult FitRectangle(float sw, float sh, float bw, float bh) {
  FitResult r;
  if (sw > bw || sh > bh) {
    const float a = bw / sw;
    const float b = bh / sh;
    if (a >= b) {
      r.H = RoundHalfEven(bh);
      r.W = RoundHalfEven(sw * b);
    } else {
      r.W = RoundHalfEven(bw);
      r.H = RoundHalfEven(sh * a);
    }
  } else {
    r.W = RoundHalfEven(sw);
    r.H = RoundHalfEven(sh);
  }
  r.X = static_cast<float>(RoundHalfEven(bw - r.W) / 2);
  r.Y = static_cast<float>(RoundHalfEven(bh - r.H) / 2);
  return r;
}

IconDownscaler::IconDownscaler(const QImage& page) : page_(AsArgb32(page)) {}

QImage IconDownscaler::Downscale(int width, int height) const {
  if (Unusable(page_, width, height)) return QImage();
  if (width >= page_.width() && height >= page_.height()) return page_;
  width = std::min(width, page_.width());
  height = std::min(height, page_.height());
  return RunJob(page_, width, height, std::max(width, height) <= kCrispMaxSide);
}

QImage IconDownscaler::RenderIcon(int size) const { return RenderIcons({size}).front(); }

std::vector<QImage> IconDownscaler::RenderIcons(const std::vector<int>& sizes) const {
  std::vector<QImage> icons(sizes.size());
  std::vector<FitResult> fits(sizes.size());
  std::vector<QImage> shrunk(sizes.size());
  std::vector<std::unique_ptr<SizeJob>> jobs;
  std::vector<size_t> jobOf;  // which size each job makes
  for (size_t i = 0; i < sizes.size(); ++i) {
    if (page_.isNull() || sizes[i] < 1) continue;
    fits[i] =
        FitRectangle(float(page_.width()), float(page_.height()), float(sizes[i]), float(sizes[i]));
    const int w = std::min(fits[i].W, page_.width()), h = std::min(fits[i].H, page_.height());
    if (w < 1 || h < 1) continue;
    if (w == page_.width() && h == page_.height()) {
      shrunk[i] = page_;
      continue;
    }
    jobs.push_back(MakeJob(page_, w, h, std::max(w, h) <= kCrispMaxSide));
    jobOf.push_back(i);
  }
  std::vector<QImage> made = RunJobs(page_, jobs);
  std::vector<bool> fresh(sizes.size(), false);
  for (size_t j = 0; j < made.size(); ++j) {
    shrunk[jobOf[j]] = std::move(made[j]);
    fresh[jobOf[j]] = true;
  }

  for (size_t i = 0; i < sizes.size(); ++i) {
    const int size = sizes[i];
    // A newly made image that fills the whole square is already the icon (the page itself is
    // not: it may carry another resolution than a new canvas).
    if (fresh[i] && shrunk[i].width() == size && shrunk[i].height() == size) {
      icons[i] = shrunk[i];
      continue;
    }
    QImage canvas(size, size, QImage::Format_ARGB32);
    if (canvas.isNull()) continue;
    StampExportResolution(canvas);
    canvas.fill(0);
    // On a transparent canvas, drawing the shrunk page source-over is a copy.
    const int x0 = int(fits[i].X), y0 = int(fits[i].Y);
    for (int y = 0; y < shrunk[i].height() && y0 + y < size; ++y) {
      const auto* in = reinterpret_cast<const uint32_t*>(shrunk[i].constScanLine(y));
      auto* out = reinterpret_cast<uint32_t*>(canvas.scanLine(y0 + y)) + x0;
      std::copy(in, in + std::min(shrunk[i].width(), size - x0), out);
    }
    icons[i] = canvas;
  }
  return icons;
}

void IconDownscaler::UpdateIcon(QImage& icon, int size, const QRect& pageArea) const {
  std::vector<QImage*> icons{&icon};
  UpdateIcons(icons, {size}, pageArea);
}

void IconDownscaler::UpdateIcons(const std::vector<QImage*>& icons, const std::vector<int>& sizes,
                                 const QRect& pageArea) const {
  const QRect area = pageArea & page_.rect();
  struct Placing {
    QImage* icon;
    int size, x, y;  // where the part goes in the icon
  };
  std::vector<Placing> placing;
  std::vector<std::unique_ptr<SizeJob>> jobs;
  QRect read;  // the page pixels the parts read, for all of them at once
  for (size_t i = 0; i < icons.size() && i < sizes.size(); ++i) {
    QImage& icon = *icons[i];
    const int size = sizes[i];
    if (icon.isNull() || icon.size() != QSize(size, size) ||
        icon.format() != QImage::Format_ARGB32 || page_.isNull() || size < 1) {
      icon = RenderIcon(size);
      continue;
    }
    if (area.isEmpty()) continue;
    const FitResult fit =
        FitRectangle(float(page_.width()), float(page_.height()), float(size), float(size));
    const int w = std::min(fit.W, page_.width()), h = std::min(fit.H, page_.height());
    if (w < 1 || h < 1) continue;
    const int x0 = int(fit.X), y0 = int(fit.Y);
    if (w == page_.width() && h == page_.height()) {
      PlaceRows(page_.copy(area), icon, x0 + area.left(), y0 + area.top());
      continue;
    }
    const bool crisp = std::max(w, h) <= kCrispMaxSide;
    int ox0, ox1, oy0, oy1, rx0, rx1, ry0, ry1;
    if (!ReachedSpan(page_.width(), w, crisp, area.left(), area.right(), ox0, ox1, rx0, rx1) ||
        !ReachedSpan(page_.height(), h, crisp, area.top(), area.bottom(), oy0, oy1, ry0, ry1)) {
      continue;
    }
    jobs.push_back(MakeJob(page_, ResultPart{w, h, ox0, oy0, ox1 - ox0 + 1, oy1 - oy0 + 1}, crisp));
    placing.push_back(Placing{&icon, size, x0 + ox0, y0 + oy0});
    read |= QRect(QPoint(rx0, ry0), QPoint(rx1, ry1));
  }
  const std::vector<QImage> made = RunJobs(page_, jobs, read);
  for (size_t j = 0; j < made.size(); ++j) {
    if (!made[j].isNull()) PlaceRows(made[j], *placing[j].icon, placing[j].x, placing[j].y);
  }
}
