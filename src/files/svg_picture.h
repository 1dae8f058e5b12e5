#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <memory>

#include "files/file_result.h"

// SVG pictures (plain or gzip-compressed) for Open and Import, drawn by librsvg. Nothing outside
// the bytes is ever read: the drawing has no base file, so images, includes and entities that
// point at other files or at the network are not fetched.

namespace svg_limits {

// The file as stored, and the XML once a compressed file is inflated (checked while inflating:
// the size a gzip header claims is never trusted).
constexpr qint64 kMaxFileBytes = qint64(16) << 20;
constexpr qint64 kMaxInflatedBytes = qint64(16) << 20;
// Counted before librsvg sees the XML. librsvg cannot be interrupted once it draws, so these
// bounds are what limits its time: elements as written and as drawn (a <use> or a marker draws its
// target again), elements drawn through an offscreen layer (opacity, mask, clip path, filter) and
// filter steps drawn (applications times the weight of the longest filter).
constexpr int kMaxElements = 10000;
constexpr int kMaxDepth = 128;
constexpr int kMaxDrawnElements = 10000;
constexpr int kMaxLayeredElements = 800;
constexpr int kMaxFilterSteps = 24;
constexpr int kMaxReferenceDepth = 32;
// Path data (d, points) and text drawn (not counting white space), reused ones included: drawing
// time grows with both, and faster than linearly with the length of one path or run of text.
constexpr qint64 kMaxPathBytes = qint64(256) << 10;
constexpr qint64 kMaxPathRun = qint64(16) << 10;
constexpr qint64 kMaxTextBytes = qint64(8) << 10;
constexpr int kMaxTextRun = 1024;
// A picture embedded as data is decoded whole by librsvg.
constexpr qint64 kMaxEmbeddedPixels = qint64(2048) * 2048;
// An intrinsic side beyond this is no drawing size but a broken file.
constexpr double kMaxIntrinsicSide = 1.0e6;
// The largest picture drawn from an SVG, per side.
constexpr int kMaxRenderSide = 1024;
// How much of a file's start recognition reads (inflated, for a compressed file).
constexpr qint64 kSniffBytes = qint64(64) << 10;

}  // namespace svg_limits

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

 private:
  std::shared_ptr<void> handle_;
  QSizeF intrinsic_;
};

// The page Open makes for a drawing of `intrinsic` size: its own size rounded, scaled down
// (keeping proportions) so that the longer side is at most `maxSide`, at least 1 pixel a side.
QSize SvgOpenSize(QSizeF intrinsic, int maxSide);
// The largest size of the drawing's proportions that fits `page`, at least 1 pixel a side.
QSize SvgFitSize(QSizeF intrinsic, QSize page);

// Reads and draws the SVG file at `path`: at SvgFitSize for `fitInto` when it is valid, else at
// SvgOpenSize with `maxSide`. Failures concern `path`.
FileResultOr<QImage> ReadSvgFile(const QString& path, QSize fitInto, int maxSide);

inline const QString kSvgTooLargeFileMessage =
    QStringLiteral("The SVG file is larger than %1 MiB.").arg(svg_limits::kMaxFileBytes >> 20);
inline const QString kSvgTooComplexMessage =
    QStringLiteral("The SVG drawing is too complex to open.");
