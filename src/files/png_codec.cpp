#include "files/png_codec.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>

#include "files/image_limits.h"

int DecoderAllocationLimitMiB() {
  constexpr qint64 kBytesPerPixel = 8;  // a 16-bit PNG decodes to 64-bit pixels
  return static_cast<int>(image_limits::kMaxPixels * kBytesPerPixel / (1 << 20) + 1);
}

void InstallDecoderAllocationLimit() {
  QImageReader::setAllocationLimit(DecoderAllocationLimitMiB());
}

namespace {

// Qt finds its image plugins on first use. Our encoders and decoders run on several threads at
// once, and that first search raced between them (heap corruption seen at exit); a function-local
// static makes the first caller do it while the others wait.
void PrepareImageIo() {
  static const bool ready = [] {
    QImageWriter::supportedImageFormats();
    QImageReader::supportedImageFormats();
    return true;
  }();
  (void)ready;
}

}  // namespace

QByteArray EncodePng(const QImage& image, int quality) {
  PrepareImageIo();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "png");
  if (quality >= 0) writer.setQuality(quality);
  if (!writer.write(image)) return QByteArray();
  return bytes;
}

namespace {

// Reads through `reader` after checking its header size; null on any failure.
QImage ReadBounded(QImageReader& reader, qint64 sourceBytes, QString* error) {
  const QSize size = reader.size();
  if (!size.isValid() || !image_limits::AllocationJustified(size.width(), size.height(),
                                                            sourceBytes)) {
    if (error) *error = QStringLiteral("The picture size is not supported.");
    return QImage();
  }
  QImage image;
  // A failed read can leave a half-decoded image behind: the return value decides.
  if (!reader.read(&image) || image.isNull()) {
    if (error) *error = reader.errorString();
    return QImage();
  }
  if (image.format() != QImage::Format_ARGB32) image.convertTo(QImage::Format_ARGB32);
  return image;
}

}  // namespace

QImage DecodePng(const QByteArray& bytes) {
  PrepareImageIo();
  QBuffer buffer;
  buffer.setData(bytes);
  if (!buffer.open(QIODevice::ReadOnly)) return QImage();
  QImageReader reader(&buffer, "png");
  reader.setDecideFormatFromContent(false);
  reader.setAutoDetectImageFormat(false);
  reader.setAutoTransform(false);
  return ReadBounded(reader, bytes.size(), nullptr);
}

const char* PictureFormatOf(const QByteArray& bytes) {
  static const struct {
    QByteArrayView start;
    const char* format;
  } kStarts[] = {
      {QByteArrayView("\x89PNG\r\n\x1a\n", 8), "png"},
      {QByteArrayView("BM", 2), "bmp"},
      {QByteArrayView("GIF87a", 6), "gif"},
      {QByteArrayView("GIF89a", 6), "gif"},
      {QByteArrayView("\xFF\xD8\xFF", 3), "jpeg"},
  };
  for (const auto& s : kStarts) {
    if (bytes.startsWith(s.start)) return s.format;
  }
  return nullptr;
}

QImage DecodePicture(const QByteArray& bytes, QString* error) {
  const char* format = PictureFormatOf(bytes);
  QBuffer buffer;
  buffer.setData(bytes);
  if (!format || !buffer.open(QIODevice::ReadOnly)) {
    if (error) *error = QStringLiteral("The picture format is not supported.");
    return QImage();
  }
  QImageReader reader(&buffer, format);
  // Both off: otherwise Qt loads every image plugin to ask it about the bytes or the format.
  reader.setDecideFormatFromContent(false);
  reader.setAutoDetectImageFormat(false);
  reader.setAutoTransform(false);
  if (!reader.canRead()) {
    if (error) *error = QStringLiteral("The picture format is not supported.");
    return QImage();
  }
  return ReadBounded(reader, bytes.size(), error);
}
