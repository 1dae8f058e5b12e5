#pragma once

#include <QString>
#include <QtGlobal>

// The bounds an SVG is held to and the messages that name them, apart from the reader so that
// the pre-scan that enforces them can use them too.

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

inline const QString kSvgTooLargeFileMessage =
    QStringLiteral("The SVG file is larger than %1 MiB.").arg(svg_limits::kMaxFileBytes >> 20);
inline const QString kSvgTooComplexMessage =
    QStringLiteral("The SVG drawing is too complex to open.");
