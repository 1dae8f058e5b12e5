#pragma once

#include <QImage>
#include <QRect>
#include <memory>
#include <vector>

#include "imaging/icon_filter_taps.h"

// Shrinking the page for icon images. Every filter here works on premultiplied pixels, so the
// colour of a fully transparent surrounding never bleeds into an edge as a dark fringe. Inputs and
// outputs are straight (not premultiplied) ARGB32.

struct FitResult {
  float X = 0;
  float Y = 0;
  int W = 0;
  int H = 0;
};
// A sw x sh source fitted into a bw x bh box: shrunk keeping proportions, never enlarged, centred.
FitResult FitRectangle(float sw, float sh, float bw, float bh);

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

// Shrinks one page to many sizes; safe to use from several threads. The page is read row by
// row and each size keeps only the few rows its filter spans, so no full-page working copy is
// ever made: memory stays near the size of the results.
class IconDownscaler {
 public:
  explicit IconDownscaler(const QImage& page);

  // DownscaleForIcon of the page.
  QImage Downscale(int width, int height) const;
  // One icon image: a transparent size x size square with the page fitted into it, shrunk by
  // Downscale and centred with whole-pixel offsets (FitRectangle).
  QImage RenderIcon(int size) const;
  // RenderIcon of every size, in the order given, reading the page once for all of them.
  std::vector<QImage> RenderIcons(const std::vector<int>& sizes) const;
  // Brings `icon`, RenderIcon(size) of an earlier page of this page's size that differed from
  // this one only inside `pageArea`, up to date: only the result pixels the area reaches through
  // the filters are made again, from only the page pixels they read. The bits are RenderIcon's.
  // An icon of another size or format is made whole.
  void UpdateIcon(QImage& icon, int size, const QRect& pageArea) const;
  // UpdateIcon of every icon (icons[i] of sizes[i]), reading the page once for all of them.
  void UpdateIcons(const std::vector<QImage*>& icons, const std::vector<int>& sizes,
                   const QRect& pageArea) const;

 private:
  QImage page_;
};

// IconDownscaler::UpdateIcons for a page that changes a little at a time (the steps of a drag),
// with the same bits. Between calls it keeps the page as last seen and every result pixel's
// filter sums; a call compares the changed area with the page it kept, adds the change of each
// pixel that differs to the sums it reaches, and remakes only those result pixels. Not for use
// from several threads at once.
class IconUpdater {
 public:
  IconUpdater();
  ~IconUpdater();
  IconUpdater(IconUpdater&&) noexcept;
  IconUpdater& operator=(IconUpdater&&) noexcept;

  // Brings `icons` (icons[i] of sizes[i]), up to date with the page of the last call, up to
  // date with `page`, which differs from it only inside `pageArea`. Without a page kept from before
  // (the first call, after Forget, or when the page's size, form or the sizes differ), the icons
  // must be up to date with a page that differed from `page` only inside `pageArea`, and
  // everything is kept anew from `page`. The page is straight ARGB32, or premultiplied: then it
  // stands for the straight page QImage converts it to, and only what changed is converted. An
  // icon of another size or format is made whole. With `remade`, each icon's pixels written in
  // this call lie within (*remade)[i] (empty when none were). With `painted`, (*painted)[i] is a
  // premultiplied copy of icons[i] for painting, kept level with it: each pixel written is
  // written there too, premultiplied as QImage converts it (a copy of another size or format is
  // made whole).
  void UpdateIcons(const QImage& page, const std::vector<QImage*>& icons,
                   const std::vector<int>& sizes, const QRect& pageArea,
                   std::vector<QRect>* remade = nullptr,
                   const std::vector<QImage*>* painted = nullptr);
  // Drops what is kept: the next call keeps everything anew.
  void Forget();

 private:
  struct Kept;
  std::unique_ptr<Kept> kept_;
};
