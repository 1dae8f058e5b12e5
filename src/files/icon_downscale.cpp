#include "files/icon_downscale.h"

#include "files/picture_export.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double kLobes = 3.0;
// The sinc is drawn this much narrower than the shrink factor: a little aliasing for hard edges.
constexpr double kKernelScale = 0.9;
// How much of the sinc's colour detail over the area average is added once more. The outline
// (alpha) gets none: sharpening it bought almost no crispness for a large loss of fidelity.
constexpr float kDetailGain = 1.2f;
constexpr double kPi = 3.14159265358979323846;

// The taps of one result pixel along one axis: source index of the first tap and the weights.
struct Taps {
  int first = 0;
  std::vector<float> weights;
};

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

// Premultiplied pixels as floats, four per pixel in the order b, g, r, a.
struct Plane {
  int width = 0, height = 0;
  std::vector<float> v;
  Plane(int w, int h) : width(w), height(h), v(size_t(w) * h * 4, 0.0f) {}
  float* At(int x, int y) { return v.data() + (size_t(y) * width + x) * 4; }
  const float* At(int x, int y) const { return v.data() + (size_t(y) * width + x) * 4; }
};

Plane Premultiplied(const QImage& src) {
  Plane p(src.width(), src.height());
  for (int y = 0; y < src.height(); ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(src.constScanLine(y));
    float* out = p.At(0, y);
    for (int x = 0; x < src.width(); ++x, out += 4) {
      const uint32_t c = row[x];
      const float a = float(c >> 24);
      const float k = a / 255.0f;
      out[0] = float(c & 0xFF) * k;
      out[1] = float((c >> 8) & 0xFF) * k;
      out[2] = float((c >> 16) & 0xFF) * k;
      out[3] = a;
    }
  }
  return p;
}

// Horizontal pass, then vertical.
Plane Resample(const Plane& src, const std::vector<Taps>& xs, const std::vector<Taps>& ys) {
  const int w = int(xs.size()), h = int(ys.size());
  Plane across(w, src.height);
  for (int y = 0; y < src.height; ++y) {
    for (int x = 0; x < w; ++x) {
      const Taps& t = xs[x];
      float acc[4] = {0, 0, 0, 0};
      const float* in = src.At(t.first, y);
      for (float wt : t.weights) {
        for (int c = 0; c < 4; ++c) acc[c] += in[c] * wt;
        in += 4;
      }
      std::copy(acc, acc + 4, across.At(x, y));
    }
  }
  Plane out(w, h);
  for (int y = 0; y < h; ++y) {
    const Taps& t = ys[y];
    float* dst = out.At(0, y);
    for (size_t k = 0; k < t.weights.size(); ++k) {
      const float wt = t.weights[k];
      const float* in = across.At(0, t.first + int(k));
      for (int i = 0; i < w * 4; ++i) dst[i] += in[i] * wt;
    }
  }
  return out;
}

// The source span [first, last] a result pixel covers along one axis.
void Footprint(int i, int src, int dst, int& first, int& last) {
  first = int(int64_t(i) * src / dst);
  last = std::max(first, int((int64_t(i + 1) * src + dst - 1) / dst) - 1);
}

// Holds every channel of every result pixel within the range its source footprint holds.
void HoldWithinFootprint(Plane& out, const Plane& src) {
  const int w = out.width, h = out.height;
  std::vector<float> lo(size_t(src.width) * 4), hi(size_t(src.width) * 4);
  for (int y = 0; y < h; ++y) {
    int y0, y1;
    Footprint(y, src.height, h, y0, y1);
    std::copy(src.At(0, y0), src.At(0, y0) + src.width * 4, lo.begin());
    std::copy(src.At(0, y0), src.At(0, y0) + src.width * 4, hi.begin());
    for (int yy = y0 + 1; yy <= y1; ++yy) {
      const float* in = src.At(0, yy);
      for (int i = 0; i < src.width * 4; ++i) {
        lo[i] = std::min(lo[i], in[i]);
        hi[i] = std::max(hi[i], in[i]);
      }
    }
    for (int x = 0; x < w; ++x) {
      int x0, x1;
      Footprint(x, src.width, w, x0, x1);
      float* p = out.At(x, y);
      for (int c = 0; c < 4; ++c) {
        float mn = lo[size_t(x0) * 4 + c], mx = hi[size_t(x0) * 4 + c];
        for (int xx = x0 + 1; xx <= x1; ++xx) {
          mn = std::min(mn, lo[size_t(xx) * 4 + c]);
          mx = std::max(mx, hi[size_t(xx) * 4 + c]);
        }
        p[c] = std::clamp(p[c], mn, mx);
      }
    }
  }
}

uint32_t Channel(float v) { return uint32_t(std::clamp(std::nearbyint(v), 0.0f, 255.0f)); }

QImage Straight(const Plane& p) {
  QImage image(p.width, p.height, QImage::Format_ARGB32);
  if (image.isNull()) return image;
  for (int y = 0; y < p.height; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(image.scanLine(y));
    const float* in = p.At(0, y);
    for (int x = 0; x < p.width; ++x, in += 4) {
      const float a = std::clamp(in[3], 0.0f, 255.0f);
      const uint32_t alpha = Channel(a);
      if (alpha == 0) {
        row[x] = 0;
        continue;
      }
      const float k = 255.0f / a;
      uint32_t px = alpha << 24;
      for (int c = 0; c < 3; ++c) px |= Channel(std::clamp(in[c], 0.0f, a) * k) << (8 * c);
      row[x] = px;
    }
  }
  return image;
}

QImage AsArgb32(const QImage& src) {
  return src.format() == QImage::Format_ARGB32 ? src : src.convertToFormat(QImage::Format_ARGB32);
}

bool Unusable(const QImage& src, int width, int height) {
  return src.isNull() || width < 1 || height < 1;
}

}  // namespace

struct IconDownscaler::Prepared {
  Plane premultiplied;
};

namespace {

QImage AreaOf(const Plane& p, int width, int height) {
  return Straight(Resample(p, AreaTaps(p.width, width), AreaTaps(p.height, height)));
}

QImage CrispOf(const Plane& p, int width, int height) {
  Plane sinc = Resample(p, SincTaps(p.width, width), SincTaps(p.height, height));
  const Plane area = Resample(p, AreaTaps(p.width, width), AreaTaps(p.height, height));
  // The detail is taken on straight colours: a shape of one colour then keeps that colour up to
  // its outline, where premultiplied detail without the alpha's would tint the edge.
  for (size_t i = 0; i < sinc.v.size(); i += 4) {
    float* l = &sinc.v[i];
    const float* b = &area.v[i];
    if (l[3] < 0.5f || b[3] < 0.5f) continue;
    for (int c = 0; c < 3; ++c) {
      const float straight = l[c] / l[3];
      l[c] = (straight + kDetailGain * (straight - b[c] / b[3])) * l[3];
    }
  }
  HoldWithinFootprint(sinc, p);
  return Straight(sinc);
}

}  // namespace

QImage DownscaleArea(const QImage& source, int width, int height) {
  if (Unusable(source, width, height)) return QImage();
  const QImage src = AsArgb32(source);
  return AreaOf(Premultiplied(src), std::min(width, src.width()), std::min(height, src.height()));
}

QImage DownscaleCrisp(const QImage& source, int width, int height) {
  if (Unusable(source, width, height)) return QImage();
  const QImage src = AsArgb32(source);
  return CrispOf(Premultiplied(src), std::min(width, src.width()), std::min(height, src.height()));
}

QImage DownscaleForIcon(const QImage& source, int width, int height) {
  if (Unusable(source, width, height)) return QImage();
  return IconDownscaler(source).Downscale(width, height);
}

IconDownscaler::IconDownscaler(const QImage& page)
    : page_(AsArgb32(page)),
      prepared_(new Prepared{page_.isNull() ? Plane(0, 0) : Premultiplied(page_)}) {}

IconDownscaler::~IconDownscaler() = default;

QImage IconDownscaler::Downscale(int width, int height) const {
  if (Unusable(page_, width, height)) return QImage();
  if (width >= page_.width() && height >= page_.height()) return page_;
  width = std::min(width, page_.width());
  height = std::min(height, page_.height());
  const Plane& p = prepared_->premultiplied;
  return std::max(width, height) <= kCrispMaxSide ? CrispOf(p, width, height)
                                                  : AreaOf(p, width, height);
}

QImage IconDownscaler::RenderIcon(int size) const {
  QImage canvas(size, size, QImage::Format_ARGB32);
  if (canvas.isNull()) return canvas;
  canvas.fill(0);
  if (page_.isNull()) return canvas;
  const FitResult fit =
      FitRectangle(float(page_.width()), float(page_.height()), float(size), float(size));
  if (fit.W < 1 || fit.H < 1) return canvas;
  // On a transparent canvas, drawing the shrunk page source-over is a copy.
  const QImage shrunk = Downscale(fit.W, fit.H);
  const int x0 = int(fit.X), y0 = int(fit.Y);
  for (int y = 0; y < shrunk.height() && y0 + y < size; ++y) {
    const auto* in = reinterpret_cast<const uint32_t*>(shrunk.constScanLine(y));
    auto* out = reinterpret_cast<uint32_t*>(canvas.scanLine(y0 + y)) + x0;
    std::copy(in, in + std::min(shrunk.width(), size - x0), out);
  }
  return canvas;
}
