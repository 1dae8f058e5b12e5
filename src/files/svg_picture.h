#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <memory>
#include <mutex>

#include "core/vector_source.h"
#include "files/file_result.h"
#include "files/svg_limits.h"

// SVG pictures (plain or gzip-compressed) for Open and Import, drawn by librsvg. Nothing outside
// the bytes is ever read: the drawing has no base file, so images, includes and entities that
// point at other files or at the network are not fetched.

// True when `head` (the first bytes of a file, possibly cut short) is an SVG: XML whose root
// element is svg, or gzip bytes whose inflated start is.
bool LooksLikeSvg(const QByteArray& head);

// An SVG read from bytes and checked against svg_limits, ready to be drawn at any size.
class SvgPicture {
 public:
  // Fails with the reason (too large, too many elements, nested too deeply, outside entities,
  // no usable size, or what librsvg could not parse).
  static FileResultOr<SvgPicture> Read(const QByteArray& bytes);

  // The drawing's own size in pixels: width and height when they are absolute lengths, otherwise
  // the viewBox's size.
  QSizeF IntrinsicSize() const { return intrinsic_; }
  // The drawing fitted into `size` (keeping its proportions, centred), straight ARGB32. Fails
  // when the size is outside 1..kMaxRenderSide or librsvg reports an error.
  FileResultOr<QImage> Render(QSize size) const;
  // The same drawing premultiplied, as librsvg makes it.
  FileResultOr<QImage> RenderPremultiplied(QSize size) const;

 private:
  std::shared_ptr<void> handle_;
  QSizeF intrinsic_;
};

// An SVG kept beside a layer made from it: the bytes as read and the drawing parsed once. Renders
// are serialised, since one librsvg handle is not to be drawn from two threads at once.
class SvgSource : public VectorSource {
 public:
  // SvgPicture::Read's checks and failures.
  static FileResultOr<std::shared_ptr<const SvgSource>> Read(const QByteArray& bytes);

  QImage Render(QSize size) const override;
  const QByteArray& Bytes() const override { return bytes_; }
  const SvgPicture& Picture() const { return picture_; }

 private:
  SvgSource(QByteArray bytes, SvgPicture picture)
      : bytes_(std::move(bytes)), picture_(std::move(picture)) {}
  QByteArray bytes_;
  SvgPicture picture_;
  mutable std::mutex rendering_;
};

// The page Open makes for a drawing of `intrinsic` size: its own size rounded, scaled down
// (keeping proportions) so that the longer side is at most `maxSide`, at least 1 pixel a side.
QSize SvgOpenSize(QSizeF intrinsic, int maxSide);
// The largest size of the drawing's proportions that fits `page`, at least 1 pixel a side.
QSize SvgFitSize(QSizeF intrinsic, QSize page);

// An SVG file drawn for a layer, and the source the layer keeps.
struct SvgFileImage {
  QImage Image;  // straight ARGB32
  std::shared_ptr<const SvgSource> Source;
};

// Reads and draws the SVG file at `path`: at SvgFitSize for `fitInto` when it is valid, else at
// SvgOpenSize with `maxSide`. Failures concern `path`.
FileResultOr<SvgFileImage> ReadSvgFile(const QString& path, QSize fitInto, int maxSide);
