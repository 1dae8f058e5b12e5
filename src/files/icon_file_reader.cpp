/*
 * Reads Windows icon and cursor files, or a single picture in another format, into records holding
 * each directory entry's raw fields and bytes plus a decoded image when one could be made.
 * ReadIconFile walks the directory, sends each entry to the PNG or the bitmap reader by its
 * leading signature, and charges every decode to one DecodeBudget sized from the file's length.
 * Records with an image are listed in Offered, and Preselected points into that list. Reads of
 * file bytes are preceded by Span::Has checks.
 */
#include "files/icon_file_reader.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <utility>

#include "files/image_limits.h"
#include "files/png_codec.h"
#include "files/safe_write.h"
#include "imaging/rounding.h"

namespace {

constexpr qint64 kHeaderBytes = 6;
constexpr qint64 kEntryBytes = 16;
constexpr qint64 kBitmapHeaderBytes = 40;
const char kPngSignature[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};

// Little-endian reads; callers have checked that the bytes are there.
uint16_t U16(const uchar* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t U32(const uchar* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
int32_t I32(const uchar* p) { return static_cast<int32_t>(U32(p)); }

struct Span {
  const uchar* data;
  qint64 size;
  bool Has(qint64 offset, qint64 length) const {
    // Written as length <= size - offset so that no sum of two large values can overflow.
    return offset >= 0 && length >= 0 && offset <= size && length <= size - offset;
  }
};

uint32_t U32Big(const uchar* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// What is left of the file's decoding budget; every decode pays before it starts.
class DecodeBudget {
 public:
  explicit DecodeBudget(qint64 fileBytes) : left_(IconDecodeBudget(fileBytes)) {}
  // Charges four bytes per pixel, the size of an ARGB32 image; a refused charge leaves the budget
  // unchanged. Example: a 256 x 256 image costs 262144 bytes.
  bool Take(qint64 width, qint64 height) {
    const qint64 bytes = width * height * 4;
    if (width <= 0 || height <= 0 || bytes > left_) return false;
    left_ -= bytes;
    return true;
  }

 private:
  qint64 left_;
};

IconImageRecord ReadPngEntry(const Span& file, qint64 offset, qint64 declaredBytes,
                             DecodeBudget& budget) {
  IconImageRecord record;
  record.IsPng = true;
  record.BitCount = 32;
  // The directory's byte count is a hint only; never past the end of the file.
  const qint64 available = file.size - offset;
  // A zero or overlong count falls back to everything from the offset to the end of the file.
  const qint64 length = declaredBytes > 0 && declaredBytes <= available ? declaredBytes : available;
  // The header chunk's size is paid for before anything is decoded.
  constexpr qint64 kSizeAt = 16;
  // The signature (8 bytes) and the header chunk's length and type (4 each) come first, so width
  // and height sit at bytes 16 and 20; fewer than 24 bytes leaves the record without an image.
  if (length < kSizeAt + 8) return record;
  const qint64 width = U32Big(file.data + offset + kSizeAt);
  const qint64 height = U32Big(file.data + offset + kSizeAt + 4);
  // A refused entry keeps IsPng and BitCount but gets no image, so it is not offered.
  if (width > kMaxIconSide || height > kMaxIconSide || !budget.Take(width, height)) return record;
  // fromRawData wraps the file's bytes without copying; the wrapper lives only for this decode.
  const QByteArray png = QByteArray::fromRawData(reinterpret_cast<const char*>(file.data + offset),
                                                 static_cast<qsizetype>(length));
  QImage image = DecodePng(png);
  if (image.isNull() || image.width() > kMaxIconSide || image.height() > kMaxIconSide) {
    return record;
  }
  record.Width = image.width();
  record.Height = image.height();
  record.Image = image;
  return record;
}

// Alpha of column x from a 1-bit AND mask row: a set bit is transparent. A missing row is opaque.
uchar MaskAlpha(const uchar* maskRow, int x) {
  if (!maskRow) return 255;
  // Bits run from the most significant down: x = 9 reads byte 1 under 0x40.
  return (maskRow[x >> 3] & (0x80 >> (x & 7))) ? 0 : 255;
}

void DecodeBitmapPixels(const Span& file, qint64 pixels, qint64 stride, qint64 maskStart,
                        qint64 maskStride, IconImageRecord& record) {
  const int w = record.Width;
  const int h = record.Height;
  QImage image(w, h, QImage::Format_ARGB32);
  if (image.isNull()) return;
  bool anyAlpha = false;
  for (int row = 0; row < h; ++row) {
    // Bottom row first in the file.
    const uchar* src = file.data + pixels + stride * row;
    auto* dst = reinterpret_cast<uint32_t*>(image.scanLine(h - 1 - row));
    if (record.BitCount == 32) {
      for (int x = 0; x < w; ++x) {
        // Bytes blue, green, red, alpha read as a little-endian word give exactly the ARGB32 value
        // 0xAARRGGBB.
        dst[x] = U32(src + 4 * x);
        anyAlpha = anyAlpha || (dst[x] >> 24) != 0;
      }
    } else {
      for (int x = 0; x < w; ++x) {
        const uchar* p = src + 3 * x;
        dst[x] = 0xFF000000u | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
      }
    }
  }
  // 24-bit images, and 32-bit images written without alpha, take it from the AND mask.
  if (record.BitCount == 24 || !anyAlpha) {
    for (int row = 0; row < h; ++row) {
      const qint64 at = maskStart + maskStride * row;
      // A mask row past the end of the file leaves that row opaque rather than failing the image.
      const uchar* mask = file.Has(at, maskStride) ? file.data + at : nullptr;
      auto* dst = reinterpret_cast<uint32_t*>(image.scanLine(h - 1 - row));
      for (int x = 0; x < w; ++x) dst[x] = (dst[x] & 0x00FFFFFFu) | (uint32_t(MaskAlpha(mask, x)) << 24);
    }
  }
  record.Image = image;
}

// Palette entries: 1, 4 or 8 bits per pixel indexing a table of blue, green, red, unused bytes;
// alpha comes from the AND mask alone. An index past the table reads as black.
void DecodePalettePixels(const Span& file, const uchar* palette, qint64 paletteSize,
                         qint64 pixels, qint64 stride, qint64 maskStart, qint64 maskStride,
                         IconImageRecord& record) {
  const int w = record.Width, h = record.Height, bits = record.BitCount;
  QImage image(w, h, QImage::Format_ARGB32);
  if (image.isNull()) return;
  // Example: 4 bits gives two pixels per byte; x = 0 takes the high nibble (shift 4), x = 1 the
  // low one (shift 0).
  const int perByte = 8 / bits;
  const uint32_t valueMask = (1u << bits) - 1;
  for (int row = 0; row < h; ++row) {
    const uchar* src = file.data + pixels + stride * row;
    const qint64 at = maskStart + maskStride * row;
    const uchar* mask = file.Has(at, maskStride) ? file.data + at : nullptr;
    auto* dst = reinterpret_cast<uint32_t*>(image.scanLine(h - 1 - row));
    for (int x = 0; x < w; ++x) {
      const int shift = 8 - bits * (x % perByte + 1);
      const uint32_t index = (src[x / perByte] >> shift) & valueMask;
      uint32_t colour = 0;
      if (index < paletteSize) {
        const uchar* entry = palette + 4 * index;
        colour = (uint32_t(entry[2]) << 16) | (uint32_t(entry[1]) << 8) | entry[0];
      }
      dst[x] = colour | (uint32_t(MaskAlpha(mask, x)) << 24);
    }
  }
  record.Image = image;
}

IconImageRecord ReadBitmapEntry(const Span& file, qint64 offset, DecodeBudget& budget) {
  IconImageRecord record;
  if (!file.Has(offset, kBitmapHeaderBytes)) return record;
  const uchar* h = file.data + offset;
  const uint32_t headerSize = U32(h);
  const int32_t width = I32(h + 4);
  const int32_t height = I32(h + 8);
  const int bitCount = U16(h + 14);
  const uint32_t compression = U32(h + 16);
  const uint32_t coloursUsed = U32(h + 32);
  record.Width = width;
  // Example: a header height of 64 gives 32 image rows. Width, height and bit count are set before
  // any check, so a rejected record still reports them.
  record.Height = height / 2;  // colour rows and mask rows together
  record.BitCount = bitCount;
  // Only the 40-byte header without compression is read; anything else keeps a record with no
  // image.
  if (headerSize != kBitmapHeaderBytes || compression != 0) return record;
  if (width <= 0 || record.Height <= 0 || width > kMaxIconSide || record.Height > kMaxIconSide) {
    return record;
  }
  const bool palette = bitCount == 1 || bitCount == 4 || bitCount == 8;
  if (!palette && bitCount != 24 && bitCount != 32) return record;
  // A palette entry's table has 2^bits colours unless the header names fewer.
  const qint64 tableSize = palette ? (coloursUsed != 0 && coloursUsed < (1u << bitCount)
                                          ? qint64(coloursUsed)
                                          : qint64(1) << bitCount)
                                   : 0;
  if (!palette && coloursUsed > 256) return record;
  const qint64 table = offset + kBitmapHeaderBytes;
  // For 24 and 32 bits any colour table the header names is skipped, four bytes per entry, to
  // reach the pixels.
  const qint64 pixels = table + (palette ? tableSize : qint64(coloursUsed)) * 4;
  // Rows are padded to whole 32-bit words.
  const qint64 stride = (qint64(width) * bitCount + 31) / 32 * 4;
  // The table and the colour rows must be in the file; the mask need not be, since the decoders
  // read missing mask rows as opaque. The budget is charged only after these checks.
  if (!file.Has(table, pixels - table) || !file.Has(pixels, stride * record.Height)) return record;
  if (!budget.Take(width, record.Height)) return record;
  // The AND mask has one bit per pixel, rows padded to 32 bits, and follows the colour rows.
  const qint64 maskStride = (qint64(width) + 31) / 32 * 4;
  const qint64 maskStart = pixels + stride * record.Height;
  if (palette) {
    DecodePalettePixels(file, file.data + table, tableSize, pixels, stride, maskStart, maskStride,
                        record);
  } else {
    DecodeBitmapPixels(file, pixels, stride, maskStart, maskStride, record);
  }
  return record;
}

}  // namespace

QImage IconFileContents::OfferedImage(int offeredIndex) const {
  if (offeredIndex < 0 || offeredIndex >= static_cast<int>(Offered.size())) return QImage();
  // Offered holds indexes into Records, so this yields only records that have an image; an index
  // out of range gives a null image.
  return Records[Offered[offeredIndex]].Image;
}

qint64 IconDecodeBudget(qint64 fileBytes) {
  // Negative sizes count as zero; the allowance grows with the file's size up to a fixed cap.
  const qint64 justified =
      image_limits::kFreePixelBytes + image_limits::kMaxInflation * std::max<qint64>(fileBytes, 0);
  return std::min(justified, kMaxIconFileDecodedBytes);
}

namespace {

std::optional<IconFileContents> ReadPictureBytes(const QByteArray& bytes) {
  QImage image = DecodePicture(bytes, nullptr);
  if (image.isNull()) return std::nullopt;
  IconImageRecord record;
  record.Width = image.width();
  record.Height = image.height();
  record.BitCount = 32;
  // IsPng tells a PNG file apart from other picture formats by its signature; any decoded picture
  // reports 32 bits.
  record.IsPng = bytes.startsWith(QByteArray(kPngSignature, 8));
  record.Image = std::move(image);
  IconFileContents contents;
  contents.IsPicture = true;
  contents.Records.push_back(std::move(record));
  contents.Offered.push_back(0);
  contents.Preselected = 0;
  return contents;
}

int PreselectedIndex(const IconFileContents& contents) {
  for (size_t k = 0; k < contents.Offered.size(); ++k) {
    // Prefers the first offered image above 8 bits (PNG entries count as 32); otherwise the first
    // offered one, or -1 when nothing could be decoded.
    if (contents.Records[contents.Offered[k]].BitCount > 8) return int(k);
  }
  return contents.Offered.empty() ? -1 : 0;
}

}  // namespace

FileResultOr<IconFileContents> ReadIconFile(const QByteArray& bytes) {
  const FileResult invalid = FileResult::Failure(QString(), QStringLiteral("Invalid File"));
  if (PictureFormatOf(bytes)) {
    std::optional<IconFileContents> picture = ReadPictureBytes(bytes);
    if (!picture) return invalid;
    return std::move(*picture);
  }
  const Span file{reinterpret_cast<const uchar*>(bytes.constData()), bytes.size()};
  if (!file.Has(0, kHeaderBytes)) return invalid;
  const int16_t reserved = static_cast<int16_t>(U16(file.data));
  const int16_t type = static_cast<int16_t>(U16(file.data + 2));
  const int16_t count = static_cast<int16_t>(U16(file.data + 4));
  // Type 2 is a cursor: the same images, its hot spot (in the directory) is of no use here.
  if (reserved != 0 || type < 0 || type > 2 || count <= 0) return invalid;
  // The directory has one 16-byte entry per image right after the 6-byte header; a directory
  // running past the file rejects the whole file.
  const qint64 directoryEnd = kHeaderBytes + kEntryBytes * count;
  if (!file.Has(kHeaderBytes, kEntryBytes * count)) return invalid;

  IconFileContents contents;
  DecodeBudget budget(bytes.size());
  // Entries naming the same bytes share them; different bytes are copied while the copies stay
  // within the file's size.
  std::map<std::pair<qint64, qint64>, QByteArray> kept;
  // Example: in a 1000-byte file, entries of 600 and 500 distinct bytes get only the first copy;
  // the second keeps empty Data.
  qint64 copyLeft = bytes.size();
  contents.Type = type;
  contents.Records.reserve(count);
  for (int i = 0; i < count; ++i) {
    const uchar* entry = file.data + kHeaderBytes + kEntryBytes * i;
    // Bytes 8 and 12 of an entry hold the image's byte count and its offset from the start of the
    // file.
    const qint64 declaredBytes = U32(entry + 8);
    const qint64 offset = U32(entry + 12);
    IconImageRecord record;
    if (offset >= directoryEnd && file.Has(offset, 1)) {  // never inside the header or directory
      const bool png = file.Has(offset, 8) && std::memcmp(file.data + offset, kPngSignature, 8) == 0;
      record = png ? ReadPngEntry(file, offset, declaredBytes, budget)
                   : ReadBitmapEntry(file, offset, budget);
    }
    OriginalIconEntry& original = record.Original;
    original.Width = entry[0];
    original.Height = entry[1];
    original.ColorCount = entry[2];
    original.Reserved = entry[3];
    original.Planes = U16(entry + 4);
    original.BitCount = U16(entry + 6);
    if (offset >= directoryEnd && file.Has(offset, 1)) {
      // A zero byte count gives length 0, and such an entry keeps no bytes.
      const qint64 length = std::min(declaredBytes, file.size - offset);
      auto found = kept.find({offset, length});
      if (found != kept.end()) {
        // The stored QByteArray is implicitly shared, so a repeated entry costs no copy and does
        // not draw on copyLeft.
        original.Data = found->second;
      } else if (length > 0 && length <= copyLeft) {
        copyLeft -= length;
        original.Data = bytes.mid(offset, length);
        kept.emplace(std::make_pair(offset, length), original.Data);
      }
    }
    if (!record.Image.isNull()) {
      contents.Offered.push_back(static_cast<int>(contents.Records.size()));
    }
    contents.Records.push_back(std::move(record));
  }
  contents.Preselected = PreselectedIndex(contents);
  return contents;
}

FileResultOr<IconFileContents> LoadImageFromFile(const QString& path) {
  const FileResultOr<QByteArray> bytes = ReadWholeFile(path, kMaxIconFileBytes);
  if (!bytes) return bytes.Status();
  FileResultOr<IconFileContents> contents = ReadIconFile(*bytes);
  // A parse failure is given the path so its message names the file.
  if (!contents) return contents.Status().About(path);
  return contents;
}

bool LooksLikeIconFile(const QByteArray& head) {
  if (head.size() < 6) return false;
  const auto* p = reinterpret_cast<const uchar*>(head.constData());
  const int type = U16(p + 2);
  // Checks only the six header bytes: reserved zero, type 1 or 2 and a positive signed count;
  // nothing of the directory is read.
  return U16(p) == 0 && (type == 1 || type == 2) && static_cast<int16_t>(U16(p + 4)) > 0;
}

void GetBestFitInfo(float sw, float sh, float bw, float bh, float& x, float& y, float& w,
                    float& h) {
  // Only a picture larger than the box on some side is scaled, by the smaller of the two ratios.
  // Example: 200 x 100 in 64 x 64 gives a = 0.32, b = 0.64, so w = 64 and h = 32.
  if (sw > bw || sh > bh) {
    const float a = bw / sw;
    const float b = bh / sh;
    if (a >= b) {
      h = bh;
      w = sw * b;
    } else {
      w = bw;
      h = sh * a;
    }
  } else {
    w = sw;
    h = sh;
  }
  // The free space is rounded half to even before halving; in the example x = 0 and y = 32 / 2 =
  // 16.
  x = static_cast<float>(RoundHalfEven(bw - w) / 2);
  y = static_cast<float>(RoundHalfEven(bh - h) / 2);
}
