#pragma once

#include <QImage>

#include <memory>

// Shrinking the page for icon images. Every filter here works on premultiplied pixels, so the
// colour of a fully transparent surrounding never bleeds into an edge as a dark fringe. Inputs and
// outputs are straight (not premultiplied) ARGB32.

// Target sizes up to this side get the crisp filter; larger ones the plain area average, which is
// already sharp enough once a pixel of the result covers only a few page pixels.
constexpr int kCrispMaxSide = 48;

// The exact area average: every result pixel is the mean of the page area it covers.
QImage DownscaleArea(const QImage& src, int width, int height);

// The crisp shrink for small sizes: a windowed sinc (a three-lobe window, drawn 10 % narrower than
// the plain shrink so edges stay hard) whose colour detail over the area average is applied a
// second time, then each channel held within the lowest and highest value of the page area the
// pixel covers.
// That hold is what keeps the overshoot of a sinc from showing as halos beside edges: a flat area
// stays flat, and no pixel gets a value its own area does not contain.
QImage DownscaleCrisp(const QImage& src, int width, int height);

// The one downscale every icon output uses: crisp when the larger target side is at most
// kCrispMaxSide, the area average above that; the source itself when the size is unchanged.
// Never enlarges: a target side larger than the source side is taken at the source side.
QImage DownscaleForIcon(const QImage& src, int width, int height);

// Shrinks one page to many sizes, preparing its pixels once; safe to use from several threads.
class IconDownscaler {
 public:
  explicit IconDownscaler(const QImage& page);
  ~IconDownscaler();

  // DownscaleForIcon of the page.
  QImage Downscale(int width, int height) const;
  // One icon image: a transparent size x size square with the page fitted into it, shrunk by
  // Downscale and centred with whole-pixel offsets (FitRectangle).
  QImage RenderIcon(int size) const;

 private:
  struct Prepared;
  QImage page_;
  std::unique_ptr<Prepared> prepared_;
};
