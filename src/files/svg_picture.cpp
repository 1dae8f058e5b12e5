/*
 * Reads an SVG, plain or gzip-compressed, into a librsvg handle once the markup pre-scan has
 * accepted it, and draws it into Qt images. SvgPicture::Read checks the stored size, inflates gzip
 * into bounded output, runs ScanMarkup and CountsRefusal on the XML, then gives the bytes to
 * librsvg and settles the intrinsic size from width and height or else the viewBox.
 * RenderPremultiplied lets cairo draw straight into a QImage's pixels. SvgSource pairs the picture
 * with its bytes and lets only one render run at a time. ReadSvgFile chains reading a path,
 * choosing a pixel size and drawing.
 */
#include "files/svg_picture.h"

// GLib names struct members "signals", which Qt defines as a macro; nothing here uses Qt's.
#undef signals
#include <cairo.h>
#include <librsvg/rsvg.h>
#include <zlib.h>

#include <QByteArrayView>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <utility>

#include "files/cls_store.h"
#include "files/safe_write.h"
#include "files/svg_markup_scan.h"

namespace {

using View = QByteArrayView;

// The two gzip magic bytes; input shorter than two bytes is never taken for gzip.
bool IsGzip(View bytes) {
  return bytes.size() >= 2 && uchar(bytes[0]) == 0x1f && uchar(bytes[1]) == 0x8b;
}

// Inflates gzip bytes into at most `limit` bytes. With `partial`, a stream that is cut short or
// longer than the limit yields what was inflated so far (recognition reads only a file's start);
// otherwise either is a failure.
FileResultOr<QByteArray> Inflate(View gz, qint64 limit, bool partial) {
  // 16 + MAX_WBITS makes zlib expect a gzip header and trailer rather than a raw zlib stream.
  z_stream stream{};
  if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) {
    return FileResult::Failure(QString(), QStringLiteral("Out of memory."));
  }
  // zlib's next_in is not const, but inflate only reads through it.
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(gz.data()));
  stream.avail_in = uInt(gz.size());
  QByteArray out;
  int status = Z_OK;
  bool overflow = false;
  // Output grows by at most 1 MiB a round; with a 16 MiB limit the last round leaves room for
  // exactly limit + 1 bytes, so the next check sees the overflow.
  while (status == Z_OK) {
    if (out.size() > limit) {
      overflow = true;
      break;
    }
    // Room for one byte past the limit shows that the limit was passed.
    const qsizetype used = out.size();
    const qsizetype room = qsizetype(std::min<qint64>(qint64(1) << 20, limit + 1 - used));
    out.resize(used + room);
    stream.next_out = reinterpret_cast<Bytef*>(out.data() + used);
    stream.avail_out = uInt(room);
    status = inflate(&stream, Z_NO_FLUSH);
    out.resize(used + room - qsizetype(stream.avail_out));
    // No progress while output room is left means the input is used up before the stream's end:
    // status stays Z_BUF_ERROR, so a full read reports the file as damaged. A full buffer instead
    // just asks for another round.
    if (status == Z_BUF_ERROR && stream.avail_out != 0) break;  // input ran out
    if (status == Z_BUF_ERROR) status = Z_OK;
  }
  inflateEnd(&stream);
  // The stream may end in the same round that filled the byte past the limit, leaving the loop
  // without its check.
  if (out.size() > limit) overflow = true;
  // For recognition any prefix will do, even of a damaged stream, cut back to the limit.
  if (partial) {
    out.truncate(qsizetype(std::min<qint64>(out.size(), limit)));
    return out;
  }
  if (overflow) {
    return FileResult::Failure(QString(),
                               QStringLiteral("The compressed SVG inflates to more than %1 MiB.")
                                   .arg(svg_limits::kMaxInflatedBytes >> 20));
  }
  if (status != Z_STREAM_END) {
    return FileResult::Failure(QString(), QStringLiteral("The compressed SVG is damaged."));
  }
  return out;
}

// Takes over `error` and frees it; librsvg's message, when there is one, follows the invalid-file
// message.
QString RsvgReason(GError* error) {
  QString reason = error ? QString::fromUtf8(error->message).trimmed() : QString();
  if (error) g_error_free(error);
  return reason.isEmpty() ? ClsStore::kInvalidFile
                          : ClsStore::kInvalidFile + QStringLiteral(": ") + reason;
}

// NaN, infinity, zero, negative and absurdly large sides are all refused.
bool SideUsable(double side) {
  return std::isfinite(side) && side > 0 && side <= svg_limits::kMaxIntrinsicSide;
}

// Up to whole pixels, as librsvg advises, so that a fractional edge is not cut off; a side a hair
// above a whole number (arithmetic noise) stays that number.
int RoundedSide(double side) { return std::max(1, int(std::ceil(side - 1e-6))); }

}  // namespace

// Recognition from a file's first bytes: a gzip head is partly inflated up to kSniffBytes, and the
// root-only scan stops at the first element, whose local name decides.
bool LooksLikeSvg(const QByteArray& head) {
  View xml = head;
  QByteArray inflated;
  if (IsGzip(head)) {
    FileResultOr<QByteArray> start = Inflate(head, svg_limits::kSniffBytes, true);
    if (!start) return false;
    inflated = std::move(*start);
    xml = inflated;
  }
  return svg_scan::ScanMarkup(xml, true).Root == "svg";
}

FileResultOr<SvgPicture> SvgPicture::Read(const QByteArray& bytes) {
  // Checked before inflating, so a huge stored file is never decompressed.
  if (bytes.size() > svg_limits::kMaxFileBytes) {
    return FileResult::Failure(QString(), kSvgTooLargeFileMessage);
  }
  QByteArray xml = bytes;
  if (IsGzip(bytes)) {
    FileResultOr<QByteArray> inflated = Inflate(bytes, svg_limits::kMaxInflatedBytes, false);
    if (!inflated) return inflated.Status();
    xml = std::move(*inflated);
  }
  // The full scan runs on the inflated XML, so limits bound what librsvg will actually parse.
  const svg_scan::MarkupCounts counts = svg_scan::ScanMarkup(xml, false);
  if (const QString refusal = svg_scan::CountsRefusal(counts); !refusal.isEmpty()) {
    return FileResult::Failure(QString(), refusal);
  }
  if (counts.Root != "svg") return FileResult::Failure(QString(), ClsStore::kInvalidFile);

  // No base file: librsvg then resolves no reference to another file or the network.
  GInputStream* stream = g_memory_input_stream_new_from_data(xml.constData(), xml.size(), nullptr);
  GError* error = nullptr;
  // The memory stream does not copy `xml`; the synchronous constructor reads it to the end, so the
  // stream can be released right after.
  RsvgHandle* handle =
      rsvg_handle_new_from_stream_sync(stream, nullptr, RSVG_HANDLE_FLAGS_NONE, nullptr, &error);
  g_object_unref(stream);
  if (!handle) return FileResult::Failure(QString(), RsvgReason(error));
  // A handle may come back with an error still set; it is freed so it does not leak.
  if (error) g_error_free(error);

  SvgPicture picture;
  // Copies of the picture share one handle, released with g_object_unref when the last copy goes.
  picture.handle_ = std::shared_ptr<void>(handle, g_object_unref);
  // Physical units convert at 96 pixels an inch: width="1in" gives 96 pixels.
  rsvg_handle_set_dpi(handle, 96.0);
  double width = 0;
  double height = 0;
  if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &width, &height)) {
    // Width or height missing or relative: the viewBox gives the size.
    gboolean hasWidth = false;
    gboolean hasHeight = false;
    gboolean hasViewBox = false;
    RsvgLength lengthW{};
    RsvgLength lengthH{};
    RsvgRectangle viewBox{};
    rsvg_handle_get_intrinsic_dimensions(handle, &hasWidth, &lengthW, &hasHeight, &lengthH,
                                         &hasViewBox, &viewBox);
    if (!hasViewBox) {
      return FileResult::Failure(
          QString(),
          QStringLiteral(
              "The SVG has no size: it gives neither a width and height nor a viewBox."));
    }
    // The viewBox's extent is taken as pixels: viewBox="0 0 300 150" gives 300 x 150.
    width = viewBox.width;
    height = viewBox.height;
  }
  if (!SideUsable(width) || !SideUsable(height)) {
    // Sides are printed to six significant digits.
    return FileResult::Failure(QString(),
                               QStringLiteral("The SVG's size (%1 x %2) is out of range.")
                                   .arg(width, 0, 'g', 6)
                                   .arg(height, 0, 'g', 6));
  }
  picture.intrinsic_ = QSizeF(width, height);
  return picture;
}

// Callers get straight (unpremultiplied) ARGB32.
FileResultOr<QImage> SvgPicture::Render(QSize size) const {
  FileResultOr<QImage> image = RenderPremultiplied(size);
  if (!image) return image;
  return image->convertToFormat(QImage::Format_ARGB32);
}

FileResultOr<QImage> SvgPicture::RenderPremultiplied(QSize size) const {
  const int maxSide = svg_limits::kMaxRenderSide;
  // Each side must lie in 1 to kMaxRenderSide (1024).
  if (size.width() < 1 || size.height() < 1 || size.width() > maxSide || size.height() > maxSide) {
    return FileResult::Failure(
        QString(), QStringLiteral("An SVG is drawn at 1 to %1 pixels a side.").arg(maxSide));
  }
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  if (image.isNull()) return FileResult::Failure(QString(), QStringLiteral("Out of memory."));
  // Cairo draws over what the buffer holds, so it starts fully transparent.
  image.fill(0);
  // Cairo's ARGB32 is premultiplied native-endian words, the same layout as this QImage format.
  cairo_surface_t* surface = cairo_image_surface_create_for_data(
      image.bits(), CAIRO_FORMAT_ARGB32, size.width(), size.height(), int(image.bytesPerLine()));
  // The surface writes into `image`'s own bits, so it is destroyed before the image is returned.
  cairo_t* cr = cairo_create(surface);
  const RsvgRectangle viewport{0, 0, double(size.width()), double(size.height())};
  GError* error = nullptr;
  const bool drawn =
      rsvg_handle_render_document(static_cast<RsvgHandle*>(handle_.get()), cr, &viewport, &error);
  cairo_destroy(cr);
  // Finishing flushes cairo's pending drawing into the buffer.
  cairo_surface_finish(surface);
  cairo_surface_destroy(surface);
  if (!drawn) return FileResult::Failure(QString(), RsvgReason(error));
  if (error) g_error_free(error);
  return image;
}

FileResultOr<std::shared_ptr<const SvgSource>> SvgSource::Read(const QByteArray& bytes) {
  FileResultOr<SvgPicture> picture = SvgPicture::Read(bytes);
  if (!picture) return picture.Status();
  // The source keeps the file's bytes beside the parsed picture.
  return std::shared_ptr<const SvgSource>(new SvgSource(bytes, std::move(*picture)));
}

QImage SvgSource::Render(QSize size) const {
  // Renders through the shared handle are serialized; a failed render gives a null QImage.
  std::lock_guard lock(rendering_);
  const FileResultOr<QImage> image = picture_.RenderPremultiplied(size);
  return image ? *image : QImage();
}

// Only shrinks: 3000 x 1500 with maxSide 1024 scales by 0.341 to 1024 x 512, while 10.2 x 5 stays,
// rounded up to 11 x 5.
QSize SvgOpenSize(QSizeF intrinsic, int maxSide) {
  const double longer = std::max(intrinsic.width(), intrinsic.height());
  const double scale = longer > maxSide ? maxSide / longer : 1.0;
  return QSize(std::min(maxSide, RoundedSide(intrinsic.width() * scale)),
               std::min(maxSide, RoundedSide(intrinsic.height() * scale)));
}

QSize SvgFitSize(QSizeF intrinsic, QSize page) {
  // Scales up or down to fit the page keeping the aspect: 200 x 100 into 800 x 600 takes min(4, 6)
  // = 4, giving 800 x 400.
  const double scale =
      std::min(page.width() / intrinsic.width(), page.height() / intrinsic.height());
  // Each side is held to at least 1 and at most the page's side (or 1 when the page side is not
  // positive).
  return QSize(std::clamp(RoundedSide(intrinsic.width() * scale), 1, std::max(1, page.width())),
               std::clamp(RoundedSide(intrinsic.height() * scale), 1, std::max(1, page.height())));
}

FileResultOr<SvgFileImage> ReadSvgFile(const QString& path, QSize fitInto, int maxSide) {
  // The size first, so that an oversized file is named as an SVG that is too large.
  if (NotARegularFileReason(path).Ok() && QFileInfo(path).size() > svg_limits::kMaxFileBytes) {
    return FileResult::Failure(path, kSvgTooLargeFileMessage);
  }
  const FileResultOr<QByteArray> bytes = ReadWholeFile(path, svg_limits::kMaxFileBytes);
  // The byte helpers report no path; About attaches it to the failure.
  if (!bytes) return bytes.Status().About(path);
  const FileResultOr<std::shared_ptr<const SvgSource>> svg = SvgSource::Read(*bytes);
  if (!svg) return svg.Status().About(path);
  const SvgPicture& picture = (*svg)->Picture();
  // A valid fitInto fits the drawing into that page; otherwise the longer side is capped at
  // maxSide.
  const QSize size = fitInto.isValid() ? SvgFitSize(picture.IntrinsicSize(), fitInto)
                                       : SvgOpenSize(picture.IntrinsicSize(), maxSide);
  const FileResultOr<QImage> image = picture.Render(size);
  if (!image) return image.Status().About(path);
  // The rendered image travels with the shared source it was drawn from.
  return SvgFileImage{*image, *svg};
}
