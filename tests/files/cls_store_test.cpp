/*
 * Tests the layered document format that ClsStore reads and writes: a 34-byte header, one block
 * per layer holding fields and a PNG, then an optional sizes section. Helpers in the anonymous
 * namespaces build files byte by byte (Header, Block, Section) so a test can place a single fault,
 * while SampleLayers and SizedDocument give realistic documents to round-trip. Reading tests check
 * what is refused outright, what loads with a transparent or empty layer, and what loads with the
 * sizes section dropped and reported. Saving tests use rlimit, fork and symlinks to check that
 * failed or killed saves leave the old file and that temporary files are cleaned up.
 */
#include "files/cls_store.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include "file_result_support.h"
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <limits>

#include "core/document_limits.h"
#include "files/document_files.h"
#include "files/png_codec.h"
#include "files/safe_write.h"
#include "imaging/shape_builders.h"
#include "test_support.h"

using namespace testing_files;

namespace {

// Reads a little-endian int32 at byte offset at; the caller keeps at + 4 within b, since no bounds
// are checked here.
int32_t I32At(const QByteArray& b, qint64 at) {
  return qFromLittleEndian<int32_t>(b.constData() + at);
}

// One layer block, field by field, for hand-made files.
struct BlockSpec {
  // Defaults match the values a loaded layer's adjustments are reset to (0, 50, 50, 40), so a
  // block built with them reads back unchanged.
  int32_t hue = 0, contrast = 50, brightness = 50, saturation = 40;
  // 2 x 2 agrees with SmallPng's default size, so the default PNG decodes to exactly the declared
  // image.
  int32_t imageWidth = 2, imageHeight = 2;
  float opacity = 1.0f;
  // Written twice by Block, once for each of the two bounds groups in a layer block.
  LayerBounds bounds{0, 0, 2, 2};
  int32_t scaleOffset = 0;
  // Flags are stored as int16 with -1 for a set flag, as the writer stores clip-above; visible
  // defaults to shown.
  int16_t visible = -1, clipAbove = 0;
  QByteArray png{};
  std::optional<int32_t> declaredSize{};  // the count field, when it should lie
  // When false the block lacks its closing zero byte, which the reader refuses.
  bool trailingZero = true;
};

// Writes the 34-byte header: 5-byte magic, int16 version, 11-byte product name, then page width,
// height, background color and layer count as 32-bit values (5 + 2 + 11 + 4 * 4 = 34). The magic
// and product pointers must each have at least 5 and 11 readable bytes.
QByteArray Header(int32_t w, int32_t h, uint32_t bg, int32_t count, const char* magic = "lumx ",
                  int16_t version = 7, const char* product = "Glyphsmithy") {
  Bytes b;
  b.Raw(magic, 5).I16(version).Raw(product, 11).I32(w).I32(h).U32(bg).I32(count);
  return b.data;
}

// Lays out one layer block in the reader's field order: four adjustments, image height, opacity,
// one bounds group, image width, the second bounds group, scale offset, the two int16 flags, a
// zero int32, the PNG length and bytes, and a trailing zero. The fixed part is 76 bytes before the
// PNG plus 1 after, so a 1000-byte PNG gives a 1077-byte block.
QByteArray Block(const BlockSpec& s) {
  Bytes b;
  b.I32(s.hue).I32(s.contrast).I32(s.brightness).I32(s.saturation).I32(s.imageHeight);
  b.F32(s.opacity);
  b.F32(s.bounds.X).F32(s.bounds.Y).F32(s.bounds.Width).F32(s.bounds.Height);
  b.I32(s.imageWidth);
  b.F32(s.bounds.X).F32(s.bounds.Y).F32(s.bounds.Width).F32(s.bounds.Height);
  b.I32(s.scaleOffset).I16(s.visible).I16(s.clipAbove).I32(0);
  // The length field tells the truth unless declaredSize makes it negative or reach past the end.
  b.I32(s.declaredSize.value_or(int32_t(s.png.size())));
  b.Raw(s.png);
  if (s.trailingZero) b.U8(0);
  return b.data;
}

// Defaults to 2 x 2 so it agrees with BlockSpec's declared image size.
QByteArray SmallPng(int w = 2, int h = 2, uint32_t seed = 1) {
  return EncodePng(RandomImage(w, h, seed));
}

// One hand-drawn size of a sizes section, field by field.
struct SizeSpec {
  // Side 16 with one layer is a minimal size the reader accepts, as the "a valid sizes section"
  // row shows.
  int32_t side = 16;
  uint32_t flags = 0;
  // Index 0 picks the single default layer; the table shows 1 and -2 are refused for a one-layer
  // stack.
  int32_t selected = 0;
  int32_t layers = 1;
  std::optional<QByteArray> blocks{};  // one valid 2 x 2 block when not given
  // An int32 count of zero: no originals, which matches flags 0.
  QByteArray originals = Bytes().I32(0).data;
};

struct SectionSpec {
  // One default size, so Section({}) already gives a valid section.
  std::vector<SizeSpec> sizes{SizeSpec{}};
  // Changing the tag to "SIZZ" or the version to 2 makes the section damaged, per the table.
  const char* tag = "SIZE";
  int16_t version = 1;
  uint32_t mainFlags = 0;
  QByteArray mainOriginals = Bytes().I32(0).data;
  std::optional<int32_t> count{};  // the number of sizes, when it should lie
};

// Builds a sizes section: tag, version, main-page flags and originals, the number of sizes, then
// for each size its side, flags, selected index, layer count, layer blocks and originals. png
// fills the default block of any size that gives no blocks of its own.
QByteArray Section(const SectionSpec& s, const QByteArray& png) {
  Bytes b;
  b.Raw(s.tag, 4).I16(s.version).U32(s.mainFlags).Raw(s.mainOriginals);
  b.I32(s.count.value_or(int32_t(s.sizes.size())));
  for (const SizeSpec& size : s.sizes) {
    b.I32(size.side).U32(size.flags).I32(size.selected).I32(size.layers);
    b.Raw(size.blocks.value_or(Block({.png = png}))).Raw(size.originals);
  }
  return b.data;
}

// Encodes an originals list of one entry: count 1, a 16 x 16 entry with one plane and 32 bits,
// then a length and dataBytes filler bytes. A length unequal to dataBytes makes the entry claim
// more or fewer bytes than follow.
QByteArray OneOriginal(int32_t length, int dataBytes) {
  return Bytes().I32(1).U8(16).U8(16).U8(0).U8(0).U16(1).U16(32).I32(length)
      .Raw(QByteArray(dataBytes, 'd')).data;
}

// Compares pixel values, not storage: both images are converted to ARGB32 first, so two formats
// holding the same colors match, and rows are compared one by one over width * 4 bytes so no
// padding past a row's pixels is compared. A size difference fails at once, which also covers a
// null image against a non-null one.
bool SamePixels(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return false;
  const QImage x = a.convertToFormat(QImage::Format_ARGB32);
  const QImage y = b.convertToFormat(QImage::Format_ARGB32);
  for (int r = 0; r < x.height(); ++r) {
    if (std::memcmp(x.constScanLine(r), y.constScanLine(r), size_t(x.width()) * 4) != 0) {
      return false;
    }
  }
  return true;
}

// A pixel counts only if all four channels are zero, so a transparent pixel that keeps some color
// fails this.
bool AllTransparent(const QImage& image) {
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixel(x, y) != 0) return false;
    }
  }
  return true;
}

// Three layers that exercise the stored fields: a plain visible layer, a hidden one with
// non-default opacity, base bounds, scale offset and hue, and a 1 x 1 layer with clip-above set.
std::vector<IconLayer> SampleLayers() {
  std::vector<IconLayer> layers;
  layers.push_back(MakeLayer(RandomImage(16, 12, 7), -3, 4));
  IconLayer hidden = MakeLayer(RandomImage(5, 9, 8), 10.5f, -2.25f);
  hidden.Visible = false;
  hidden.Opacity = 0.37f;
  hidden.BaseBounds = {1, 2, 3, 4};
  hidden.ScaleOffset = -7;
  hidden.Hue = 33;
  layers.push_back(hidden);
  IconLayer clip = MakeLayer(RandomImage(1, 1, 9), 0, 0);
  clip.ClipAbove = true;
  layers.push_back(clip);
  return layers;
}

// A three-layer 16 x 16 file with background 0xFF203040 and no sizes section; a failed
// serialization yields an empty array, which each caller's parse assertion then rejects.
QByteArray ValidFile() {
  ClsStore store;
  return store.SerializeDocument(16, 16, 0xFF203040u, SampleLayers()).value_or(QByteArray());
}

}  // namespace

TEST(ClsStoreLayout, EmptyDocumentIsTheHeaderAlone) {
  ClsStore store;
  const QByteArray bytes = store.SerializeDocument(48, 32, 0x80112233u, {}).value_or(QByteArray());
  // No layers means only the header: 5 + 2 + 11 + 4 * 4 = 34 bytes.
  ASSERT_EQ(bytes.size(), 34);
  EXPECT_EQ(bytes.left(5), QByteArray("lumx "));
  EXPECT_EQ(qFromLittleEndian<int16_t>(bytes.constData() + 5), 7);
  EXPECT_EQ(bytes.mid(7, 11), QByteArray("Glyphsmithy"));
  EXPECT_EQ(I32At(bytes, 18), 48);
  EXPECT_EQ(I32At(bytes, 22), 32);
  // Read as int32 and cast back, since the color's top bit is set.
  EXPECT_EQ(uint32_t(I32At(bytes, 26)), 0x80112233u);
  EXPECT_EQ(I32At(bytes, 30), 0);
  const auto doc = store.ParseDocument(bytes);
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->PageWidth, 48);
  EXPECT_EQ(doc->PageHeight, 32);
  EXPECT_EQ(doc->BackgroundColor, 0x80112233u);
  EXPECT_TRUE(doc->Layers.empty());
}

TEST(ClsStoreLayout, LayerBlockFieldOrderAndCount) {
  IconLayer layer = MakeLayer(RandomImage(7, 3, 3), 1.5f, 2.5f);
  layer.BaseBounds = {9, 8, 7, 6};
  layer.Opacity = 0.5f;
  layer.ScaleOffset = 4;
  layer.Visible = false;
  layer.ClipAbove = true;
  layer.Hue = 11;
  layer.Contrast = 12;
  layer.Brightness = 13;
  layer.Saturation = 14;
  ClsStore store;
  const QByteArray b = store.SerializeDocument(8, 8, 0, {layer}).value_or(QByteArray());
  // Layer blocks start right after the 34-byte header.
  const int at = 34;
  EXPECT_EQ(I32At(b, at + 0), 11);
  EXPECT_EQ(I32At(b, at + 4), 12);
  EXPECT_EQ(I32At(b, at + 8), 13);
  EXPECT_EQ(I32At(b, at + 12), 14);
  EXPECT_EQ(I32At(b, at + 16), 3);  // height before width
  EXPECT_EQ(qFromLittleEndian<float>(b.constData() + at + 20), 0.5f);
  // Offset 24 holds the base bounds X (9) of the first bounds group; offset 44 holds the layer's
  // bounds X (1.5) of the second.
  EXPECT_EQ(qFromLittleEndian<float>(b.constData() + at + 24), 9.0f);
  EXPECT_EQ(I32At(b, at + 40), 7);
  EXPECT_EQ(qFromLittleEndian<float>(b.constData() + at + 44), 1.5f);
  EXPECT_EQ(I32At(b, at + 60), 4);
  // Hidden is written as 0 and clip-above true as -1.
  EXPECT_EQ(qFromLittleEndian<int16_t>(b.constData() + at + 64), 0);
  EXPECT_EQ(qFromLittleEndian<int16_t>(b.constData() + at + 66), -1);
  EXPECT_EQ(I32At(b, at + 68), 0);
  const int n = I32At(b, at + 72);
  ASSERT_GT(n, 8);
  // Header, 76 fixed bytes, n PNG bytes and the trailing zero.
  EXPECT_EQ(b.size(), 34 + 77 + n);
  EXPECT_EQ(b.mid(at + 76, 8), QByteArray("\x89PNG\r\n\x1a\n", 8));
  EXPECT_EQ(b.at(b.size() - 1), '\0');
  EXPECT_TRUE(SamePixels(DecodePng(b.mid(at + 76, n)), layer.Image));
}

TEST(ClsStoreLayout, ThousandBytePngMakesA1077ByteBlock) {
  const QImage image = RandomImage(4, 3, 21);
  // PadPng brings the PNG to exactly 1000 bytes; the pixels must still decode unchanged, as the
  // last check shows.
  const QByteArray png = PadPng(EncodePng(image), 1000);
  ASSERT_EQ(png.size(), 1000);
  BlockSpec s;
  s.imageWidth = 4;
  s.imageHeight = 3;
  s.png = png;
  const QByteArray block = Block(s);
  EXPECT_EQ(block.size(), 1077);
  const auto doc = ClsStore().ParseDocument(Header(4, 3, 0, 1) + block);
  ASSERT_TRUE(doc);
  ASSERT_EQ(doc->Layers.size(), 1u);
  EXPECT_TRUE(SamePixels(doc->Layers[0].Image, image));
}

TEST(ClsStoreRead, MagicMustMatchExactly) {
  const QByteArray body = ValidFile().mid(5);
  // Each candidate is read as five bytes, the second with its embedded NUL; case, a missing or
  // extra character and a shift are each refused.
  for (const char* magic : {"LUMX ", "lumx\0", "lumxx", "Lumx ", " lumx"}) {
    SCOPED_TRACE(magic);
    EXPECT_FALSE(ClsStore().ParseDocument(QByteArray(magic, 5) + body));
  }
  // Inputs shorter than the magic are refused rather than read past their end.
  EXPECT_FALSE(ClsStore().ParseDocument(QByteArray("lum")));
  EXPECT_FALSE(ClsStore().ParseDocument(QByteArray()));
  // A file that cannot be read is not called invalid: the system's reason is given.
  const auto missing = ClsStore().LoadDocument("/nonexistent/x.lumx");
  EXPECT_FALSE(missing);
  EXPECT_EQ(missing.Message(), "No such file or directory");
  EXPECT_EQ(missing.File(), "/nonexistent/x.lumx");
}

TEST(ClsStoreRead, VersionAndProductAreIgnored) {
  BlockSpec s;
  s.png = SmallPng();
  const auto reference = ClsStore().ParseDocument(Header(2, 2, 0, 1) + Block(s));
  ASSERT_TRUE(reference);
  for (int16_t version : {1, 99, -5}) {
    const auto doc = ClsStore().ParseDocument(
        Header(2, 2, 0, 1, "lumx ", version, "SomethingEl") + Block(s));
    ASSERT_TRUE(doc) << version;
    EXPECT_TRUE(SamePixels(doc->Layers[0].Image, reference->Layers[0].Image));
  }
}

TEST(ClsStoreRead, AdjustmentsAreResetAndFlagsKept) {
  BlockSpec s;
  s.png = SmallPng();
  s.hue = 77;
  s.contrast = -3;
  s.brightness = 1000;
  s.saturation = 1;
  s.visible = 0;
  s.clipAbove = -1;
  // The four adjustments read back as 0, 50, 50 and 40 whatever the file holds; visible 0 reads as
  // false and clip-above -1 as true.
  const auto doc = ClsStore().ParseDocument(Header(2, 2, 0, 1) + Block(s));
  ASSERT_TRUE(doc);
  const IconLayer& l = doc->Layers[0];
  EXPECT_EQ(l.Hue, 0);
  EXPECT_EQ(l.Contrast, 50);
  EXPECT_EQ(l.Brightness, 50);
  EXPECT_EQ(l.Saturation, 40);
  EXPECT_FALSE(l.Visible);
  EXPECT_TRUE(l.ClipAbove);
  EXPECT_FALSE(l.ClipPath.has_value());
}

TEST(ClsStoreRoundTrip, KeepsOrderBoundsOpacityFlagsAndEveryPixel) {
  const std::vector<IconLayer> layers = SampleLayers();
  QTemporaryDir dir;
  const QString path = dir.filePath("doc.lumx");
  // Saves to a real file in a temporary directory so the load path is covered, not only parsing.
  ASSERT_TRUE(Succeeded(ClsStore().SaveDocument(path, 16, 16, 0xFF203040u, layers)));
  const auto doc = ClsStore().LoadDocument(path);
  ASSERT_TRUE(Succeeded(doc));
  EXPECT_EQ(doc->PageWidth, 16);
  EXPECT_EQ(doc->BackgroundColor, 0xFF203040u);
  ASSERT_EQ(doc->Layers.size(), layers.size());
  for (size_t i = 0; i < layers.size(); ++i) {
    SCOPED_TRACE(i);
    const IconLayer& a = layers[i];
    const IconLayer& b = doc->Layers[i];
    EXPECT_TRUE(SamePixels(a.Image, b.Image));
    EXPECT_EQ(a.Bounds, b.Bounds);
    EXPECT_EQ(a.BaseBounds, b.BaseBounds);
    EXPECT_EQ(a.Opacity, b.Opacity);
    EXPECT_EQ(a.ScaleOffset, b.ScaleOffset);
    EXPECT_EQ(a.Visible, b.Visible);
    EXPECT_EQ(a.ClipAbove, b.ClipAbove);
    EXPECT_EQ(b.ImageWidth, a.Image.width());
    EXPECT_EQ(b.ImageHeight, a.Image.height());
    // Loaded layers hit-test at alpha 10, in page coordinates.
    const QRegion expected = CreateRegion(a.Image, 10).translated(std::nearbyint(a.Bounds.X),
                                                                 std::nearbyint(a.Bounds.Y));
    EXPECT_EQ(b.HitRegion, expected);
    // Threshold 1 must give a different region, so this fails if loading ignored the alpha
    // threshold; std::nearbyint rounds halves to even in the default mode, so a position of 10.5
    // maps to 10.
    EXPECT_NE(b.HitRegion, CreateRegion(a.Image, 1).translated(std::nearbyint(a.Bounds.X),
                                                               std::nearbyint(a.Bounds.Y)));
  }
}

TEST(ClsStoreRoundTrip, UnchangedLayersReuseTheirBytesAndEditedOnesAreRewritten) {
  std::vector<IconLayer> layers = SampleLayers();
  ClsStore store;
  // Both serializations use the same store, so anything it keeps from the first call is in play
  // for the second.
  const QByteArray first = store.SerializeDocument(16, 16, 0, layers).value_or(QByteArray());
  layers[0].Image.setPixel(0, 0, 0x12345678u);  // detaches: a new cache key
  const QByteArray second = store.SerializeDocument(16, 16, 0, layers).value_or(QByteArray());
  const auto doc = store.ParseDocument(second);
  ASSERT_TRUE(doc);
  // The edited pixel must reach the output, and an untouched layer must still decode to its own
  // pixels.
  EXPECT_EQ(doc->Layers[0].Image.pixel(0, 0), 0x12345678u);
  EXPECT_TRUE(SamePixels(doc->Layers[1].Image, layers[1].Image));
  EXPECT_NE(first, second);
}

// Each row a small file with one fault and the outcome it must have.
TEST(ClsStoreRead, MalformedFilesTable) {
  // Refused means the parse fails. Every other outcome loads one layer: TransparentLayer has an
  // image of the declared size with every pixel zero, EmptyLayer a null image, Loads real pixels,
  // WithSizes also stored sizes, and SizesDamaged no sizes and a nonempty SizesProblem.
  enum Outcome { Refused, TransparentLayer, Loads, EmptyLayer, WithSizes, SizesDamaged };
  const QByteArray png = SmallPng();
  // Header plus one block; a null png in the spec means the shared SmallPng, while QByteArray("")
  // is empty but not null and so stays empty.
  auto one = [&](BlockSpec s, int32_t count = 1, int32_t w = 2, int32_t h = 2) {
    if (s.png.isNull()) s.png = png;
    return Header(w, h, 0, count) + Block(s);
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // A real JPEG encoding of a 2 x 2 image, to show the reader decodes only PNG data and leaves
  // such a layer transparent.
  QByteArray jpeg;
  {
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    RandomImage(2, 2, 4).convertToFormat(QImage::Format_RGB32).save(&buffer, "jpeg");
  }
  struct Row {
    const char* name;
    QByteArray bytes;
    Outcome outcome;
  };
  // The main page of one layer followed by a sizes section.
  auto sized = [&](SectionSpec section) { return one({}) + Section(section, png); };
  // Shorthand that lets a row write size({.side = 0}) for a SizeSpec.
  auto size = [](SizeSpec s) { return s; };
  // Numbers behind the rows: 5002 is one over the 5001 layer count; 16384 * 16384 = 268,435,456
  // pixels is over 256 million although each side alone is allowed; 0x7FFFFFFF layers cannot fit a
  // file of 34 bytes; 1 << 30 PNG bytes run far past the end.
  const std::vector<Row> rows = {
      {"negative layer count", one({}, -1), Refused},
      {"layer count over 5001", Header(2, 2, 0, 5002), Refused},
      {"count larger than the blocks", one({}, 3), Refused},
      {"huge count, tiny file", Header(2, 2, 0, 0x7FFFFFFF), Refused},
      {"negative png size", one({.declaredSize = -1}), Refused},
      {"png size past the end", one({.declaredSize = 1 << 30}), Refused},
      {"missing trailing zero", one({.trailingZero = false}), Refused},
      {"image width 0: a layer without pixels", one({.imageWidth = 0}), EmptyLayer},
      {"negative image height", one({.imageHeight = -2}), Refused},
      {"image side over 16384", one({.imageWidth = 16385, .imageHeight = 1}), Refused},
      {"INT32_MIN height", one({.imageHeight = std::numeric_limits<int32_t>::min()}), Refused},
      {"16384 square from a few bytes", one({.imageWidth = 16384, .imageHeight = 16384}), Refused},
      {"page width 0", one({}, 1, 0, 2), Refused},
      {"page side over 16384", one({}, 1, 70000, 70000), Refused},
      {"page over 256 million pixels", one({}, 1, 16384, 16384), Refused},
      {"page far larger than its layers", one({}, 1, 3000, 2000), Loads},
      {"NaN opacity", one({.opacity = nan}), Refused},
      {"infinite bounds", one({.bounds = {inf, 0, 2, 2}}), Refused},
      {"garbage instead of png", one({.png = QByteArray("not a png at all")}), TransparentLayer},
      {"empty png", one({.png = QByteArray("")}), TransparentLayer},
      {"jpeg bytes are not sniffed", one({.png = jpeg}), TransparentLayer},
      {"truncated png", one({.png = png.left(png.size() - 20)}), TransparentLayer},
      {"opacity out of range is clamped", one({.opacity = 3.0f}), Loads},
      {"png of another size", one({.imageWidth = 3, .imageHeight = 1}), Loads},
      {"a valid sizes section", sized({}), WithSizes},
      {"sizes with originals",
       sized({.sizes = {size({.flags = 2, .originals = OneOriginal(3, 3)})}}), WithSizes},
      {"unknown tag after the blocks", sized({.tag = "SIZZ"}), SizesDamaged},
      {"a few stray bytes after the blocks", one({}) + QByteArray("xyz"), SizesDamaged},
      {"section of a later version", sized({.version = 2}), SizesDamaged},
      {"section cut short", sized({}).chopped(1), SizesDamaged},
      {"bytes after the section", sized({}) + QByteArray(1, '\0'), SizesDamaged},
      {"size 0", sized({.sizes = {size({.side = 0})}}), SizesDamaged},
      {"size 1025", sized({.sizes = {size({.side = 1025})}}), SizesDamaged},
      {"a size twice", sized({.sizes = {size({}), size({})}}), SizesDamaged},
      {"sizes out of order", sized({.sizes = {size({.side = 32}), size({.side = 16})}}),
       SizesDamaged},
      {"more sizes than a document holds", sized({.count = 65}), SizesDamaged},
      {"negative number of sizes", sized({.count = -1}), SizesDamaged},
      {"number of sizes past the end", sized({.count = 2}), SizesDamaged},
      {"unknown flag", sized({.sizes = {size({.flags = 4})}}), SizesDamaged},
      {"unknown main page flag", sized({.mainFlags = 1}), SizesDamaged},
      {"selection past the stack", sized({.sizes = {size({.selected = 1})}}), SizesDamaged},
      {"selection below -1", sized({.sizes = {size({.selected = -2})}}), SizesDamaged},
      {"size layer count over 5001", sized({.sizes = {size({.layers = 5002})}}), SizesDamaged},
      {"size layer count larger than its blocks", sized({.sizes = {size({.layers = 2})}}),
       SizesDamaged},
      {"size layer with a bad block",
       sized({.sizes = {size({.blocks = Block({.png = png, .declaredSize = -1})})}}),
       SizesDamaged},
      {"size layer from a few bytes over the free pixels",
       sized({.sizes = {size({.blocks = Block({.imageWidth = 4096, .imageHeight = 4096,
                                                .png = png})})}}),
       SizesDamaged},
      {"original's length past the end",
       sized({.sizes = {size({.flags = 2, .originals = OneOriginal(1 << 30, 3)})}}), SizesDamaged},
      {"negative original length",
       sized({.sizes = {size({.flags = 2, .originals = OneOriginal(-1, 0)})}}), SizesDamaged},
      {"originals without their flag", sized({.sizes = {size({.originals = OneOriginal(3, 3)})}}),
       SizesDamaged},
      {"flag without originals", sized({.sizes = {size({.flags = 2})}}), SizesDamaged},
      {"too many originals",
       sized({.sizes = {size({.flags = 2, .originals = Bytes().I32(65).data})}}), SizesDamaged},
      {"main page originals cut short",
       sized({.mainFlags = 2, .mainOriginals = OneOriginal(3, 3).chopped(1)}), SizesDamaged},
  };
  // Refused rows need nothing more; every other row must load exactly the one layer the file
  // declares.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const auto doc = ClsStore().ParseDocument(row.bytes);
    if (row.outcome == Refused) {
      EXPECT_FALSE(doc);
      continue;
    }
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->Layers.size(), 1u);
    // SizesProblem is set exactly for damaged sections, and sizes appear only in WithSizes rows.
    EXPECT_EQ(doc->SizesProblem.isEmpty(), row.outcome != SizesDamaged);
    EXPECT_EQ(doc->Sizes.empty(), row.outcome != WithSizes);
    const IconLayer& l = doc->Layers[0];
    // A width of 0 yields no image at all, so size and transparency are not checked.
    if (row.outcome == EmptyLayer) {
      EXPECT_TRUE(l.Image.isNull());
      continue;
    }
    // Whatever PNG was stored, the image takes the declared size, such as 3 x 1 for a 2 x 2 PNG.
    EXPECT_EQ(l.Image.width(), l.ImageWidth);
    EXPECT_EQ(l.Image.height(), l.ImageHeight);
    EXPECT_EQ(AllTransparent(l.Image), row.outcome == TransparentLayer);
    // Opacity is clamped into [0, 1], so the 3.0 row reads back within range.
    EXPECT_GE(l.Opacity, 0.0f);
    EXPECT_LE(l.Opacity, 1.0f);
  }
}

TEST(ClsStoreRead, PngOfAnotherSizeIsCutFromItsTopLeft) {
  const QImage image = RandomImage(2, 2, 1);
  BlockSpec s;
  s.png = EncodePng(image);
  s.imageWidth = 3;
  s.imageHeight = 1;
  const auto doc = ClsStore().ParseDocument(Header(2, 2, 0, 1) + Block(s));
  ASSERT_TRUE(doc);
  const QImage& got = doc->Layers[0].Image;
  EXPECT_EQ(got.pixel(0, 0), image.pixel(0, 0));
  EXPECT_EQ(got.pixel(1, 0), image.pixel(1, 0));
  // The 2 x 2 PNG fills the top left; the third column of the declared 3 x 1 image lies outside it
  // and stays 0.
  EXPECT_EQ(got.pixel(2, 0), 0u);
}

TEST(ClsStoreRead, EveryPrefixOfAValidFileIsRefused) {
  const QByteArray bytes = ValidFile();
  ASSERT_TRUE(ClsStore().ParseDocument(bytes));
  // ValidFile has no sizes section, so each cut falls inside the header or the layer blocks and
  // must be refused, from n = 0 up to dropping only the trailing zero.
  for (qsizetype n = 0; n < bytes.size(); ++n) {
    ASSERT_FALSE(ClsStore().ParseDocument(bytes.left(n))) << "prefix " << n;
  }
}

TEST(ClsStoreRead, EachHeaderByteFlipped) {
  const QByteArray bytes = ValidFile();
  const auto reference = ClsStore().ParseDocument(bytes);
  ASSERT_TRUE(reference);
  // Only the 34 header bytes are flipped; bytes 19, 20, 23 and 24 match no branch below, so their
  // outcome is not checked.
  for (int i = 0; i < 34; ++i) {
    SCOPED_TRACE(i);
    QByteArray flipped = bytes;
    flipped[i] = char(flipped[i] ^ 0xFF);
    const auto doc = ClsStore().ParseDocument(flipped);
    if (i < 5) {
      EXPECT_FALSE(doc);  // magic
    } else if (i < 18) {
      ASSERT_TRUE(doc);  // version, product
      EXPECT_EQ(doc->Layers.size(), reference->Layers.size());
    } else if (i == 18 || i == 22) {
      ASSERT_TRUE(doc);  // page side 16 -> 239
      EXPECT_EQ(i == 18 ? doc->PageWidth : doc->PageHeight, 239);
    } else if (i == 21 || i == 25) {
      EXPECT_FALSE(doc);  // negative page side
    } else if (i >= 26 && i < 30) {
      ASSERT_TRUE(doc);
      EXPECT_EQ(doc->BackgroundColor, reference->BackgroundColor ^ (0xFFu << (8 * (i - 26))));
    } else if (i >= 30) {
      EXPECT_FALSE(doc);  // the layer count no longer matches the blocks
    }
  }
}

TEST(ClsStoreSave, ReplacesAnExistingFileWhole) {
  QTemporaryDir dir;
  const QString path = dir.filePath("doc.lumx");
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The old file is much larger, so leftover tail bytes would show if the save only overwrote in
    // place.
    f.write(QByteArray(100000, 'z'));
  }
  ASSERT_TRUE(Succeeded(ClsStore().SaveDocument(path, 16, 16, 0, SampleLayers())));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // Same bytes as ValidFile except the background, saved here as 0 instead of 0xFF203040.
  EXPECT_EQ(f.readAll(), ValidFile().replace(26, 4, QByteArray(4, '\0')));
}

namespace {

// An unreadable path gives an empty array, which no expected content in these tests equals.
QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Four 64 x 64 random layers, 16,384 bytes of raw pixels each, enough to exceed the 8192-byte file
// size limit the save tests set; Modified is set so a save has something to clear.
IconDocument DocumentWithBigLayers() {
  IconDocument doc;
  doc.InitDocument(64, 64, false);
  for (uint32_t i = 0; i < 4; ++i)
    doc.Model.Layers().push_back(MakeLayer(RandomImage(64, 64, i), 0, 0));
  doc.Modified = true;
  return doc;
}

}  // namespace

TEST(ClsStoreSave, FailedSaveKeepsTheOldFileAndTheModifiedFlag) {
  QTemporaryDir dir;
  const QString path = dir.filePath("doc.lumx");
  const QByteArray original(1000, 'o');
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(original);
  }
  IconDocument doc = DocumentWithBigLayers();
  // Root ignores permissions: a file size limit makes the write fail for anyone.
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  // With SIGXFSZ ignored, a write past the limit fails with EFBIG ("File too large") instead of
  // killing the test process.
  auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  small.rlim_cur = 8192;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const FileResult failed = SaveDocument(doc, path);
  // Limit and handler are restored right after the call, before any assertion, so a failing check
  // cannot return early and leave them in place for later tests.
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, oldHandler);

  // The system's reason, not only that the write came up short.
  EXPECT_TRUE(failed.Message().contains("File too large")) << failed.Message().toStdString();
  EXPECT_EQ(failed.File(), path);
  // A failed save must neither mark the document saved nor give it the new file name.
  EXPECT_TRUE(doc.Modified);
  EXPECT_TRUE(doc.FileName.isEmpty());
  EXPECT_EQ(ReadAll(path), original);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"doc.lumx"});

  // With the limit lifted the same document saves, clearing Modified and taking the path.
  EXPECT_TRUE(Succeeded(SaveDocument(doc, path)));
  EXPECT_FALSE(doc.Modified);
  EXPECT_EQ(doc.FileName, path);
  EXPECT_TRUE(ClsStore().LoadDocument(path));
}

TEST(ClsStoreSave, SaveInterruptedByTheSystemLeavesTheOriginal) {
  QTemporaryDir dir;
  const QString path = dir.filePath("doc.lumx");
  const QByteArray original(1000, 'o');
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(original);
  }
  // The save runs in a child so the default SIGXFSZ action can kill it without ending the test
  // process.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The system kills the writer part-way (SIGXFSZ), before anything is committed.
    rlimit small{8192, 8192};
    setrlimit(RLIMIT_FSIZE, &small);
    IconDocument doc = DocumentWithBigLayers();
    (void)SaveDocument(doc, path);
    // _exit skips the child's copy of the test framework's exit handling; reaching it means the
    // save was not killed, which the parent's WIFSIGNALED check reports.
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
  EXPECT_EQ(ReadAll(path), original);
  // The killed writer's temporary file is gone after the next save of the same target.
  EXPECT_EQ(LeftoverTemporaryFiles(path).size(), 1);
  ASSERT_TRUE(Succeeded(ClsStore().SaveDocument(path, 16, 16, 0, SampleLayers())));
  EXPECT_TRUE(LeftoverTemporaryFiles(path).isEmpty());
  // QDir::Hidden is needed because leftover temporary names start with a dot.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"doc.lumx"});
}

TEST(ClsStoreSave, ASaveKeepsTheFilesPermissionsAndTheLinkToIt) {
  QTemporaryDir dir;
  const QString real = dir.filePath("real.lumx");
  const QString link = dir.filePath("link.lumx");
  ASSERT_TRUE(Succeeded(ClsStore().SaveDocument(real, 16, 16, 0, SampleLayers())));
  // umask can only be read by setting it, so it is set to 0 and restored at once.
  const mode_t mask = umask(0);
  umask(mask);
  struct stat st {};
  ASSERT_EQ(stat(QFile::encodeName(real).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);  // a new file: as the user's umask says
  // Non-default permissions, so the next save must carry them over rather than apply the umask
  // again.
  ASSERT_EQ(chmod(QFile::encodeName(real).constData(), 0640), 0);
  ASSERT_TRUE(QFile::link(real, link));
  // Saving through the link must write the target and leave the link a link; the page width 8 read
  // back from real shows the content reached it.
  ASSERT_TRUE(Succeeded(ClsStore().SaveDocument(link, 8, 8, 0, SampleLayers())));
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  ASSERT_EQ(stat(QFile::encodeName(real).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640);
  const auto loaded = ClsStore().LoadDocument(real);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->PageWidth, 8);
}

TEST(ClsStoreRoundTrip, ALayerWithoutPixelsComesBackEmpty) {
  // A style on an empty shape leaves such a layer; saving must not fail on it.
  IconLayer empty;
  // No image is set, so the layer has no pixels, only 0 x 0 bounds at (3, 4).
  empty.Bounds = {3, 4, 0, 0};
  IconLayer solid;
  QImage img(4, 4, QImage::Format_ARGB32);
  img.fill(0xFF00FF00u);
  solid.SetImage(img);
  solid.Bounds = {0, 0, 4, 4};
  ClsStore store;
  const auto serialized = store.SerializeDocument(8, 8, 0, {solid, empty});
  ASSERT_TRUE(Succeeded(serialized));
  const QByteArray bytes = *serialized;
  const auto doc = store.ParseDocument(bytes);
  ASSERT_TRUE(doc);
  ASSERT_EQ(doc->Layers.size(), 2u);
  // The empty layer comes back with a null image, zero width and no hit region, and the layer
  // before it is unaffected.
  EXPECT_TRUE(doc->Layers[1].Image.isNull());
  EXPECT_EQ(doc->Layers[1].ImageWidth, 0);
  EXPECT_TRUE(doc->Layers[1].HitRegion.isEmpty());
  EXPECT_EQ(doc->Layers[0].Image.pixel(1, 1), 0xFF00FF00u);
}

TEST(ClsStoreSave, ASaveRemovesItsOwnLeftoverTemporaryFilesAndNothingElse) {
  QTemporaryDir dir;
  const QString path = dir.filePath("doc.lumx");
  const struct {
    const char* name;
    bool removed;
  } rows[] = {
      {".doc.lumx.glyphsmithy-AbC1eF", true},  // what a kill between writing and renaming leaves
      {".doc.lumx.glyphsmithy-qwerty", true},
      {".doc.lumx.glyphsmithy-AbCdE", false},    // five characters
      {".doc.lumx.glyphsmithy-AbCdEfG", false},  // seven
      {".doc.lumx.glyphsmithy-AbC-Ef", false},
      {"doc.lumx.backup", false},                // the user's own files
      {"doc.lumx.AbCdEf", false},
      {"doc.lumx.bak", false},
      {".other.lumx.glyphsmithy-AbCdEf", false},  // another target's
      {".xdoc.lumx.glyphsmithy-AbCdEf", false},
  };
  // Only the first two names match this target's temporary pattern: a dot, the target name,
  // ".glyphsmithy-" and exactly six letters or digits.
  for (const auto& row : rows) {
    QFile f(dir.filePath(row.name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("lumx leftover");
  }
  ASSERT_TRUE(QDir(dir.path()).mkdir(".doc.lumx.glyphsmithy-Folder"));  // not a file: kept
  ASSERT_TRUE(Succeeded(ClsStore().SaveDocument(path, 16, 16, 0, SampleLayers())));
  // Matching files must be gone after the save; every other name, and the directory, must remain.
  for (const auto& row : rows) {
    EXPECT_EQ(QFile::exists(dir.filePath(row.name)), !row.removed) << row.name;
  }
  EXPECT_TRUE(QFileInfo(dir.filePath(".doc.lumx.glyphsmithy-Folder")).isDir());
  EXPECT_TRUE(ClsStore().LoadDocument(path));
}

namespace {

// Builds a square original entry; ColorCount is 2^bits up to 8 bits (16 for 4 bits) and 0 above,
// and Data is the C string without its NUL, so "" gives empty data.
OriginalIconEntry Original(quint8 side, quint16 bits, const char* data) {
  OriginalIconEntry e;
  e.Width = side;
  e.Height = side;
  e.ColorCount = bits <= 8 ? quint8(1 << bits) : 0;
  e.Planes = 1;
  e.BitCount = bits;
  e.Data = QByteArray(data);
  return e;
}

// A drawn size of side x side with that many random full-page layers; the top one is selected, or
// -1 when there are none.
DrawnSize Drawn(int side, uint32_t seed, int layers) {
  DrawnSize d;
  d.Page.Width = side;
  d.Page.Height = side;
  for (int i = 0; i < layers; ++i) {
    d.Page.Layers.push_back(MakeLayer(RandomImage(side, side, seed + i), 0, 0));
  }
  d.Page.Selected = layers - 1;
  return d;
}

// A main page read from an icon file and never edited, and three sizes: 16 read with two
// images and unedited, made before the main page's revision 7 (so changed since), selecting its
// bottom layer; 32 edited after it was read (its originals are stale) and current; 300 larger
// than an icon entry, without layers.
struct SizedDocument {
  PageContent main;
  DrawnSizes drawn;

  SizedDocument() {
    main.Width = 40;
    main.Height = 30;
    main.Layers = SampleLayers();
    main.Revision = 7;
    // Originals recorded at revision 7, the page's own revision, count as current and are written
    // back.
    main.Originals = {Original(0, 32, "main png")};
    main.OriginalRevision = 7;

    DrawnSize sixteen = Drawn(16, 20, 2);
    sixteen.Page.Selected = 0;
    sixteen.Page.Layers[1].Visible = false;
    sixteen.Page.Layers[1].Opacity = 0.25f;
    // Revision equals OriginalRevision (3), so these originals are current; DetachedFrom 5 is
    // below the main page's 7, so this size has changed since.
    sixteen.Page.Revision = 3;
    sixteen.Page.Originals = {Original(16, 4, "four bits"), Original(16, 32, "")};
    sixteen.Page.OriginalRevision = 3;
    sixteen.DetachedFrom = 5;
    drawn.emplace(16, sixteen);

    DrawnSize thirtyTwo = Drawn(32, 30, 1);
    thirtyTwo.Page.Revision = 9;
    thirtyTwo.Page.Originals = {Original(32, 8, "stale")};
    // OriginalRevision 8 trails Revision 9, so these originals are stale and not saved;
    // DetachedFrom 7 matches the main revision, so the size is not changed since.
    thirtyTwo.Page.OriginalRevision = 8;
    thirtyTwo.DetachedFrom = 7;
    drawn.emplace(32, thirtyTwo);

    // With no layers, Drawn leaves the selection at -1, which the round trip must keep.
    DrawnSize large = Drawn(300, 40, 0);
    large.DetachedFrom = 7;
    drawn.emplace(300, large);
  }
  // Writes the main page and every drawn size through the overload that takes pages; empty on
  // failure.
  QByteArray Serialized() const {
    return ClsStore().SerializeDocument(0xFF102030u, main, drawn).value_or(QByteArray());
  }
};

// Compares pixels, bounds, visibility, clip-above and opacity layer by layer, in order.
void ExpectSameLayers(const std::vector<IconLayer>& got, const std::vector<IconLayer>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(SamePixels(got[i].Image, want[i].Image));
    EXPECT_EQ(got[i].Bounds, want[i].Bounds);
    EXPECT_EQ(got[i].Visible, want[i].Visible);
    EXPECT_EQ(got[i].ClipAbove, want[i].ClipAbove);
    EXPECT_EQ(got[i].Opacity, want[i].Opacity);
  }
}

}  // namespace

TEST(ClsStoreSizes, RoundTripKeepsEveryPageFlagsAndGoodOriginals) {
  const SizedDocument source;
  const auto doc = ClsStore().ParseDocument(source.Serialized());
  ASSERT_TRUE(doc);
  EXPECT_TRUE(doc->SizesProblem.isEmpty());
  EXPECT_EQ(doc->PageWidth, 40);
  EXPECT_EQ(doc->PageHeight, 30);
  ExpectSameLayers(doc->Layers, source.main.Layers);
  // Main page originals survive because they were recorded at the page's current revision.
  EXPECT_EQ(doc->Originals, source.main.Originals);

  const struct {
    int side;
    bool changedSince;
    int selected;
    std::vector<OriginalIconEntry> originals;
  } want[] = {
      {16, true, 0, source.drawn.at(16).Page.Originals},
      {32, false, 0, {}},  // edited since it was read: its originals are not written back
      {300, false, -1, {}},
  };
  // Sizes read back in ascending side order: 16, 32, 300.
  ASSERT_EQ(doc->Sizes.size(), std::size(want));
  for (size_t i = 0; i < std::size(want); ++i) {
    SCOPED_TRACE(want[i].side);
    const StoredSize& got = doc->Sizes[i];
    EXPECT_EQ(got.Side, want[i].side);
    EXPECT_EQ(got.ChangedSince, want[i].changedSince);
    EXPECT_EQ(got.Selected, want[i].selected);
    EXPECT_EQ(got.Originals, want[i].originals);
    ExpectSameLayers(got.Layers, source.drawn.at(want[i].side).Page.Layers);
  }
}

TEST(ClsStoreSizes, AReaderThatStopsAfterTheBlocksSeesTheMainPage) {
  const SizedDocument source;
  const QByteArray bytes = source.Serialized();
  PageContent plain = source.main;
  // Without originals and sizes, the page-based writer must match the layer-only writer byte for
  // byte.
  plain.Originals.clear();
  const QByteArray mainOnly =
      ClsStore().SerializeDocument(0xFF102030u, plain, {}).value_or(QByteArray());
  // Without sizes and originals the file is what it always was.
  EXPECT_EQ(mainOnly, ClsStore()
                          .SerializeDocument(40, 30, 0xFF102030u, source.main.Layers)
                          .value_or(QByteArray()));
  // The file with sizes begins with that exact layer-only file, so a reader that stops after the
  // blocks sees a complete main page.
  ASSERT_TRUE(bytes.startsWith(mainOnly));
  ASSERT_GT(bytes.size(), mainOnly.size());
  // The section starts right after the last block, with its tag.
  EXPECT_EQ(bytes.mid(mainOnly.size(), 4), QByteArray("SIZE"));

  const auto whole = ClsStore().ParseDocument(bytes);
  const auto cut = ClsStore().ParseDocument(mainOnly);
  ASSERT_TRUE(whole);
  ASSERT_TRUE(cut);
  EXPECT_TRUE(cut->Sizes.empty());
  EXPECT_TRUE(cut->SizesProblem.isEmpty());
  EXPECT_EQ(cut->PageWidth, whole->PageWidth);
  EXPECT_EQ(cut->BackgroundColor, whole->BackgroundColor);
  ExpectSameLayers(cut->Layers, whole->Layers);
}

TEST(ClsStoreSizes, EveryCutInsideTheSectionOpensTheMainPageAndSaysSo) {
  const SizedDocument source;
  const QByteArray bytes = source.Serialized();
  const qsizetype sectionAt = bytes.indexOf("SIZE");
  ASSERT_GT(sectionAt, 0);
  // Starts one byte into the section: the cut exactly at its start is the plain main page, which
  // loads without a problem.
  for (qsizetype n = sectionAt + 1; n < bytes.size(); ++n) {
    const auto doc = ClsStore().ParseDocument(bytes.left(n));
    ASSERT_TRUE(doc) << "prefix " << n;
    // Each cut drops all sizes and all originals together, keeping only the main layers.
    ASSERT_EQ(doc->SizesProblem, ClsStore::kDamagedSizes) << "prefix " << n;
    ASSERT_TRUE(doc->Sizes.empty());
    ASSERT_TRUE(doc->Originals.empty());
    ASSERT_EQ(doc->Layers.size(), source.main.Layers.size());
  }
  // FitsReadLimits rejects the same cut file that ParseDocument still opens, and accepts the whole
  // one.
  EXPECT_FALSE(ClsStore::FitsReadLimits(bytes.chopped(1)));
  EXPECT_TRUE(ClsStore::FitsReadLimits(bytes));
}

TEST(ClsStoreSizes, PixelLimitCountsEveryPage) {
  // A main page exactly at the document's pixel limit, then a size of one more pixel. Only the
  // checks run: nothing this large is decoded.
  const QByteArray png = SmallPng();
  // Padded to 940,000 bytes; the assertion below shows this main page alone fits the limits.
  const QByteArray big = PadPng(png, 940'000);
  const QByteArray main = Header(16000, 16000, 0, 1) +
                          Block({.imageWidth = 16000, .imageHeight = 16000, .png = big});
  ASSERT_TRUE(ClsStore::FitsReadLimits(main));
  SizeSpec one;
  one.side = 1;
  one.blocks = Block({.imageWidth = 1, .imageHeight = 1, .png = png});
  // The one-pixel layer of size 1 tips the total past the limit.
  EXPECT_FALSE(ClsStore::FitsReadLimits(main + Section({.sizes = {one}}, png)));
  SizeSpec empty;
  // A size with no layers, no selection and no blocks still fits.
  empty.layers = 0;
  empty.selected = -1;
  empty.blocks = QByteArray();
  EXPECT_TRUE(ClsStore::FitsReadLimits(main + Section({.sizes = {empty}}, png)));

  // The writer refuses what the reader would.
  PageContent page;
  page.Width = 16000;
  page.Height = 16000;
  IconLayer huge;
  huge.ImageWidth = 16000;
  huge.ImageHeight = 16000;
  page.Layers = {huge};
  DrawnSizes drawn;
  drawn.emplace(1, Drawn(1, 3, 1));
  const auto refused = ClsStore().SerializeDocument(0, page, drawn);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.Status().Message(), document_limits::kTooLargeMessage);
}

TEST(ClsStoreSizes, LoadedRevisionsTellChangedSizesAndGoodOriginals) {
  QTemporaryDir dir;
  const QString path = dir.filePath("sizes.lumx");
  const SizedDocument source;
  ASSERT_TRUE(Succeeded(ClsStore().SaveDocument(path, 0xFF102030u, source.main, source.drawn)));

  IconDocument doc;
  doc.InitDocument(8, 8, true);
  // The editor is on its own size 4 before loading, so the load must switch back to the main page,
  // as EditedSize 0 shows.
  ASSERT_TRUE(doc.DetachSize(4));  // the document edits a size of its own when the file opens
  QString warning = "untouched";
  ASSERT_TRUE(Succeeded(LoadDocumentIntoEditor(doc, path, &warning)));
  EXPECT_TRUE(warning.isEmpty());
  EXPECT_EQ(doc.EditedSize(), 0);
  // Loading leaves no undo history and selects the top layer.
  EXPECT_FALSE(doc.CanUndo());
  EXPECT_EQ(doc.Model.PageWidth(), 40);
  EXPECT_EQ(doc.Model.SelectedIndex(), doc.LayerCount() - 1);
  const PageContent& main = doc.Model.MainPage();
  EXPECT_TRUE(main.Unedited());
  ASSERT_EQ(doc.Model.Drawn().size(), 3u);
  // Per SizedDocument, 16 was detached from revision 5 of a revision-7 main page, while 32 and 300
  // were detached at 7.
  EXPECT_TRUE(doc.Model.ChangedSince(16));
  EXPECT_FALSE(doc.Model.ChangedSince(32));
  EXPECT_FALSE(doc.Model.ChangedSince(300));
  EXPECT_TRUE(doc.Model.DrawnAt(16)->Page.Unedited());
  EXPECT_FALSE(doc.Model.DrawnAt(32)->Page.Unedited());
  // Read from a file, a size is the user's work: dropping it asks first.
  EXPECT_TRUE(doc.Model.DrawnAt(32)->HasOwnWork());

  // An edit of the main page marks every size made from it as changed since, and its originals
  // as stale.
  ASSERT_TRUE(doc.EditSize(0));
  doc.BeginEdit();
  EXPECT_FALSE(doc.Model.MainPage().Unedited());
  EXPECT_TRUE(doc.Model.ChangedSince(32));
}

TEST(ClsStoreSizes, SavingWhileASizeIsEditedWritesEveryPage) {
  QTemporaryDir dir;
  const QString path = dir.filePath("doc.lumx");
  IconDocument doc;
  doc.InitDocument(64, 64, true);
  ASSERT_TRUE(doc.DetachSize(16));
  ASSERT_TRUE(doc.DetachSize(24));
  // The most recently detached size becomes the edited one.
  ASSERT_EQ(doc.EditedSize(), 24);
  ASSERT_TRUE(Succeeded(SaveDocument(doc, path)));

  const auto stored = ClsStore().LoadDocument(path);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->PageWidth, 64);
  // The main page is stored from the model's main page even though size 24 is open in the editor.
  ExpectSameLayers(stored->Layers, doc.Model.MainPage().Layers);
  // Sizes are stored ascending: 16 then 24.
  ASSERT_EQ(stored->Sizes.size(), 2u);
  EXPECT_EQ(stored->Sizes[0].Side, 16);
  EXPECT_EQ(stored->Sizes[1].Side, 24);
  ExpectSameLayers(stored->Sizes[1].Layers, doc.Model.DrawnAt(24)->Page.Layers);
}

TEST(ClsStoreSizes, ADamagedSectionIsReportedAndTheMainPageOpens) {
  QTemporaryDir dir;
  const QString path = dir.filePath("doc.lumx");
  const QByteArray bytes = SizedDocument().Serialized();
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Cutting 3 bytes lands inside the sizes section, whose last field is the final size's
    // originals count.
    f.write(bytes.chopped(3));
  }
  // LoadAnyFile turns the damaged section into a warning rather than a failure.
  const FileOpenResult opened = LoadAnyFile(path);
  ASSERT_TRUE(opened.Document);
  EXPECT_EQ(opened.Warning, ClsStore::kDamagedSizes);
  EXPECT_TRUE(opened.Document->Model.Drawn().empty());
  EXPECT_EQ(opened.Document->LayerCount(), int(SampleLayers().size()));
  // Opening with a warning leaves the document unmodified, so nothing prompts a save over the
  // damaged file.
  EXPECT_FALSE(opened.Document->Modified);
  EXPECT_EQ(ReadAll(path), bytes.chopped(3));  // nothing written back
}
