#include "imaging/icon_downscale.h"

#include "imaging/export_resolution.h"
#include "imaging/rounding.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

using icon_downscale::Taps;

namespace {

constexpr double kLobes = 3.0;
// The sinc is drawn this much narrower than the shrink factor: a little aliasing for hard edges.
constexpr double kKernelScale = 0.9;
// How much of the sinc's colour detail over the area average is added once more. The outline
// (alpha) gets none: sharpening it bought almost no crispness for a large loss of fidelity.
constexpr float kDetailGain = 1.2f;
constexpr double kPi = 3.14159265358979323846;

double Sinc(double x) {
  if (x == 0.0) return 1.0;
  const double px = kPi * x;
  return std::sin(px) / px;
}

double Windowed(double x) { return std::abs(x) < kLobes ? Sinc(x) * Sinc(x / kLobes) : 0.0; }

void Normalise(Taps& t, std::vector<double>& w) {
  double sum = 0;
  for (double v : w) sum += v;
  t.weights.resize(w.size());
  for (size_t k = 0; k < w.size(); ++k) t.weights[k] = float(sum != 0 ? w[k] / sum : 0);
}

std::vector<Taps> Identity(int n) {
  std::vector<Taps> taps(n);
  for (int i = 0; i < n; ++i) taps[i] = Taps{i, {1.0f}};
  return taps;
}

int Last(const Taps& t) { return t.first + int(t.weights.size()) - 1; }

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
    for (int j = first; j <= last; ++j) w.push_back(std::min(hi, j + 1.0) - std::max(lo, double(j)));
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

using icon_downscale::AreaTaps;
using icon_downscale::SincTaps;

// Pixels are four floats, b, g, r, a, premultiplied. Every sum below adds its terms in the
// order of the taps, starting from zero, so the streamed passes give the same bits as filtering
// whole planes would.

// The four channels of a pixel as one vector: each lane is multiplied and added on its own,
// exactly as four separate floats would be, only in one instruction.
typedef float Pixel4 __attribute__((vector_size(16)));

Pixel4 Load(const float* p) {
  Pixel4 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

void Store(float* p, Pixel4 v) { std::memcpy(p, &v, sizeof v); }

// The premultiplying factor of each alpha value.
struct AlphaFactors {
  float k[256];
  AlphaFactors() {
    for (int a = 0; a < 256; ++a) k[a] = float(a) / 255.0f;
  }
};

// Columns x0..x1 of row y, into their places in `out` (a whole row of floats).
void PremultiplyRow(const QImage& page, int y, int x0, int x1, const AlphaFactors& f,
                    float* out) {
  const auto* row = reinterpret_cast<const uint32_t*>(page.constScanLine(y));
  out += size_t(x0) * 4;
  for (int x = x0; x <= x1; ++x, out += 4) {
    const uint32_t c = row[x];
    const float k = f.k[c >> 24];
    out[0] = float(c & 0xFF) * k;
    out[1] = float((c >> 8) & 0xFF) * k;
    out[2] = float((c >> 16) & 0xFF) * k;
    out[3] = float(c >> 24);
  }
}

uint32_t Channel(float v) { return uint32_t(std::clamp(std::nearbyint(v), 0.0f, 255.0f)); }

uint32_t StraightPixel(const float* in) {
  const float a = std::clamp(in[3], 0.0f, 255.0f);
  const uint32_t alpha = Channel(a);
  if (alpha == 0) return 0;
  const float k = 255.0f / a;
  uint32_t px = alpha << 24;
  for (int c = 0; c < 3; ++c) px |= Channel(std::clamp(in[c], 0.0f, a) * k) << (8 * c);
  return px;
}

void StraightRow(const float* in, int width, uint32_t* out) {
  for (int x = 0; x < width; ++x, in += 4) out[x] = StraightPixel(in);
}

// The crisp shrink's sinc pixel `l` with its colour detail over the area average `b` added once
// more. The detail is taken on straight colours: a shape of one colour then keeps that colour up
// to its outline, where premultiplied detail without the alpha's would tint the edge.
void AddDetail(float* l, const float* b) {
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
void AcrossColumns(const std::vector<Taps>& xs, int from, int to, const float* src, float* out,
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
void Footprint(int i, int src, int dst, int& first, int& last) {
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
  kept.push_back(Entry{sinc, src, dst,
                       std::make_shared<const std::vector<Taps>>(sinc ? SincTaps(src, dst)
                                                                      : AreaTaps(src, dst))});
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
  virtual void Feed(int r, const float* src) = 0;
  virtual QImage Finish() = 0;
};

// The plain area average, each result row made straight as soon as it is complete.
class AreaJob : public SizeJob {
 public:
  AreaJob(int srcWidth, int srcHeight, const ResultPart& p)
      : area_(PartTaps(false, srcWidth, p.dstWidth, p.x0, p.width),
              PartTaps(false, srcHeight, p.dstHeight, p.y0, p.height)),
        image_(p.width, p.height, QImage::Format_ARGB32) {}

  void Feed(int r, const float* src) override {
    if (image_.isNull()) return;
    area_.Feed(r, src, [this](int y, const float* row) {
      StraightRow(row, image_.width(), reinterpret_cast<uint32_t*>(image_.scanLine(y)));
    });
  }
  QImage Finish() override { return image_; }

 private:
  RowResampler area_;
  QImage image_;
};

// Stores each finished result row into a whole plane.
struct KeepRows {
  std::vector<float>& plane;
  int width;
  void operator()(int y, const float* row) const {
    std::copy(row, row + size_t(width) * 4, &plane[size_t(y) * width * 4]);
  }
};

// The crisp shrink: sinc and area average of the same size, their detail combined, each pixel
// held within its footprint. The results are small, so they are kept whole until the end.
class CrispJob : public SizeJob {
 public:
  CrispJob(int srcWidth, int srcHeight, const ResultPart& p)
      : width_(p.width), height_(p.height),
        sinc_(PartTaps(true, srcWidth, p.dstWidth, p.x0, p.width),
              PartTaps(true, srcHeight, p.dstHeight, p.y0, p.height)),
        area_(PartTaps(false, srcWidth, p.dstWidth, p.x0, p.width),
              PartTaps(false, srcHeight, p.dstHeight, p.y0, p.height)),
        range_(srcWidth, srcHeight, p),
        sincPlane_(size_t(width_) * height_ * 4), areaPlane_(size_t(width_) * height_ * 4) {}

  void Feed(int r, const float* src) override {
    sinc_.Feed(r, src, KeepRows{sincPlane_, width_});
    area_.Feed(r, src, KeepRows{areaPlane_, width_});
    range_.Feed(r, src);
  }

  QImage Finish() override {
    for (size_t i = 0; i < sincPlane_.size(); i += 4) AddDetail(&sincPlane_[i], &areaPlane_[i]);
    range_.Hold(sincPlane_);
    QImage image(width_, height_, QImage::Format_ARGB32);
    if (image.isNull()) return image;
    StampExportResolution(image);
    for (int y = 0; y < height_; ++y) {
      StraightRow(&sincPlane_[size_t(y) * width_ * 4], width_,
                  reinterpret_cast<uint32_t*>(image.scanLine(y)));
    }
    return image;
  }

 private:
  int width_, height_;
  RowResampler sinc_, area_;
  FootprintRange range_;
  std::vector<float> sincPlane_, areaPlane_;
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
  static const AlphaFactors factors;
  std::vector<float> row(size_t(src.width()) * 4);
  for (int r = part.top(); r <= part.bottom(); ++r) {
    PremultiplyRow(src, r, part.left(), part.right(), factors, row.data());
    for (auto& job : jobs) job->Feed(r, row.data());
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

QImage AsArgb32(const QImage& src) {
  return src.format() == QImage::Format_ARGB32 ? src : src.convertToFormat(QImage::Format_ARGB32);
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
    fits[i] = FitRectangle(float(page_.width()), float(page_.height()), float(sizes[i]),
                           float(sizes[i]));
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
