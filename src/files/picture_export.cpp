/*
 * Turns a page image into export file bytes and writes them to disk. ExportPicture picks the type
 * from the extension. EncodeExport then either sends icons through EncodeIco or builds a canvas
 * with RenderExportCanvas, which fills the background and blends the page over it with BlendOver.
 * That canvas goes to a Qt image writer or the GIF exporter. EncodeIco takes each size from kept
 * original entries, a drawn image or a downscaled render, in that order of preference, and
 * collects them into an IconWriter. Both export paths hand the finished bytes to
 * WriteFileAtomically and tag failures with the target path.
 */
#include "files/picture_export.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageWriter>

#include <algorithm>
#include <cmath>

#include "imaging/export_resolution.h"
#include "files/gif_export.h"
#include "imaging/icon_downscale.h"
#include "files/icon_sizes_io.h"
#include "files/icon_writer.h"
#include "files/safe_write.h"

// Only the last suffix counts: "a.tar.PNG" is PNG, and a name without an extension gives nullopt.
std::optional<ExportType> ExportTypeForPath(const QString& path) {
  const QString ext = QFileInfo(path).suffix().toLower();
  if (ext == QLatin1String("ico")) return ExportType::ICO;
  if (ext == QLatin1String("png")) return ExportType::PNG;
  if (ext == QLatin1String("gif")) return ExportType::GIF;
  if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg")) return ExportType::JPEG;
  if (ext == QLatin1String("bmp")) return ExportType::BMP;
  return std::nullopt;
}

// A 100 x 40 page gives 64, 48, 32, 24, 16; a page under 16 on both sides gives an empty list,
// which EncodeIco refuses.
std::vector<int> IconSizes(int pageWidth, int pageHeight) {
  const int largest = std::max(pageWidth, pageHeight);
  std::vector<int> sizes;
  for (int s : {256, 128, 64, 48, 32, 24, 16}) {
    if (s <= largest) sizes.push_back(s);
  }
  return sizes;
}

namespace {

// Returns the image itself when already ARGB32, otherwise a converted copy held in `holder`, so
// the caller must keep `holder` alive while using the result.
const QImage& AsArgb32(const QImage& image, QImage& holder) {
  if (image.format() == QImage::Format_ARGB32) return image;
  holder = image.convertToFormat(QImage::Format_ARGB32);
  return holder;
}

// Straight-alpha source-over of every page pixel onto the canvas.
void BlendOver(QImage& canvas, const QImage& page) {
  // Only the overlap is blended; RenderExportCanvas makes both the same size.
  const int w = std::min(canvas.width(), page.width());
  const int h = std::min(canvas.height(), page.height());
  for (int y = 0; y < h; ++y) {
    const auto* src = reinterpret_cast<const uint32_t*>(page.constScanLine(y));
    auto* dst = reinterpret_cast<uint32_t*>(canvas.scanLine(y));
    for (int x = 0; x < w; ++x) {
      const uint32_t s = src[x], d = dst[x];
      const uint32_t sa = s >> 24, da = d >> 24;
      // An opaque source replaces the pixel and a transparent destination takes the source
      // unchanged; when both are transparent, the destination is kept.
      if (sa == 255 || da == 0) {
        dst[x] = sa == 0 ? d : s;
        continue;
      }
      if (sa == 0) continue;
      // out alpha in 0..255*255 units; colours weighted by their own alpha.
      const uint32_t dw = da * (255 - sa);
      const uint32_t oa = sa * 255 + dw;
      uint32_t out = 0;
      // Shifts 0, 8 and 16 cover blue, green and red; alpha is set after the loop.
      for (int shift = 0; shift <= 16; shift += 8) {
        const uint32_t c = (((s >> shift) & 0xFF) * sa * 255 + ((d >> shift) & 0xFF) * dw +
                            oa / 2) / oa;
        out |= std::min<uint32_t>(c, 255) << shift;
      }
      dst[x] = out | (uint32_t((oa + 127) / 255) << 24);
    }
  }
}

// A negative quality leaves Qt's default; an empty writer error is replaced by a generic reason.
FileResultOr<QByteArray> EncodeWithQt(const QImage& image, const char* format, int quality) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format);
  if (quality >= 0) writer.setQuality(quality);
  if (!writer.write(image)) {
    const QString reason = writer.errorString();
    return FileResult::Failure(
        QString(), reason.isEmpty() ? QStringLiteral("The picture could not be encoded.") : reason);
  }
  return bytes;
}

}  // namespace

FileResultOr<QByteArray> EncodeIco(const IconSizeSource& source) {
  // Refused when there is no size to write or no main image.
  if (source.IcoSizes.empty() || source.Main.isNull()) {
    return FileResult::Failure(
        QString(), QStringLiteral("The page is smaller than 16 pixels; an icon needs 16 x 16."));
  }
  std::vector<int> derived;
  // Collects, in IcoSizes order, the sizes with neither kept entries nor a drawn image, so they
  // can all be rendered together.
  for (int s : source.IcoSizes) {
    if (!source.Originals.count(s) && !source.Drawn.count(s)) derived.push_back(s);
  }
  // One pass over the page makes every derived size.
  const std::vector<QImage> made = source.FromSources
                                       ? source.FromSources->Images(derived)
                                       : IconDownscaler(source.Main).RenderIcons(derived);
  IconWriter writer;
  size_t next = 0;
  for (int s : source.IcoSizes) {
    // Preference per size: kept original entries (possibly several), then a drawn image, then a
    // rendered one.
    if (const auto kept = source.Originals.find(s); kept != source.Originals.end()) {
      for (const OriginalIconEntry& entry : kept->second) writer.AddOriginal(entry);
    } else if (const auto drawn = source.Drawn.find(s); drawn != source.Drawn.end()) {
      writer.AddImage(drawn->second);
    } else {
      // `next` advances only here, so made must hold one image per derived size, in derived order.
      writer.AddImage(made[next++]);
    }
  }
  return writer.Finish();
}

FileResult ExportIco(const IconSizeSource& source, const QString& path) {
  const FileResultOr<QByteArray> bytes = EncodeIco(source);
  // The failure is reported against the path and nothing is written.
  if (!bytes) return bytes.Status().About(path);
  return WriteFileAtomically(path, *bytes);
}

QImage RenderIconImage(const QImage& page, int size) {
  return IconDownscaler(page).RenderIcon(size);
}

QImage RenderExportCanvas(const QImage& page, ARGB background, ExportType type) {
  QImage holder;
  const QImage& src = AsArgb32(page, holder);
  QImage canvas(src.width(), src.height(), QImage::Format_ARGB32);
  // A canvas that could not be allocated is returned null; EncodeExport reports it as lack of
  // memory.
  if (canvas.isNull()) return canvas;
  StampExportResolution(canvas);
  switch (type) {
    case ExportType::BMP:
    case ExportType::JPEG:
      // A 24-bit surface keeps no alpha: the background is opaque, white when transparent.
      canvas.fill(background == 0 ? 0xFFFFFFFFu : (background | 0xFF000000u));
      break;
    case ExportType::GIF:
      // Any background with zero alpha becomes exactly 0, so transparent areas share one value.
      canvas.fill((background >> 24) != 0 ? background : 0u);
      break;
    case ExportType::PNG:
    case ExportType::ICO:
      // PNG keeps the background including its alpha.
      canvas.fill(background);
      break;
  }
  BlendOver(canvas, src);
  return canvas;
}

FileResultOr<QByteArray> EncodeExport(const QImage& page, ARGB background, ExportType type,
                                      int gifThreshold) {
  if (page.isNull()) {
    return FileResult::Failure(QString(), QStringLiteral("There is no page to export."));
  }
  // Icons ignore the background and are built from the page alone.
  if (type == ExportType::ICO) return EncodeIco(IconSizeSource::FromPage(page));
  const QImage canvas = RenderExportCanvas(page, background, type);
  if (canvas.isNull()) {
    return FileResult::Failure(QString(), QStringLiteral("Not enough memory to export the page."));
  }
  switch (type) {
    case ExportType::PNG:
      return EncodeWithQt(canvas, "png", -1);
    case ExportType::JPEG:
      // RGB888 drops alpha, which loses nothing because the canvas is already opaque for JPEG and
      // BMP.
      return EncodeWithQt(canvas.convertToFormat(QImage::Format_RGB888), "jpeg", kJpegQuality);
    case ExportType::BMP:
      return EncodeWithQt(canvas.convertToFormat(QImage::Format_RGB888), "bmp", -1);
    case ExportType::GIF:
      // Transparency is requested only for a background of exactly 0; the threshold is clamped, so
      // 300 becomes 255 and -5 becomes 0.
      return ExportGifBytes(canvas, background == 0, uint8_t(std::clamp(gifThreshold, 0, 255)));
    // Handled before the canvas is built; reaching here falls to the generic failure.
    case ExportType::ICO:
      break;
  }
  return FileResult::Failure(QString(), QStringLiteral("The picture could not be encoded."));
}

FileResult ExportPicture(const QImage& page, ARGB background, const QString& path,
                         ExportType type, int gifThreshold) {
  const FileResultOr<QByteArray> bytes = EncodeExport(page, background, type, gifThreshold);
  if (!bytes) return bytes.Status().About(path);
  return WriteFileAtomically(path, *bytes);
}

FileResult ExportPicture(const QImage& page, ARGB background, const QString& path,
                         int gifThreshold) {
  // An unknown extension fails with the suffix in the message, before anything is encoded.
  const std::optional<ExportType> type = ExportTypeForPath(path);
  if (!type) {
    return FileResult::Failure(path,
                               QStringLiteral("Unknown picture type: ") + QFileInfo(path).suffix());
  }
  return ExportPicture(page, background, path, *type, gifThreshold);
}
