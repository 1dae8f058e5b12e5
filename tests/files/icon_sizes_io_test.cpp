// Icon files opened with every size, and the exports that take the document's sizes.
#include "files/icon_sizes_io.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>

#include "files/icns_writer.h"
#include "files/icon_file_reader.h"
#include "files/icon_set_export.h"
#include "files/picture_export.h"
#include "files/png_codec.h"
#include "icns_test_reader.h"
#include "test_support.h"

using namespace testing_files;

namespace {

// One entry of a test icon file: its side and its form (1, 4, 8, 24 or 32 bits a pixel, or 0
// for a PNG), with the pixels a reader must give back for it.
struct EntrySpec {
  // Side in pixels. Build stores 256 as 0, because the directory field is one byte.
  int side;
  // 0 selects a PNG entry. 1, 4 and 8 write a palette bitmap; 24 and 32 write direct colour.
  int bits;
};

// Writes icon files entry by entry in any of the depths a reader meets, and knows the image each
// entry stands for.
class DepthIconBuilder {
 public:
  // Each call appends one entry together with the image a reader must return for it. The seed
  // makes the bytes repeatable, so different seeds give entries with different content.
  DepthIconBuilder& Add(EntrySpec spec, uint32_t seed) {
    std::mt19937 rng(seed);
    const int n = spec.side;
    QImage expected(n, n, QImage::Format_ARGB32);
    QByteArray blob;
    if (spec.bits == 0) {
      expected = RandomImage(n, n, seed);
      blob = EncodePng(expected);
    } else {
      const bool palette = spec.bits <= 8;
      // The palette holds 2 to the power of the depth colours, for example 16 at 4 bits. Each
      // table entry leaves its high byte zero.
      const int colours = palette ? 1 << spec.bits : 0;
      std::vector<uint32_t> table(colours);
      for (uint32_t& c : table) c = rng() & 0x00FFFFFFu;
      // Bitmap rows are padded to 4 bytes. A 20-pixel row at 24 bits needs 60 bytes, already a
      // multiple of 4, while at 4 bits it needs 10 bytes, rounded up to 12.
      const int stride = (n * spec.bits + 31) / 32 * 4;
      // The AND mask uses 1 bit per pixel and is padded the same way: a 16-pixel row needs 2
      // bytes, rounded up to 4.
      const int maskStride = (n + 31) / 32 * 4;
      QByteArray rows(stride * n, '\0');
      QByteArray mask(maskStride * n, '\0');
      for (int row = 0; row < n; ++row) {  // bottom row first
        // Rows are stored bottom first, so file row 0 holds image row n-1.
        const int y = n - 1 - row;
        auto* out = reinterpret_cast<uchar*>(rows.data()) + stride * row;
        for (int x = 0; x < n; ++x) {
          // Every depth but 32 takes its alpha from the mask; 32-bit entries carry their own.
          const bool transparent = spec.bits != 32 && (rng() % 5 == 0);
          if (transparent) {
            // Mask bits start at the high bit: pixel 0 is 0x80 of the first byte, and pixel 9 is
            // 0x40 of the second.
            char& bits = mask[maskStride * row + x / 8];
            bits = char(bits | (0x80 >> (x % 8)));
          }
          uint32_t colour = 0;
          if (palette) {
            const uint32_t index = rng() % colours;
            // Indices are packed from the high bits as well. At 4 bits, x=0 shifts by 4 and x=1 by
            // 0; at 1 bit, x=3 shifts by 4. The byte is x*bits/8.
            const int shift = 8 - spec.bits * (x % (8 / spec.bits) + 1);
            out[x * spec.bits / 8] = uchar(out[x * spec.bits / 8] | (index << shift));
            colour = table[index];
          } else if (spec.bits == 24) {
            colour = rng() & 0x00FFFFFFu;
            // A 24-bit pixel is stored blue, green, red, lowest byte first.
            for (int k = 0; k < 3; ++k) out[3 * x + k] = uchar(colour >> (8 * k));
          } else {
            colour = rng();
            // Alpha is kept at 1 or more, so no 32-bit pixel is fully transparent and its colour
            // bits stay part of the expected image.
            if ((colour >> 24) == 0) colour |= 0x01000000u;
            qToLittleEndian<uint32_t>(colour, out + 4 * x);
          }
          // A 32-bit entry keeps its own alpha. Every other depth gets 0 where the mask bit was
          // set and 255 elsewhere.
          const uint32_t alpha = spec.bits == 32 ? (colour >> 24) : (transparent ? 0u : 255u);
          expected.setPixel(x, y, (colour & 0x00FFFFFFu) | (alpha << 24));
        }
      }
      Bytes b;
      // A 40-byte bitmap header. The height is doubled because an icon bitmap holds the colour
      // rows and the mask rows together. Planes is 1, compression is 0, and the size field counts
      // both row blocks.
      b.U32(40).I32(n).I32(2 * n).U16(1).U16(uint16_t(spec.bits)).U32(0);
      b.U32(uint32_t(rows.size() + mask.size())).I32(0).I32(0).U32(0).U32(0);
      // The colour table follows the header, with one 32-bit entry per palette colour; it is empty
      // at 24 and 32 bits.
      for (uint32_t c : table) b.U32(c);
      b.Raw(rows).Raw(mask);
      blob = b.data;
    }
    entries_.push_back({spec, blob});
    images_.push_back(expected);
    return *this;
  }

  QByteArray Build() const {
    Bytes b;
    // ICO header: reserved 0, type 1, then the entry count. The first image starts after the
    // 6-byte header and one 16-byte directory entry per image, for example at 54 for three
    // entries.
    b.U16(0).U16(1).U16(uint16_t(entries_.size()));
    uint32_t offset = 6 + 16 * uint32_t(entries_.size());
    for (const auto& [spec, blob] : entries_) {
      const uint8_t side = uint8_t(spec.side == 256 ? 0 : spec.side);
      // The colour count is written only for 1- and 4-bit palettes (2 and 16). An 8-bit palette's
      // 256 does not fit the byte, so it is written as 0.
      const uint8_t colours = spec.bits >= 1 && spec.bits <= 4 ? uint8_t(1 << spec.bits) : 0;
      // A PNG entry is listed in the directory as 32 bits.
      b.U8(side).U8(side).U8(colours).U8(0).U16(1).U16(uint16_t(spec.bits == 0 ? 32 : spec.bits));
      b.U32(uint32_t(blob.size())).U32(offset);
      offset += uint32_t(blob.size());
    }
    // Image data follows the directory in the same order, matching the offsets summed above.
    for (const auto& [spec, blob] : entries_) b.Raw(blob);
    return b.data;
  }
  const std::vector<QImage>& Images() const { return images_; }

 private:
  std::vector<std::pair<EntrySpec, QByteArray>> entries_;
  std::vector<QImage> images_;
};

QImage Solid(int side, QRgb argb) {
  QImage image(side, side, QImage::Format_ARGB32);
  image.fill(argb);
  return image;
}

// The open is checked with a non-fatal expectation, so a failed write is reported while the path
// is still returned. Reusing a name overwrites the earlier file.
QString WriteFile(const QTemporaryDir& dir, const char* name, const QByteArray& bytes) {
  const QString path = dir.filePath(QString::fromLatin1(name));
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
  return path;
}

// Checks that `back` (an export of `read` opened whole) holds every entry of `read` with its
// directory fields, bytes and pixels, except those at `editedSide`; every other entry of `back`
// must be at a side the file did not hold (a size the list added, made by the downscale).
void ExpectEveryEntryKept(const IconFileContents& back, const IconFileContents& read,
                          int editedSide = 0) {
  std::set<int> fileSides;
  for (const IconImageRecord& r : read.Records) fileSides.insert(r.Width);
  // Marks export entries already matched, so two identical entries in the file need two entries in
  // the export.
  std::vector<bool> used(back.Records.size(), false);
  for (const IconImageRecord& r : read.Records) {
    if (r.Width == editedSide) continue;
    bool found = false;
    for (size_t k = 0; k < back.Records.size() && !found; ++k) {
      found =
          !used[k] && back.Records[k].Original == r.Original && back.Records[k].Image == r.Image;
      if (found) used[k] = true;
    }
    EXPECT_TRUE(found) << r.Width << " at " << r.BitCount << " bits";
  }
  for (size_t k = 0; k < back.Records.size(); ++k) {
    const int side = back.Records[k].Width;
    if (!used[k] && side != editedSide) {
      // An export entry that matched nothing is allowed only at a side the file did not hold.
      EXPECT_EQ(fileSides.count(side), 0u) << side;
    }
  }
}

// An icon file opened whole, then exported to ICO and read back.
IconFileContents RoundTrip(IconDocument& doc) {
  // Captures the document's sizes and encodes them as an ICO, the same path File > Export takes. A
  // failure gives an empty array, which then fails the read expectation as well.
  const FileResultOr<QByteArray> written = EncodeIco(CaptureIconSizes(doc));
  EXPECT_TRUE(written) << (written ? QString() : written.Message()).toStdString();
  const FileResultOr<IconFileContents> back = ReadIconFile(written.value_or(QByteArray()));
  EXPECT_TRUE(back);
  return back.value_or(IconFileContents());
}

struct WholeFileCase {
  const char* name;
  std::vector<EntrySpec> entries;
  // Expected width of the main page after opening the file whole.
  int mainSide;
  // Sides the model lists as drawn, in the order it lists them; the main page's side is not among
  // them.
  std::vector<int> drawn;
};

// In each case the largest side becomes the main page and every smaller side present becomes a
// drawn size. For example, the 256 case lists 16, 20 and 48, and the 40 case lists only 16.
const WholeFileCase kWholeFiles[] = {
    {"one 32-bit image", {{48, 32}}, 48, {}},
    {"every depth at one size", {{32, 1}, {32, 4}, {32, 8}, {32, 24}, {32, 32}, {32, 0}}, 32, {}},
    {"palettes at several sizes", {{16, 1}, {24, 4}, {32, 8}, {16, 8}}, 32, {16, 24}},
    {"PNG 256 and bitmaps, sizes off the list",
     {{256, 0}, {48, 32}, {48, 8}, {20, 24}, {16, 4}, {16, 32}},
     256,
     {16, 20, 48}},
    {"largest not on the list", {{40, 24}, {40, 4}, {16, 1}}, 40, {16}},
};

}  // namespace

TEST(IconSizesIo, OpenedWholeAndExportedGivesBackEveryEntryUnchanged) {
  QTemporaryDir dir;
  // Seeds run on across all cases, so no two entries anywhere share a seed.
  uint32_t seed = 1;
  for (const WholeFileCase& c : kWholeFiles) {
    SCOPED_TRACE(c.name);
    DepthIconBuilder builder;
    for (const EntrySpec& e : c.entries) builder.Add(e, seed++);
    const QString path = WriteFile(dir, "whole.ico", builder.Build());
    const FileResultOr<IconFileContents> read = LoadImageFromFile(path);
    ASSERT_TRUE(read);
    // The test's own decoding of every entry agrees with the reader's.
    ASSERT_EQ(read->Records.size(), c.entries.size());
    for (size_t i = 0; i < c.entries.size(); ++i) {
      // Confirms the builder and the reader agree on every entry before the round trip is trusted.
      ASSERT_EQ(read->Records[i].Image, builder.Images()[i]) << i;
    }

    IconDocument doc;
    ASSERT_TRUE(OpenIconFileWhole(doc, path));
    EXPECT_EQ(doc.Model.MainPage().Width, c.mainSide);
    std::vector<int> drawn;
    for (const auto& [side, size] : doc.Model.Drawn()) drawn.push_back(side);
    EXPECT_EQ(drawn, c.drawn);
    // Opening whole is not an edit: the document is not marked modified and has no undo step.
    EXPECT_FALSE(doc.Modified);
    EXPECT_FALSE(doc.CanUndo());

    ExpectEveryEntryKept(RoundTrip(doc), *read);
  }
}

TEST(IconSizesIo, TheMainPageIsTheDeepestOfTheLargestAndEachSizeItsDeepestImage) {
  QTemporaryDir dir;
  DepthIconBuilder builder;
  // Entries are 16 at 32 bits, 32 at 4 bits, 32 as PNG, 32 at 32 bits and 16 at 8 bits. The main
  // page is side 32, and its deepest entries are the PNG and the later 32-bit bitmap.
  builder.Add({16, 32}, 1).Add({32, 4}, 2).Add({32, 0}, 3).Add({32, 32}, 4).Add({16, 8}, 5);
  const QString path = WriteFile(dir, "deep.ico", builder.Build());
  IconDocument doc;
  ASSERT_TRUE(OpenIconFileWhole(doc, path));
  // Equal depth: the PNG (entry 2) stands for 32 before the bitmap after it.
  EXPECT_EQ(doc.Model.MainPage().Layers.at(0).Image, builder.Images()[2]);
  EXPECT_EQ(doc.Model.DrawnAt(16)->Page.Layers.at(0).Image, builder.Images()[0]);
  // All three 32-pixel entries are kept as originals of the main page, and both 16-pixel entries
  // as originals of the 16 size.
  EXPECT_EQ(doc.Model.MainPage().Originals.size(), 3u);
  EXPECT_EQ(doc.Model.DrawnAt(16)->Page.Originals.size(), 2u);
  EXPECT_FALSE(doc.Model.ChangedSince(16));
  // The 16 size is unchanged since opening, yet it still counts as having its own work.
  EXPECT_TRUE(doc.Model.DrawnAt(16)->HasOwnWork());
}

TEST(IconSizesIo, ACursorOpensWholeButIsWrittenFromItsPixels) {
  QTemporaryDir dir;
  DepthIconBuilder builder;
  builder.Add({32, 32}, 11).Add({16, 8}, 12);
  QByteArray cursor = builder.Build();
  // Byte 2 is the type field of the header; 2 marks a cursor.
  cursor[2] = 2;
  IconDocument doc;
  ASSERT_TRUE(OpenIconFileWhole(doc, WriteFile(dir, "c.cur", cursor)));
  // A cursor keeps no originals, so every entry of the export is rewritten at 1 plane and 32 bits.
  EXPECT_TRUE(doc.Model.MainPage().Originals.empty());
  ASSERT_NE(doc.Model.DrawnAt(16), nullptr);
  EXPECT_TRUE(doc.Model.DrawnAt(16)->Page.Originals.empty());
  const IconFileContents back = RoundTrip(doc);
  for (const IconImageRecord& r : back.Records) {
    EXPECT_EQ(r.Original.Planes, 1);
    EXPECT_EQ(r.Original.BitCount, 32);
  }
}

TEST(IconSizesIo, AnEditedSizeAloneIsWrittenFromItsPixelsUntilUndone) {
  QTemporaryDir dir;
  DepthIconBuilder builder;
  builder.Add({48, 32}, 7).Add({32, 8}, 8).Add({32, 24}, 9).Add({16, 4}, 10);
  const QString path = WriteFile(dir, "edit.ico", builder.Build());
  const FileResultOr<IconFileContents> read = LoadImageFromFile(path);
  ASSERT_TRUE(read);
  IconDocument doc;
  ASSERT_TRUE(OpenIconFileWhole(doc, path));

  // Selects the 32 size. The edit is opened before the layer is replaced, so the undo below can
  // restore it.
  ASSERT_TRUE(doc.EditSize(32));
  doc.BeginEdit();
  doc.Model.Layers()[0].SetImage(Solid(32, 0xFF336699u));
  doc.RebuildComposite(false);
  const IconFileContents edited = RoundTrip(doc);
  // Side 32 is left out of the comparison; every other entry must still come back with its bytes
  // and pixels.
  ExpectEveryEntryKept(edited, *read, 32);
  // The two depths at 32 became one 32-bit entry of the edited pixels.
  const auto at32 = std::count_if(edited.Records.begin(), edited.Records.end(),
                                  [](const IconImageRecord& r) { return r.Width == 32; });
  EXPECT_EQ(at32, 1);
  for (const IconImageRecord& r : edited.Records) {
    if (r.Width != 32) continue;
    EXPECT_EQ(r.Original.BitCount, 32);
    EXPECT_EQ(r.Image, Solid(32, 0xFF336699u));
  }

  // Undone, the size is as it was read: its entries come back unchanged.
  doc.Undo();
  ExpectEveryEntryKept(RoundTrip(doc), *read);
}

TEST(IconSizesIo, RefusalsLeaveTheDocumentAsItWas) {
  QTemporaryDir dir;
  IconDocument doc;
  // A 20x10 document with one layer. Each refused open must leave that width and layer count.
  doc.InitDocument(20, 10, true);
  const QByteArray unreadable = [] {
    Bytes b;
    // The directory claims one 16x16 32-bit entry of 40 bytes at offset 22, right after the 6-byte
    // header and the single 16-byte entry.
    b.U16(0).U16(1).U16(1).U8(16).U8(16).U8(0).U8(0).U16(1).U16(32).U32(40).U32(22);
    b.U32(12345);  // no bitmap header
    return b.data;
  }();
  const struct {
    const char* name;
    QByteArray bytes;
  } cases[] = {{"no image that decodes", unreadable}, {"not an icon file", QByteArray("text")}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(OpenIconFileWhole(doc, WriteFile(dir, "bad.ico", c.bytes)));
    EXPECT_EQ(doc.Model.PageWidth(), 20);
    EXPECT_EQ(doc.LayerCount(), 1);
  }
}

TEST(IconSizesIo, EveryExportTakesTheHandDrawnSizes) {
  IconDocument doc;
  doc.InitDocument(64, 64, false);
  // A picture layer on a 64 page, selected and composited, gives the main page content to
  // downscale.
  doc.Model.Layers().push_back(LayerFromPicture(RandomImage(64, 64, 3), 64, 64));
  doc.Model.Select(0);
  doc.RebuildComposite(false);
  // Detaching 16 and 32 and painting other random content into each makes those two sizes
  // hand-drawn.
  for (int side : {16, 32}) {
    ASSERT_TRUE(doc.DetachSize(side));
    doc.BeginEdit();
    doc.Model.Layers()[0].SetImage(RandomImage(side, side, uint32_t(side)));
  }
  // Returns to the main page before the composite is read and the sizes are captured.
  ASSERT_TRUE(doc.EditSize(0));
  const IconDownscaler derived(doc.MainComposite());
  // The hand-drawn images are expected at 16 and 32, and the downscale of the main composite at 48
  // and 64.
  const std::map<int, QImage> want = {{16, doc.SizeImage(16)},
                                      {32, doc.SizeImage(32)},
                                      {48, derived.RenderIcon(48)},
                                      {64, derived.RenderIcon(64)}};
  // Guards against a pass by coincidence: the hand-drawn sizes must differ from what the downscale
  // would give.
  ASSERT_NE(want.at(16), derived.RenderIcon(16));
  ASSERT_NE(want.at(32), derived.RenderIcon(32));

  const IconSizeSource source = CaptureIconSizes(doc);
  const FileResultOr<std::vector<IconSetFile>> set = BuildIconSet(source, 0, "x");
  ASSERT_TRUE(set);
  std::map<QString, QByteArray> files;
  for (const IconSetFile& f : *set) files[f.Path] = f.Bytes;
  for (const auto& [side, image] : want) {
    SCOPED_TRACE(side);
    EXPECT_EQ(DecodePng(files[QStringLiteral("hicolor/%1x%1/apps/x.png").arg(side)]), image);
  }
  // The Windows icons of the set and of File > Export.
  for (const QByteArray& ico :
       {files["x.ico"], files["favicon/favicon.ico"], EncodeIco(source).value_or(QByteArray())}) {
    const FileResultOr<IconFileContents> icon = ReadIconFile(ico);
    ASSERT_TRUE(icon);
    int checked = 0;
    for (const IconImageRecord& r : icon->Records) {
      if (want.count(r.Width)) {
        EXPECT_EQ(r.Image, want.at(r.Width)) << r.Width;
        ++checked;
      }
    }
    // Each ICO must contain at least two of the wanted sides, each matching the expected image.
    EXPECT_GE(checked, 2);
  }
  // The macOS icon, 1x and 2x element types alike (ic11 holds 32 pixels, ic12 64).
  for (const QByteArray& icns : {files["x.icns"], EncodeIcns(source).value_or(QByteArray())}) {
    const auto elements = ReadIcns(icns);
    ASSERT_TRUE(elements);
    std::map<QByteArray, int> pixels = {
        {"icp4", 16}, {"icp5", 32}, {"ic11", 32}, {"ic12", 64}, {"icp6", 64}};
    int checked = 0;
    for (const IcnsElement& e : *elements) {
      if (!pixels.count(e.Code)) continue;
      EXPECT_EQ(DecodePng(e.Data), want.at(pixels.at(e.Code))) << e.Code.constData();
      ++checked;
    }
    // All five listed element codes must be present, each matching its wanted size.
    EXPECT_EQ(checked, 5);
  }
}

// Icon files installed on this machine (below /usr/share and /usr/lib, or the folders listed in
// GLYPH_ICO_ROOTS separated by ':'): each with more than one image is opened whole and exported;
// every entry must come back unchanged.
TEST(IconSizesIo, InstalledIconFilesComeBackEntryForEntry) {
  int checked = 0;
  std::map<int, int> depths;
  const QString roots =
      qEnvironmentVariable("GLYPH_ICO_ROOTS", QStringLiteral("/usr/share:/usr/lib"));
  for (const QString& root : roots.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
    QDirIterator it(root, {QStringLiteral("*.ico"), QStringLiteral("*.ICO")}, QDir::Files,
                    QDirIterator::Subdirectories);
    // Stops after 500 files, so large trees keep the test bounded.
    while (it.hasNext() && checked < 500) {
      const QString path = it.next();
      const FileResultOr<IconFileContents> read = LoadImageFromFile(path);
      // Skips files that do not read, that read as a plain picture, or that hold fewer than two
      // images.
      if (!read || read->IsPicture || read->Records.size() < 2) continue;
      IconDocument doc;
      ASSERT_TRUE(OpenIconFileWhole(doc, path)) << path.toStdString();
      SCOPED_TRACE(path.toStdString());
      const IconFileContents back = RoundTrip(doc);
      // Every decoded image of the file is in the export with its bytes and its pixels.
      for (const IconImageRecord& r : read->Records) {
        // Undecoded and non-square records are not compared.
        if (r.Image.isNull() || r.Width != r.Height) continue;
        const auto same =
            std::find_if(back.Records.begin(), back.Records.end(), [&](const IconImageRecord& o) {
              return o.Original == r.Original && o.Image == r.Image;
            });
        EXPECT_NE(same, back.Records.end()) << r.Width << "x" << r.Height << " " << r.BitCount;
        // Tallies compared entries by bit count, with 0 for PNG, for the printed summary.
        ++depths[r.IsPng ? 0 : r.BitCount];
      }
      ++checked;
    }
  }
  // Skips rather than passes when no suitable file was found, so an empty run is not reported as
  // coverage.
  if (checked == 0) GTEST_SKIP() << "no icon file with several images is installed";
  std::string seen;
  for (const auto& [bits, count] : depths)
    seen += " " + std::to_string(bits) + ":" + std::to_string(count);
  std::printf("installed icon files checked: %d; entries by bit count (0 = PNG):%s\n", checked,
              seen.c_str());
}
