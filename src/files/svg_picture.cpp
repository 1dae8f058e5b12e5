#include "files/svg_picture.h"

// GLib names struct members "signals", which Qt defines as a macro; nothing here uses Qt's.
#undef signals
#include <cairo.h>
#include <librsvg/rsvg.h>
#include <zlib.h>

#include <QByteArrayView>

#include <algorithm>
#include <cmath>

#include "files/cls_store.h"
#include "files/safe_write.h"

namespace {

using View = QByteArrayView;

bool IsGzip(View bytes) {
  return bytes.size() >= 2 && uchar(bytes[0]) == 0x1f && uchar(bytes[1]) == 0x8b;
}

// Inflates gzip bytes into at most `limit` bytes. With `partial`, a stream that is cut short or
// longer than the limit yields what was inflated so far (recognition reads only a file's start);
// otherwise either is a failure.
FileResultOr<QByteArray> Inflate(View gz, qint64 limit, bool partial) {
  z_stream stream{};
  if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) {
    return FileResult::Failure(QString(), QStringLiteral("Out of memory."));
  }
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(gz.data()));
  stream.avail_in = uInt(gz.size());
  QByteArray out;
  int status = Z_OK;
  bool overflow = false;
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
    if (status == Z_BUF_ERROR && stream.avail_out != 0) break;  // input ran out
    if (status == Z_BUF_ERROR) status = Z_OK;
  }
  inflateEnd(&stream);
  if (out.size() > limit) overflow = true;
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

bool IsNameChar(char c) {
  const uchar u = uchar(c);
  return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || c == '_' ||
         c == '-' || c == '.' || c == ':' || u >= 0x80;
}

View NameAt(View s, qsizetype from) {
  qsizetype end = from;
  while (end < s.size() && IsNameChar(s[end])) ++end;
  return s.sliced(from, end - from);
}

View LocalName(View name) {
  const qsizetype colon = name.lastIndexOf(':');
  return colon < 0 ? name : name.sliced(colon + 1);
}

// The index of the '>' that closes the markup opened at `from`, quoted text skipped; -1 when the
// markup is cut short.
qsizetype MarkupEnd(View s, qsizetype from) {
  char quote = 0;
  for (qsizetype i = from + 1; i < s.size(); ++i) {
    const char c = s[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '>') {
      return i;
    }
  }
  return -1;
}

bool ContainsWord(View s, View word) {
  // Keywords of a declaration, outside its quoted values.
  char quote = 0;
  for (qsizetype i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (s.sliced(i).startsWith(word) && (i == 0 || !IsNameChar(s[i - 1]))) {
      return true;
    }
  }
  return false;
}

// What the pre-scan of an SVG's XML found.
struct MarkupCounts {
  QByteArray Root;  // the first element's local name
  int Elements = 0;
  int MaxDepth = 0;
  int FilterPrimitives = 0;
  int Uses = 0;
  qint64 LongestEntity = 0;  // the longest value an internal entity declares
  qint64 References = 0;     // '&' in the document body
  QString Refusal;           // set when the document declares something never read
  bool CutShort = false;     // the bytes end inside markup
};

// Reads a DOCTYPE declaration starting at `from`; returns the index after it, or -1.
qsizetype ScanDoctype(View s, qsizetype from, MarkupCounts& counts) {
  char quote = 0;
  for (qsizetype i = from + 2; i < s.size(); ++i) {
    const char c = s[i];
    if (quote) {
      if (c == quote) quote = 0;
      continue;
    }
    if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '>') {
      return i + 1;
    } else if (c == '[') {
      // The internal subset: declarations, comments, processing instructions until ']'.
      qsizetype j = i + 1;
      while (j < s.size() && s[j] != ']') {
        if (s[j] == '%') {
          counts.Refusal = QStringLiteral("The SVG uses parameter entities, which are not read.");
          return s.size();
        }
        if (s[j] != '<') {
          ++j;
          continue;
        }
        const View rest = s.sliced(j);
        qsizetype end = -1;
        if (rest.startsWith("<!--")) {
          end = s.indexOf("-->", j + 4);
          if (end >= 0) end += 2;
        } else if (rest.startsWith("<?")) {
          end = s.indexOf("?>", j + 2);
          if (end >= 0) end += 1;
        } else {
          end = MarkupEnd(s, j);
          if (end >= 0 && rest.startsWith("<!ENTITY")) {
            const View declaration = s.sliced(j + 8, end - j - 8);
            if (ContainsWord(declaration, "SYSTEM") || ContainsWord(declaration, "PUBLIC")) {
              counts.Refusal = QStringLiteral(
                  "The SVG declares entities from other files or the network, which are not "
                  "read.");
              return s.size();
            }
            if (declaration.contains('&') || declaration.contains('<') ||
                declaration.contains('%')) {
              counts.Refusal =
                  QStringLiteral("The SVG declares entities made of other entities or markup.");
              return s.size();
            }
            counts.LongestEntity = std::max<qint64>(counts.LongestEntity, declaration.size());
          }
        }
        if (end < 0) return -1;
        j = end + 1;
      }
      if (j >= s.size()) return -1;
      i = j;
    }
  }
  return -1;
}

// Counts elements, nesting and the costly features of an SVG's XML without building anything.
// With `rootOnly` it stops at the first element (recognition).
MarkupCounts ScanMarkup(View s, bool rootOnly) {
  MarkupCounts counts;
  int depth = 0;
  qsizetype i = 0;
  if (s.startsWith("\xEF\xBB\xBF")) i = 3;
  while (i < s.size()) {
    const qsizetype lt = s.indexOf('<', i);
    if (lt < 0) {
      if (!rootOnly) counts.References += s.sliced(i).count('&');
      break;
    }
    if (!rootOnly) counts.References += s.sliced(i, lt - i).count('&');
    // Before the root only markup and white space may stand.
    if (counts.Root.isEmpty()) {
      for (qsizetype k = i; k < lt; ++k) {
        if (!QChar::isSpace(uchar(s[k]))) return counts;
      }
    }
    const View rest = s.sliced(lt);
    qsizetype next = -1;
    if (rest.startsWith("<!--")) {
      next = s.indexOf("-->", lt + 4);
      if (next >= 0) next += 3;
    } else if (rest.startsWith("<![CDATA[")) {
      next = s.indexOf("]]>", lt + 9);
      if (next >= 0) next += 3;
    } else if (rest.startsWith("<?")) {
      next = s.indexOf("?>", lt + 2);
      if (next >= 0) next += 2;
    } else if (rest.startsWith("<!DOCTYPE")) {
      next = ScanDoctype(s, lt, counts);
      if (!counts.Refusal.isEmpty()) return counts;
    } else if (rest.startsWith("</")) {
      next = MarkupEnd(s, lt);
      if (next >= 0) ++next;
      depth = std::max(0, depth - 1);
    } else {
      const View name = NameAt(s, lt + 1);
      const qsizetype end = MarkupEnd(s, lt);
      if (end < 0) {
        counts.CutShort = true;
        return counts;
      }
      if (!rootOnly) counts.References += s.sliced(lt, end - lt).count('&');
      next = end + 1;
      if (name.isEmpty()) continue;  // not markup: librsvg reports it
      const View local = LocalName(name);
      if (counts.Root.isEmpty()) {
        counts.Root = local.toByteArray();
        if (rootOnly) return counts;
      }
      ++counts.Elements;
      if (local.size() > 2 && local.startsWith("fe") && local[2] >= 'A' && local[2] <= 'Z') {
        ++counts.FilterPrimitives;
      }
      if (local == "use") ++counts.Uses;
      if (s[end - 1] != '/') counts.MaxDepth = std::max(counts.MaxDepth, ++depth);
    }
    if (next < 0) {
      counts.CutShort = true;
      return counts;
    }
    i = next;
  }
  return counts;
}

// Why the counted XML is refused, or empty.
QString CountsRefusal(View xml, const MarkupCounts& counts) {
  using namespace svg_limits;
  if (!counts.Refusal.isEmpty()) return counts.Refusal;
  const auto tooComplex = [](const QString& what) {
    return kSvgTooComplexMessage.chopped(1) + QStringLiteral(": ") + what + QLatin1Char('.');
  };
  if (counts.Elements > kMaxElements) {
    return tooComplex(QStringLiteral("more than %1 elements").arg(kMaxElements));
  }
  if (counts.MaxDepth > kMaxDepth) {
    return tooComplex(QStringLiteral("elements nested more than %1 deep").arg(kMaxDepth));
  }
  if (counts.FilterPrimitives > kMaxFilterPrimitives) {
    return tooComplex(QStringLiteral("more than %1 filter steps").arg(kMaxFilterPrimitives));
  }
  if (counts.Uses > kMaxUses) {
    return tooComplex(QStringLiteral("more than %1 reused elements").arg(kMaxUses));
  }
  if (xml.count("filter") > kMaxFilterMentions) {
    return tooComplex(QStringLiteral("filters applied more than %1 times").arg(kMaxFilterMentions));
  }
  if (counts.LongestEntity > 0 && counts.References > kMaxInflatedBytes / counts.LongestEntity) {
    return tooComplex(QStringLiteral("its entities expand too far"));
  }
  return QString();
}

QString RsvgReason(GError* error) {
  QString reason = error ? QString::fromUtf8(error->message).trimmed() : QString();
  if (error) g_error_free(error);
  return reason.isEmpty() ? ClsStore::kInvalidFile
                          : ClsStore::kInvalidFile + QStringLiteral(": ") + reason;
}

bool SideUsable(double side) {
  return std::isfinite(side) && side > 0 && side <= svg_limits::kMaxIntrinsicSide;
}

// Up to whole pixels, as librsvg advises, so that a fractional edge is not cut off; a side a hair
// above a whole number (arithmetic noise) stays that number.
int RoundedSide(double side) { return std::max(1, int(std::ceil(side - 1e-6))); }

}  // namespace

bool LooksLikeSvg(const QByteArray& head) {
  View xml = head;
  QByteArray inflated;
  if (IsGzip(head)) {
    FileResultOr<QByteArray> start = Inflate(head, svg_limits::kSniffBytes, true);
    if (!start) return false;
    inflated = std::move(*start);
    xml = inflated;
  }
  return ScanMarkup(xml, true).Root == "svg";
}

FileResultOr<SvgPicture> SvgPicture::Read(const QByteArray& bytes) {
  if (bytes.size() > svg_limits::kMaxFileBytes) {
    return FileResult::Failure(
        QString(),
        QStringLiteral("The SVG file is larger than %1 MiB.").arg(svg_limits::kMaxFileBytes >> 20));
  }
  QByteArray xml = bytes;
  if (IsGzip(bytes)) {
    FileResultOr<QByteArray> inflated = Inflate(bytes, svg_limits::kMaxInflatedBytes, false);
    if (!inflated) return inflated.Status();
    xml = std::move(*inflated);
  }
  const MarkupCounts counts = ScanMarkup(xml, false);
  if (const QString refusal = CountsRefusal(xml, counts); !refusal.isEmpty()) {
    return FileResult::Failure(QString(), refusal);
  }
  if (counts.Root != "svg") return FileResult::Failure(QString(), ClsStore::kInvalidFile);

  // No base file: librsvg then resolves no reference to another file or the network.
  GInputStream* stream = g_memory_input_stream_new_from_data(xml.constData(), xml.size(), nullptr);
  GError* error = nullptr;
  RsvgHandle* handle =
      rsvg_handle_new_from_stream_sync(stream, nullptr, RSVG_HANDLE_FLAGS_NONE, nullptr, &error);
  g_object_unref(stream);
  if (!handle) return FileResult::Failure(QString(), RsvgReason(error));
  if (error) g_error_free(error);

  SvgPicture picture;
  picture.handle_ = std::shared_ptr<void>(handle, g_object_unref);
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
    width = viewBox.width;
    height = viewBox.height;
  }
  if (!SideUsable(width) || !SideUsable(height)) {
    return FileResult::Failure(QString(),
                               QStringLiteral("The SVG's size (%1 x %2) is out of range.")
                                   .arg(width, 0, 'g', 6)
                                   .arg(height, 0, 'g', 6));
  }
  picture.intrinsic_ = QSizeF(width, height);
  return picture;
}

FileResultOr<QImage> SvgPicture::Render(QSize size) const {
  const int maxSide = svg_limits::kMaxRenderSide;
  if (size.width() < 1 || size.height() < 1 || size.width() > maxSide || size.height() > maxSide) {
    return FileResult::Failure(
        QString(), QStringLiteral("An SVG is drawn at 1 to %1 pixels a side.").arg(maxSide));
  }
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  if (image.isNull()) return FileResult::Failure(QString(), QStringLiteral("Out of memory."));
  image.fill(0);
  // Cairo's ARGB32 is premultiplied native-endian words, the same layout as this QImage format.
  cairo_surface_t* surface = cairo_image_surface_create_for_data(
      image.bits(), CAIRO_FORMAT_ARGB32, size.width(), size.height(), int(image.bytesPerLine()));
  cairo_t* cr = cairo_create(surface);
  const RsvgRectangle viewport{0, 0, double(size.width()), double(size.height())};
  GError* error = nullptr;
  const bool drawn =
      rsvg_handle_render_document(static_cast<RsvgHandle*>(handle_.get()), cr, &viewport, &error);
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  cairo_surface_destroy(surface);
  if (!drawn) return FileResult::Failure(QString(), RsvgReason(error));
  if (error) g_error_free(error);
  return image.convertToFormat(QImage::Format_ARGB32);
}

QSize SvgOpenSize(QSizeF intrinsic, int maxSide) {
  const double longer = std::max(intrinsic.width(), intrinsic.height());
  const double scale = longer > maxSide ? maxSide / longer : 1.0;
  return QSize(std::min(maxSide, RoundedSide(intrinsic.width() * scale)),
               std::min(maxSide, RoundedSide(intrinsic.height() * scale)));
}

QSize SvgFitSize(QSizeF intrinsic, QSize page) {
  const double scale =
      std::min(page.width() / intrinsic.width(), page.height() / intrinsic.height());
  return QSize(std::clamp(RoundedSide(intrinsic.width() * scale), 1, std::max(1, page.width())),
               std::clamp(RoundedSide(intrinsic.height() * scale), 1, std::max(1, page.height())));
}

FileResultOr<QImage> ReadSvgFile(const QString& path, QSize fitInto, int maxSide) {
  const FileResultOr<QByteArray> bytes = ReadWholeFile(path, svg_limits::kMaxFileBytes);
  if (!bytes) return bytes.Status().About(path);
  const FileResultOr<SvgPicture> svg = SvgPicture::Read(*bytes);
  if (!svg) return svg.Status().About(path);
  const QSize size = fitInto.isValid() ? SvgFitSize(svg->IntrinsicSize(), fitInto)
                                       : SvgOpenSize(svg->IntrinsicSize(), maxSide);
  const FileResultOr<QImage> image = svg->Render(size);
  if (!image) return image.Status().About(path);
  return *image;
}
