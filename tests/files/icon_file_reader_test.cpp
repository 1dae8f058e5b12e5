/*
 * Tests the reader of icon and cursor files. Files are built byte by byte with IconBuilder and
 * PaletteEntry, parsed with ReadIconFile or LoadImageFromFile, and the decoded records are
 * compared with the images written. Cases cover bitmap, palette and PNG entries, alpha from the
 * AND mask, refusal of non-icon files, skipping of broken or over-budget entries, truncated and
 * flipped bytes, pictures saved under an icon name, and how each entry's raw bytes are kept.
 * Output of ImageMagick and icotool is read when those tools are on the path; otherwise those
 * tests are skipped.
 */
#include "files/icon_file_reader.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "files/document_files.h"
#include "files/png_codec.h"
#include "test_support.h"
#include "file_result_support.h"

#include <QBuffer>

using namespace testing_files;

namespace {

// Builds icon files entry by entry; offsets are filled in by Build().
class IconBuilder {
 public:
  // Header fields written by Build(). The defaults describe an icon file; tests set other values
  // to check refusal, with type 2 a cursor and type 3 neither.
  int16_t reserved = 0, type = 1;
  // A bitmap entry: header height `headerHeight`, `pixelBytes` of colour rows, then the mask.
  IconBuilder& Bitmap(int32_t width, int32_t headerHeight, int bitCount, const QByteArray& rows,
                      const QByteArray& mask = {}) {
    Bytes b;
    // A 40-byte bitmap header: size, width, height, one plane, bit depth and no compression, then
    // an image size of colour rows plus mask, and zero resolutions and colour counts.
    b.U32(40).I32(width).I32(headerHeight).U16(1).U16(uint16_t(bitCount)).U32(0);
    b.U32(uint32_t(rows.size() + mask.size())).I32(0).I32(0).U32(0).U32(0);
    b.Raw(rows).Raw(mask);
    blobs.push_back(b.data);
    return *this;
  }
  IconBuilder& Blob(const QByteArray& data) {
    blobs.push_back(data);
    return *this;
  }
  // Each blob's offset is computed from the directory size and the blobs before it. Where
  // `offsetOverride` has a non-negative value for an index, that value is written instead, so
  // tests can point entries at bad places or at shared data.
  QByteArray Build(std::vector<int64_t> offsetOverride = {}) const {
    Bytes b;
    b.I16(reserved).I16(type).I16(int16_t(blobs.size()));
    // Data starts after the six-byte header and sixteen bytes per directory entry, so with two
    // blobs the first sits at 38.
    uint32_t offset = 6 + 16 * uint32_t(blobs.size());
    for (size_t i = 0; i < blobs.size(); ++i) {
      // The directory's width, height, colour-count and reserved bytes are zero and its depth is
      // 32, so decoded sizes and palette depths in these tests come from each entry's own header.
      b.U8(0).U8(0).U8(0).U8(0).U16(1).U16(32).U32(uint32_t(blobs[i].size()));
      b.U32(i < offsetOverride.size() && offsetOverride[i] >= 0 ? uint32_t(offsetOverride[i])
                                                                : offset);
      offset += uint32_t(blobs[i].size());
    }
    for (const QByteArray& blob : blobs) b.Raw(blob);
    return b.data;
  }
  std::vector<QByteArray> blobs;
};

// 32-bit rows of `image`, bottom row first.
QByteArray BottomUpRows(const QImage& image) {
  Bytes b;
  for (int y = image.height() - 1; y >= 0; --y) {
    for (int x = 0; x < image.width(); ++x) b.U32(image.pixel(x, y));
  }
  return b.data;
}

bool RunTool(const QString& program, const QStringList& args) {
  // Returns false when the program is not on the path, and also on a 30-second timeout, an
  // abnormal exit or a nonzero exit code; callers skip their test on false either way.
  if (QStandardPaths::findExecutable(program).isEmpty()) return false;
  QProcess p;
  p.start(program, args);
  return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// An opaque red left half and a transparent right half.
QImage HalfRed(int size) {
  QImage image(size, size, QImage::Format_ARGB32);
  image.fill(0);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size / 2; ++x) image.setPixel(x, y, 0xFFFF0000u);
  }
  return image;
}

void ExpectHalfRed(const QImage& image) {
  const int w = image.width(), h = image.height();
  // Samples a quarter and three quarters across at mid-height, well inside each half, so the
  // column where the halves meet is never tested.
  EXPECT_EQ(image.pixel(w / 4, h / 2), 0xFFFF0000u) << w;
  EXPECT_EQ(qAlpha(image.pixel(w * 3 / 4, h / 2)), 0) << w;
}

}  // namespace

TEST(IconFileReader, HeightIsHalfTheHeaderHeightAndRowsAreFlipped) {
  // The header height counts colour rows and mask rows together, so the image is half of it; an
  // odd 63 gives 31 rows, the same as 62.
  for (int headerHeight : {64, 63}) {
    const QImage image = RandomImage(4, headerHeight / 2, 5);
    const QByteArray file = IconBuilder().Bitmap(4, headerHeight, 32, BottomUpRows(image)).Build();
    const auto icon = ReadIconFile(file);
    ASSERT_TRUE(icon);
    ASSERT_EQ(icon->Offered.size(), 1u);
    const QImage got = icon->OfferedImage(0);
    EXPECT_EQ(got.height(), headerHeight / 2);
    EXPECT_EQ(got.pixel(1, 0), image.pixel(1, 0));  // top row stays on top
    EXPECT_EQ(got.pixel(3, got.height() - 1), image.pixel(3, image.height() - 1));
  }
}

TEST(IconFileReader, ACursorIsReadAsAnIcon) {
  const QImage image = RandomImage(2, 2, 1);
  IconBuilder cursor;
  // Type 2 marks a cursor; the rest of the layout is unchanged, so the image comes back as
  // written.
  cursor.type = 2;
  cursor.Bitmap(2, 4, 32, BottomUpRows(image));
  const auto contents = ReadIconFile(cursor.Build());
  ASSERT_TRUE(contents);
  ASSERT_EQ(contents->Offered.size(), 1u);
  EXPECT_EQ(contents->OfferedImage(0), image);
}

TEST(IconFileReader, RefusesWhatIsNotAnIconFile) {
  const QByteArray rows = BottomUpRows(RandomImage(2, 2, 1));
  IconBuilder cursor;
  cursor.type = 3;  // neither an icon nor a cursor
  cursor.Bitmap(2, 4, 32, rows);
  IconBuilder reserved;
  reserved.reserved = 1;
  reserved.Bitmap(2, 4, 32, rows);
  const QByteArray valid = IconBuilder().Bitmap(2, 4, 32, rows).Build();
  // The six-byte header plus half of the sixteen-byte directory entry.
  QByteArray shortDirectory = valid.left(6 + 8);
  EXPECT_FALSE(ReadIconFile(cursor.Build()));
  EXPECT_FALSE(ReadIconFile(reserved.Build()));
  EXPECT_FALSE(ReadIconFile(QByteArray("\0\0\1\0\0\0", 6)));  // no entries
  EXPECT_FALSE(ReadIconFile(shortDirectory));
  EXPECT_FALSE(ReadIconFile(QByteArray()));
  EXPECT_TRUE(ReadIconFile(valid));
}

namespace {

// A palette entry: header, `colours` table entries (0 in the header means 2^bits), rows of
// indices packed high bits first and padded to 32-bit words, bottom row first, then the AND mask.
struct PaletteEntry {
  // `bits` is the depth of each index; `headerColours` is the count written to the header, where 0
  // stands for the full 2^bits table.
  int bits, width, height, colours;
  uint32_t headerColours;
  std::vector<uint32_t> palette;      // 0x00RRGGBB
  std::vector<std::vector<int>> index;  // [y][x], top row first
  std::vector<std::vector<bool>> masked;
  QByteArray Encode() const {
    Bytes b;
    // The header height is doubled to cover the mask; the palette follows the 40-byte header.
    b.U32(40).I32(width).I32(height * 2).U16(1).U16(uint16_t(bits)).U32(0).U32(0).I32(0).I32(0);
    b.U32(headerColours).U32(0);
    for (uint32_t c : palette) b.U32(c);
    // Rows pad to 32-bit words: 5 pixels at 1 bit take 4 bytes, and 9 pixels at 8 bits take 72
    // bits, padded to 96, which is 12 bytes.
    const int stride = (width * bits + 31) / 32 * 4;
    for (int y = height - 1; y >= 0; --y) {
      QByteArray row(stride, '\0');
      for (int x = 0; x < width; ++x) {
        const int bit = x * bits;
        // Indices are packed from the high bits: at 4 bits, pixel 1 starts at bit 4 and is shifted
        // by 8 - 4 - 4 = 0 into the low nibble of byte 0.
        row[bit / 8] = char(uint8_t(row[bit / 8]) | (index[y][x] << (8 - bits - bit % 8)));
      }
      b.Raw(row);
    }
    const int maskStride = (width + 31) / 32 * 4;
    for (int y = height - 1; y >= 0; --y) {
      QByteArray row(maskStride, '\0');
      for (int x = 0; x < width; ++x) {
        // One bit per pixel, high bit first, in rows padded like the colour rows; a set bit makes
        // the pixel transparent.
        if (masked[y][x]) row[x / 8] = char(uint8_t(row[x / 8]) | (0x80 >> (x % 8)));
      }
      b.Raw(row);
    }
    return b.data;
  }
};

PaletteEntry MakePaletteEntry(int bits, int width, int height, uint32_t headerColours,
                              int maxIndex, uint32_t seed) {
  std::mt19937 rng(seed);
  PaletteEntry e{bits, width, height, 0, headerColours, {}, {}, {}};
  // The palette has `headerColours` random 24-bit entries when that count is non-zero, otherwise
  // the full 2^bits.
  const int tableSize = headerColours ? int(headerColours) : 1 << bits;
  for (int i = 0; i < tableSize; ++i) e.palette.push_back(rng() & 0xFFFFFFu);
  e.index.assign(height, std::vector<int>(width));
  e.masked.assign(height, std::vector<bool>(width));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Indices run up to `maxIndex` inclusive, which can lie past the palette; about one pixel in
      // four is masked.
      e.index[y][x] = int(rng() % uint32_t(maxIndex + 1));
      e.masked[y][x] = rng() % 4 == 0;
    }
  }
  return e;
}

}  // namespace

TEST(IconFileReader, PaletteEntriesAreDecodedFromTheirPaletteAndMask) {
  // Odd widths, so every row carries padding; the last row lists fewer colours than its depth
  // allows and uses indices past them, which read as black.
  const std::vector<PaletteEntry> entries = {
      MakePaletteEntry(1, 5, 3, 0, 1, 21),   MakePaletteEntry(1, 33, 2, 0, 1, 22),
      MakePaletteEntry(4, 7, 5, 0, 15, 23),  MakePaletteEntry(8, 9, 4, 0, 255, 24),
      MakePaletteEntry(8, 3, 3, 5, 9, 25),
  };
  IconBuilder builder;
  // The palette entries come first and the 32-bit bitmap last, so the bitmap's position among the
  // offered records is entries.size().
  for (const PaletteEntry& e : entries) builder.Blob(e.Encode());
  const QImage trueColour = RandomImage(8, 8, 2);
  builder.Bitmap(8, 16, 32, BottomUpRows(trueColour));
  const auto icon = ReadIconFile(builder.Build());
  ASSERT_TRUE(icon);
  ASSERT_EQ(icon->Offered.size(), entries.size() + 1);
  for (size_t k = 0; k < entries.size(); ++k) {
    const PaletteEntry& e = entries[k];
    SCOPED_TRACE(testing::Message() << e.bits << " bits, " << e.width << " wide");
    const IconImageRecord& r = icon->Records[icon->Offered[k]];
    EXPECT_EQ(r.BitCount, e.bits);
    ASSERT_EQ(r.Image.size(), QSize(e.width, e.height));
    for (int y = 0; y < e.height; ++y) {
      for (int x = 0; x < e.width; ++x) {
        const int i = e.index[y][x];
        // An index past a short palette reads as black: the last entry lists 5 colours and uses
        // indices up to 9.
        const uint32_t colour = i < int(e.palette.size()) ? e.palette[i] : 0u;
        // A masked pixel keeps its palette colour under zero alpha, so the whole ARGB word is
        // compared.
        const uint32_t alpha = e.masked[y][x] ? 0u : 0xFF000000u;
        ASSERT_EQ(r.Image.pixel(x, y), alpha | colour) << x << "," << y;
      }
    }
  }
  // The chooser still starts on the first true-colour image.
  EXPECT_EQ(icon->Preselected, int(entries.size()));
  EXPECT_EQ(icon->OfferedImage(icon->Preselected), trueColour);
}

TEST(IconFileReader, PicturesBehindAnIconNameOpenAsThatPicture) {
  const QImage image = RandomImage(13, 7, 31);
  // The round trip through RGB32 drops alpha, for the formats that store none.
  QImage opaque = image.convertToFormat(QImage::Format_RGB32).convertToFormat(QImage::Format_ARGB32);
  auto encode = [](const QImage& i, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    i.save(&buffer, format);
    return bytes;
  };
  QTemporaryDir dir;
  struct Row {
    const char* format;
    QImage source;
    bool exact;
  };
  for (const Row& row : {Row{"png", image, true}, Row{"bmp", opaque, true},
                         Row{"jpg", opaque, false}}) {
    SCOPED_TRACE(row.format);
    const QByteArray bytes = encode(row.source, row.format);
    ASSERT_FALSE(bytes.isEmpty());
    // Each picture is saved under a .ico name, so only its content shows that it is not an icon
    // file.
    const QString path = dir.filePath(QStringLiteral("favicon-%1.ico").arg(row.format));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    const auto icon = LoadImageFromFile(path);
    ASSERT_TRUE(icon);
    EXPECT_TRUE(icon->IsPicture);
    ASSERT_EQ(icon->Offered, std::vector<int>{0});
    EXPECT_EQ(icon->Preselected, 0);
    EXPECT_EQ(icon->Records[0].Width, 13);
    EXPECT_EQ(icon->Records[0].Height, 7);
    // JPEG is lossy, so its pixels are not compared.
    if (row.exact) {
      EXPECT_EQ(icon->OfferedImage(0), row.source);
    }
    // File > Open takes the same path.
    const PictureFile opened = ReadPictureFile(path, std::nullopt);
    EXPECT_TRUE(Succeeded(opened.Status));
    EXPECT_EQ(opened.Image.size(), QSize(13, 7));
  }
  // A picture that does not decode is refused like any unreadable icon file.
  QByteArray broken = encode(image, "png");
  broken.truncate(40);
  EXPECT_FALSE(ReadIconFile(broken));
}

TEST(IconFileReader, PngEntriesAreDecodedAndOffered) {
  const QImage small = RandomImage(16, 16, 3);
  const QImage big = RandomImage(256, 256, 4);
  const QByteArray file =
      IconBuilder().Blob(EncodePng(big)).Bitmap(16, 32, 32, BottomUpRows(small)).Build();
  const auto icon = ReadIconFile(file);
  ASSERT_TRUE(icon);
  ASSERT_EQ(icon->Offered.size(), 2u);
  EXPECT_TRUE(icon->Records[0].IsPng);
  EXPECT_EQ(icon->OfferedImage(0), big);
  EXPECT_EQ(icon->OfferedImage(1), small);
  EXPECT_EQ(icon->Preselected, 0);
}

TEST(IconFileReader, AndMaskGivesAlphaTo24BitAndAlphaLess32BitEntries) {
  // 3 x 2 pixels; the mask hides the middle column of the bottom row.
  Bytes rows24;
  // Bytes go blue, green, red: blue is 10 * x, green 20 + y and red 200, where y counts file rows
  // from the bottom.
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) rows24.U8(uint8_t(10 * x)).U8(uint8_t(20 + y)).U8(200);
    // Three pixels of three bytes make 9 bytes, padded to the 32-bit boundary at 12.
    rows24.U8(0).U8(0).U8(0);  // 9 bytes padded to 12
  }
  Bytes mask;
  // One 4-byte mask row per image row. The value sets the bit for column 1 in the file's first
  // row, which is the bottom row and so image row 1.
  mask.U32(qToBigEndian<uint32_t>(0x40000000u)).U32(0);  // file's first row is the bottom one
  const QByteArray rows32 = QByteArray(3 * 2 * 4, '\x7f').replace(3, 1, "\0", 1);
  QByteArray noAlpha = rows32;
  // Every alpha byte of the 32-bit entry is zeroed, so it carries no alpha and takes alpha from
  // the mask, like the 24-bit entry.
  for (int i = 3; i < noAlpha.size(); i += 4) noAlpha[i] = 0;
  const auto icon = ReadIconFile(
      IconBuilder().Bitmap(3, 4, 24, rows24.data, mask.data).Bitmap(3, 4, 32, noAlpha, mask.data).Build());
  ASSERT_TRUE(icon);
  ASSERT_EQ(icon->Offered.size(), 2u);
  for (int e = 0; e < 2; ++e) {
    const QImage image = icon->OfferedImage(e);
    EXPECT_EQ(qAlpha(image.pixel(1, 1)), 0) << e;
    EXPECT_EQ(qAlpha(image.pixel(0, 1)), 255) << e;
    EXPECT_EQ(qAlpha(image.pixel(1, 0)), 255) << e;
  }
  // Pixel (2, 1) is file row 0: blue 10 * 2 = 20, green 20 + 0 = 20 and red 200, which gives
  // 0xC81414.
  EXPECT_EQ(icon->OfferedImage(0).pixel(2, 1) & 0xFFFFFFu, 0xC81414u);
}

TEST(IconFileReader, BrokenEntriesAreSkippedNotFatal) {
  const QImage image = RandomImage(4, 4, 6);
  const QByteArray good = BottomUpRows(image);
  struct Row {
    const char* name;
    QByteArray file;
    std::vector<int> offered = {1};
  };
  IconBuilder twoEntries;
  twoEntries.Bitmap(4, 8, 32, good).Bitmap(4, 8, 32, good);
  // An override changes only the first entry's offset. Near 4 GiB, that offset plus the entry's
  // 104 bytes passes 32 bits.
  std::vector<Row> rows = {
      {"offset past the end", twoEntries.Build({100000})},
      {"offset into the directory", twoEntries.Build({6})},
      {"offset at the header", twoEntries.Build({0})},
      {"offset near 4 GiB", twoEntries.Build({0xFFFFFFF0ll})},
      {"width far too large", IconBuilder().Bitmap(0x7FFFFFFF, 8, 32, good).Bitmap(4, 8, 32, good).Build()},
      {"negative height", IconBuilder().Bitmap(4, -8, 32, good).Bitmap(4, 8, 32, good).Build()},
      {"INT32_MIN height", IconBuilder().Bitmap(4, INT32_MIN, 32, good).Bitmap(4, 8, 32, good).Build()},
      {"png cut short", IconBuilder().Blob(EncodePng(image).left(40)).Bitmap(4, 8, 32, good).Build()},
  };
  // Two hundred entries pointing at one small PNG of a large image: only as many are decoded as
  // the file's size justifies, and the last entry, small enough, still is.
  {
    QImage big(1024, 1024, QImage::Format_ARGB32);
    big.fill(0xFF336699u);
    IconBuilder shared;
    shared.Blob(EncodePng(big));
    // Entries 0 to 199 all point at the PNG: entry 0 with its true size and the rest with a size
    // of zero. Entry k is the 4 by 4 bitmap.
    const int k = 200;
    for (int i = 1; i < k; ++i) shared.Blob(QByteArray());
    shared.Bitmap(4, 8, 32, good);
    // 6 + 16 * (k + 1) is where data starts after the 201-entry directory, which is where the PNG
    // lies.
    std::vector<int64_t> offsets(k, 6 + 16 * (k + 1));
    const QByteArray file = shared.Build(offsets);
    // Each decode of the 1024-square picture costs 4 bytes per pixel, or 4 MiB, so this is how
    // many decodes the budget for this file size allows. The assertion makes sure the budget, not
    // the entry count, is what limits them.
    const qint64 affordable = IconDecodeBudget(file.size()) / (1024 * 1024 * 4);
    ASSERT_LT(affordable, 10);
    std::vector<int> offered;
    for (int i = 0; i < affordable; ++i) offered.push_back(i);
    offered.push_back(k);
    rows.push_back({"many entries sharing one large picture", file, offered});
  }
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const auto icon = ReadIconFile(row.file);
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->Offered, row.offered);
    // In every row the last offered entry is the intact 4 by 4 bitmap.
    EXPECT_EQ(icon->OfferedImage(int(row.offered.size()) - 1), image);
  }
  // Pixels that run past the end of the file: only the complete first entry is offered.
  const auto cut = ReadIconFile(IconBuilder().Bitmap(4, 8, 32, good).Bitmap(4, 8, 32, good.left(20)).Build());
  ASSERT_TRUE(cut);
  EXPECT_EQ(cut->Offered, std::vector<int>{0});
}

TEST(IconFileReader, PrefixesAndFlippedBytesNeverCrash) {
  const QImage image = RandomImage(8, 8, 7);
  const QByteArray file =
      IconBuilder().Blob(EncodePng(image)).Bitmap(8, 16, 32, BottomUpRows(image)).Build();
  for (qsizetype n = 0; n < file.size(); ++n) {
    const auto icon = ReadIconFile(file.left(n));
    // Below 38 bytes the header and both directory entries are not complete, and the file is
    // refused. From 38 bytes on it is read even when neither entry is whole.
    if (n < 6 + 32) {
      EXPECT_FALSE(icon) << n;
    } else {
      ASSERT_TRUE(icon) << n;
      // The complete bitmap entry is the last thing in the file.
      EXPECT_LE(icon->Offered.size(), 1u) << n;
    }
  }
  // Flips each byte of the header, the directory and the first 40 bytes of the PNG in turn. The
  // file may be refused, but any entry that is offered must have an image.
  for (int i = 0; i < 6 + 32 + 40; ++i) {
    QByteArray flipped = file;
    flipped[i] = char(flipped[i] ^ 0xFF);
    const auto icon = ReadIconFile(flipped);
    if (icon) {
      for (int k : icon->Offered) EXPECT_FALSE(icon->Records[k].Image.isNull());
    }
  }
}

TEST(IconFileReader, ReadsIconsWrittenByImageMagick) {
  QTemporaryDir dir;
  const QString png = dir.filePath("in.png");
  const QString ico = dir.filePath("out.ico");
  ASSERT_TRUE(HalfRed(256).save(png));
  // auto-resize writes one entry per listed size. Their order is not asserted, so the sides are
  // sorted before they are compared.
  if (!RunTool("convert", {png, "-define", "icon:auto-resize=256,48,16", ico})) {
    GTEST_SKIP() << "ImageMagick convert not available";
  }
  const auto icon = LoadImageFromFile(ico);
  ASSERT_TRUE(icon);
  ASSERT_EQ(icon->Offered.size(), 3u);
  std::vector<int> sides;
  for (int k : icon->Offered) {
    sides.push_back(icon->Records[k].Width);
    EXPECT_EQ(icon->Records[k].Width, icon->Records[k].Height);
    ExpectHalfRed(icon->Records[k].Image);
  }
  std::sort(sides.begin(), sides.end());
  EXPECT_EQ(sides, (std::vector<int>{16, 48, 256}));
}

TEST(IconFileReader, ReadsIconsWrittenByIcotool) {
  QTemporaryDir dir;
  const QString p16 = dir.filePath("a16.png"), p32 = dir.filePath("a32.png");
  const QString p256 = dir.filePath("a256.png");
  ASSERT_TRUE(HalfRed(16).save(p16) && HalfRed(32).save(p32) && HalfRed(256).save(p256));
  const QString plain = dir.filePath("plain.ico"), raw = dir.filePath("raw.ico");
  const QString deep24 = dir.filePath("deep24.ico");
  // -b sets the bit depth and -r stores the next image as raw PNG, so the second entry of raw.ico
  // is a PNG. deep24 has no alpha channel and takes alpha from its mask.
  if (!RunTool("icotool", {"-c", "-b", "32", "-o", plain, p16, p32}) ||
      !RunTool("icotool", {"-c", "-b", "32", "-o", raw, p16, "-r", p256}) ||
      !RunTool("icotool", {"-c", "-b", "24", "-o", deep24, p32})) {
    GTEST_SKIP() << "icotool not available";
  }
  const auto a = LoadImageFromFile(plain);
  ASSERT_TRUE(a);
  ASSERT_EQ(a->Offered.size(), 2u);
  EXPECT_EQ(a->Records[a->Offered[0]].Width, 16);
  EXPECT_EQ(a->Records[a->Offered[1]].Height, 32);
  for (int k : a->Offered) ExpectHalfRed(a->Records[k].Image);
  const auto b = LoadImageFromFile(raw);
  ASSERT_TRUE(b);
  ASSERT_EQ(b->Offered.size(), 2u);
  for (int k : b->Offered) ExpectHalfRed(b->Records[k].Image);
  EXPECT_TRUE(b->Records[b->Offered[1]].IsPng);
  const auto c = LoadImageFromFile(deep24);  // alpha from the AND mask
  ASSERT_TRUE(c);
  ASSERT_EQ(c->Offered.size(), 1u);
  EXPECT_EQ(c->Records[0].BitCount, 24);
  ExpectHalfRed(c->Records[0].Image);
}

TEST(IconFileReader, BestFitShrinksKeepsProportionsAndCentres) {
  struct Row {
    float sw, sh, bw, bh, x, y, w, h;
  };
  // 256 square in 100 by 56 scales to 56 square at x = (100 - 56) / 2 = 22. 48 square is not
  // enlarged and sits at 26, 4. 200 by 50 halves to 100 by 25, and y = (56 - 25) / 2 = 15.5 comes
  // out as 15.
  for (const Row& r : std::vector<Row>{{256, 256, 100, 56, 22, 0, 56, 56},
                                       {48, 48, 100, 56, 26, 4, 48, 48},
                                       {200, 50, 100, 56, 0, 15, 100, 25}}) {
    float x, y, w, h;
    GetBestFitInfo(r.sw, r.sh, r.bw, r.bh, x, y, w, h);
    EXPECT_EQ(x, r.x);
    EXPECT_EQ(y, r.y);
    EXPECT_EQ(w, r.w);
    EXPECT_EQ(h, r.h);
  }
}

TEST(IconFileReader, KeepsEachEntryAsWrittenWithinTheFilesOwnSize) {
  // Six entries over one run of 1000 bytes: the same range is kept once and shared, other ranges
  // are copied only while the copies stay within the file's size, and a byte count past the end
  // stops at the end.
  const uint32_t lengths[] = {1000, 999, 998, 997, 1000, 5000};
  Bytes b;
  b.U16(0).U16(1).U16(6);
  // Every entry points at offset 102, right after the six-entry directory, and the file ends 1000
  // bytes later, at 1102.
  const uint32_t at = 6 + 16 * 6;
  for (int i = 0; i < 6; ++i) {
    // Directory bytes: width 16 + i, height 0, colour count i, reserved 7, then planes i + 1 and
    // depth 4 * i; each must come back as written.
    b.U8(uint8_t(16 + i)).U8(0).U8(uint8_t(i)).U8(7).U16(uint16_t(i + 1)).U16(uint16_t(4 * i));
    b.U32(lengths[i]).U32(at);
  }
  for (int i = 0; i < 1000; ++i) b.U8(uint8_t(i * 7));
  const QByteArray file = b.data;
  const auto icon = ReadIconFile(file);
  ASSERT_TRUE(icon);
  ASSERT_EQ(icon->Records.size(), 6u);
  // Entry 0 copies its 1000 bytes. Adding 999 more would take the copies past the file's 1102
  // bytes, so entries 1 to 3 keep nothing. Entry 4 has entry 0's range and shares it. Entry 5's
  // 5000 stops at the file's end, which gives that same range.
  const qsizetype kept[] = {1000, 0, 0, 0, 1000, 1000};
  for (int i = 0; i < 6; ++i) {
    const OriginalIconEntry& o = icon->Records[i].Original;
    EXPECT_EQ(o.Data.size(), kept[i]) << i;
    if (kept[i] != 0) {
      EXPECT_EQ(o.Data, file.mid(at, 1000)) << i;
    }
    EXPECT_EQ(o.Width, 16 + i);
    EXPECT_EQ(o.Height, 0);
    EXPECT_EQ(o.ColorCount, i);
    EXPECT_EQ(o.Reserved, 7);
    EXPECT_EQ(o.Planes, i + 1);
    EXPECT_EQ(o.BitCount, 4 * i);
  }
}
