/*
 * Builds a Windows icon file in memory from images queued in the order they are added. AddImage
 * queues an ARGB32 image with an optional PNG encoding, and AddOriginal queues an entry exactly as
 * it was read. Finish walks entries_ once and turns each into an 8-byte directory head and a data
 * blob, refusing the whole file on the first entry it cannot store. It then writes the 6-byte
 * header, one 16-byte directory record per entry with a running offset, and the blobs in the same
 * order. EncodeBitmapEntry supplies the blob for images under 256 pixels a side.
 */
#include "files/icon_writer.h"

#include <QtEndian>

#include "files/png_codec.h"

namespace {

// Writes low byte first whatever the host byte order, as the icon format needs: 0x0120 is appended
// as 20 01.
void Put16(QByteArray& out, uint16_t v) {
  const uchar b[2] = {uchar(v), uchar(v >> 8)};
  out.append(reinterpret_cast<const char*>(b), 2);
}

// Same little-endian order for 32 bits: 40 is appended as 28 00 00 00.
void Put32(QByteArray& out, uint32_t v) {
  const uchar b[4] = {uchar(v), uchar(v >> 8), uchar(v >> 16), uchar(v >> 24)};
  out.append(reinterpret_cast<const char*>(b), 4);
}

}  // namespace

void IconWriter::AddImage(const QImage& image) { AddImage(image, QByteArray()); }

// Converting here means every image entry is ARGB32, which EncodeBitmapEntry reads directly as
// 32-bit words; the PNG is kept as given and used by Finish only for an entry stored as PNG.
void IconWriter::AddImage(const QImage& image, const QByteArray& png) {
  entries_.push_back({image.format() == QImage::Format_ARGB32
                          ? image
                          : image.convertToFormat(QImage::Format_ARGB32),
                      png, std::nullopt});
}

// The image stays null; Finish checks Original first, so it is never encoded.
void IconWriter::AddOriginal(const OriginalIconEntry& entry) {
  entries_.push_back({QImage(), QByteArray(), entry});
}

QByteArray IconWriter::EncodeBitmapEntry(const QImage& argb) {
  const int w = argb.width();
  const int h = argb.height();
  // A mask row holds one bit per pixel, padded to a multiple of 4 bytes: w = 48 gives (48 + 31) /
  // 32 * 4 = 8 bytes, w = 16 gives 4.
  const int maskStride = (w + 31) / 32 * 4;
  const uint32_t pixelBytes = uint32_t(w) * h * 4;
  const uint32_t maskBytes = uint32_t(maskStride) * h;
  QByteArray out;
  out.reserve(40 + pixelBytes + maskBytes);
  Put32(out, 40);
  Put32(out, uint32_t(w));
  Put32(out, uint32_t(h * 2));  // colour rows plus mask rows
  Put16(out, 1);
  Put16(out, 32);
  Put32(out, 0);  // uncompressed
  // Pixel and mask bytes together: 32 x 32 gives 4096 + 128 = 4224.
  Put32(out, pixelBytes + maskBytes);
  // Zeroes the last four fields, bringing the header to its 40 bytes.
  for (int i = 0; i < 4; ++i) Put32(out, 0);

  const qsizetype pixelsAt = out.size();
  // The grown bytes are not initialised, so the mask is zeroed explicitly; the pixel area needs no
  // fill because the loop writes every byte of it.
  out.resize(pixelsAt + pixelBytes + maskBytes);
  uchar* pixels = reinterpret_cast<uchar*>(out.data()) + pixelsAt;
  uchar* mask = pixels + pixelBytes;
  std::fill(mask, mask + maskBytes, uchar(0));
  for (int row = 0; row < h; ++row) {
    // Bitmap rows run bottom-up, so output row 0 comes from the image's last scan line.
    const auto* src = reinterpret_cast<const uint32_t*>(argb.constScanLine(h - 1 - row));
    uchar* dst = pixels + qsizetype(row) * w * 4;
    uchar* maskRow = mask + qsizetype(row) * maskStride;
    for (int x = 0; x < w; ++x) {
      // An ARGB32 word stored little-endian gives the bytes B, G, R, A. For the mask, x = 10 sets
      // bit 0x80 >> 2 = 0x20 of byte 1.
      qToLittleEndian<uint32_t>(src[x], dst + 4 * x);
      // Readers that ignore alpha fall back on the mask: fully transparent pixels are masked.
      if ((src[x] >> 24) == 0) maskRow[x >> 3] |= uchar(0x80 >> (x & 7));
    }
  }
  return out;
}

FileResultOr<QByteArray> IconWriter::Finish() const {
  const int count = static_cast<int>(entries_.size());
  // The count must fit the 16-bit image count written into the header.
  if (count == 0 || count > 0x7FFF) {
    return FileResult::Failure(QString(), QStringLiteral("An icon file needs at least one image."));
  }
  // Per entry: the directory's first eight bytes (sizes, colours, planes, bit count) and the blob.
  std::vector<QByteArray> heads;
  std::vector<QByteArray> blobs;
  heads.reserve(count);
  blobs.reserve(count);
  // The 6-byte header plus one 16-byte directory record per entry; three entries put the first
  // blob at 54.
  qint64 total = 6 + 16 * qint64(count);
  for (const Entry& e : entries_) {
    QByteArray head;
    // A kept entry keeps its directory bytes and blob as read, with no re-encoding.
    if (e.Original) {
      const OriginalIconEntry& o = *e.Original;
      if (o.Data.isEmpty()) {
        return FileResult::Failure(
            QString(), QStringLiteral("An icon image kept from its file has no bytes."));
      }
      head.append(char(o.Width)).append(char(o.Height));
      head.append(char(o.ColorCount)).append(char(o.Reserved));
      Put16(head, o.Planes);
      Put16(head, o.BitCount);
      blobs.push_back(o.Data);
    } else {
      const int w = e.Image.width();
      const int h = e.Image.height();
      if (w < 1 || h < 1 || w > 256 || h > 256) {
        return FileResult::Failure(QString(),
                                   QStringLiteral("Icon images must be 1 to 256 pixels a side."));
      }
      // A side of 256 in either direction selects PNG, so 256 x 128 is stored as PNG and 128 x 128
      // as a bitmap. A supplied PNG is reused; otherwise the image is encoded with
      // kStorePngQuality.
      const bool asPng = w == 256 || h == 256;
      QByteArray blob = !asPng            ? EncodeBitmapEntry(e.Image)
                        : e.Png.isEmpty() ? EncodePng(e.Image, kStorePngQuality)
                                          : e.Png;
      if (blob.isEmpty()) {
        return FileResult::Failure(QString(),
                                   QStringLiteral("An icon image could not be encoded."));
      }
      head.append(char(w == 256 ? 0 : w));  // 0 stands for 256
      head.append(char(h == 256 ? 0 : h));
      head.append(char(0));  // no palette
      head.append(char(0));
      Put16(head, 1);
      Put16(head, 32);
      blobs.push_back(std::move(blob));
    }
    heads.push_back(std::move(head));
    // Sizes are summed before any output is built, so an oversized file fails before allocating
    // it.
    total += blobs.back().size();
  }
  // Offsets and sizes are 32-bit.
  if (total > qint64(0xFFFFFFFFu)) {
    return FileResult::Failure(QString(), QStringLiteral("The icon file would be too large."));
  }

  QByteArray out;
  // Reserving the exact total lets every later append run without reallocating.
  out.reserve(qsizetype(total));
  Put16(out, 0);
  Put16(out, 1);  // icon
  Put16(out, uint16_t(count));
  // Offsets accumulate in entry order, matching the blob order appended below: two entries of 1000
  // and 500 bytes start at 38 and 1038.
  uint32_t offset = 6 + 16 * uint32_t(count);
  for (int i = 0; i < count; ++i) {
    // 8 head bytes, then 4 for size and 4 for offset, make the 16-byte record.
    out.append(heads[i]);
    Put32(out, uint32_t(blobs[i].size()));
    Put32(out, offset);
    offset += uint32_t(blobs[i].size());
  }
  for (const QByteArray& blob : blobs) out.append(blob);
  return out;
}
