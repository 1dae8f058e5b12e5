/*
 * Checks the ICNS encoder. It checks which element types a page gets for its largest side, that
 * each element is a PNG of the page downscaled to that type's pixel size, and that a table of
 * contents comes first listing each element's code and length. It also checks that pages below 16
 * pixels are refused. Written files are parsed back with the test reader and compared with
 * RenderIconImage of the same source.
 */
#include "files/icns_writer.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include "file_result_support.h"
#include "files/icon_sizes_io.h"
#include "files/picture_export.h"
#include "files/png_codec.h"
#include "icns_test_reader.h"
#include "test_support.h"

using namespace testing_files;

namespace {

// Keeps only each type's four-byte code, so whole type lists compare with one EXPECT_EQ and print
// readably when they differ.
std::vector<QByteArray> Codes(const std::vector<IcnsElementType>& types) {
  std::vector<QByteArray> codes;
  for (const IcnsElementType& t : types) codes.emplace_back(t.Code);
  return codes;
}

}  // namespace

TEST(IcnsWriter, ElementTypesPerPageSizeNeverUpscale) {
  using V = std::vector<QByteArray>;
  // Each row gives the largest side and the codes expected, in order. A type appears only when its
  // pixel size fits: 1023 loses ic10 (1024 pixels), 300 keeps the 256-pixel ic08 and ic13 but
  // neither 512-pixel type, and 15 gets nothing.
  const struct {
    int largest;
    V codes;
  } rows[] = {
      {1024, {"icp4", "icp5", "icp6", "ic07", "ic08", "ic09", "ic11", "ic12", "ic13", "ic14",
              "ic10"}},
      {1023, {"icp4", "icp5", "icp6", "ic07", "ic08", "ic09", "ic11", "ic12", "ic13", "ic14"}},
      {512, {"icp4", "icp5", "icp6", "ic07", "ic08", "ic09", "ic11", "ic12", "ic13", "ic14"}},
      {300, {"icp4", "icp5", "icp6", "ic07", "ic08", "ic11", "ic12", "ic13"}},
      {64, {"icp4", "icp5", "icp6", "ic11", "ic12"}},
      {32, {"icp4", "icp5", "ic11"}},
      {31, {"icp4"}},
      {15, {}},
  };
  for (const auto& row : rows) EXPECT_EQ(Codes(IcnsElementTypes(row.largest)), row.codes) << row.largest;
  for (const IcnsElementType& t : IcnsElementTypes(1024)) {
    // The 2x types carry twice their point size; every pixel size is one of 16 ... 1024.
    EXPECT_TRUE(t.Pixels == 16 || t.Pixels == 32 || t.Pixels == 64 || t.Pixels == 128 ||
                t.Pixels == 256 || t.Pixels == 512 || t.Pixels == 1024) << t.Code;
  }
}

TEST(IcnsWriter, RoundTripGivesEveryElementOurDownscaleOfThePage) {
  // A non-square page: each element is the page fitted into its square.
  for (const QSize pageSize : {QSize(512, 512), QSize(200, 90), QSize(40, 64)}) {
    SCOPED_TRACE(pageSize.width());
    const QImage page = RandomImage(pageSize.width(), pageSize.height(), 41);
    const FileResultOr<QByteArray> file = EncodeIcns(page);
    ASSERT_TRUE(Succeeded(file));
    const auto elements = ReadIcns(*file);
    ASSERT_TRUE(elements);
    const std::vector<IcnsElementType> types =
        IcnsElementTypes(std::max(pageSize.width(), pageSize.height()));
    // One more than the types, because the table of contents comes first.
    ASSERT_EQ(elements->size(), types.size() + 1);
    // The table of contents lists the elements that follow, with their lengths.
    const IcnsElement& toc = elements->front();
    EXPECT_EQ(toc.Code, "TOC ");
    // Eight bytes per entry: the four-byte code, then a big-endian length.
    ASSERT_EQ(toc.Data.size(), qsizetype(8 * types.size()));
    for (size_t i = 0; i < types.size(); ++i) {
      const IcnsElement& e = (*elements)[i + 1];
      EXPECT_EQ(e.Code, QByteArray(types[i].Code));
      EXPECT_EQ(toc.Data.mid(8 * i, 4), e.Code);
      // The listed length counts the element's eight-byte header as well as its PNG data, so a
      // 1000-byte PNG is listed as 1008.
      EXPECT_EQ(qFromBigEndian<quint32>(toc.Data.constData() + 8 * i + 4), quint32(e.Data.size() + 8));
      const QImage image = DecodePng(e.Data);
      ASSERT_EQ(image.size(), QSize(types[i].Pixels, types[i].Pixels)) << types[i].Code;
      EXPECT_EQ(image, RenderIconImage(page, types[i].Pixels)) << types[i].Code;
    }
  }
}

TEST(IcnsWriter, ADocumentOfTheLargestPageWritesEveryElementType) {
  IconDocument doc;
  // The capture is asserted below to be 1024 square, so every type up to ic10 is written.
  doc.InitDocument(IconDocument::kMaxPageSide, IconDocument::kMaxPageSide, true);
  IconLayer& layer = doc.Model.Layers()[0];
  layer.SetImage(RandomImage(1024, 1024, 12));
  layer.Bounds = {0, 0, 1024, 1024};
  doc.RebuildComposite(false);
  const IconSizeSource source = CaptureIconSizes(doc);
  ASSERT_EQ(source.Main.size(), QSize(1024, 1024));
  const FileResultOr<QByteArray> file = EncodeIcns(source);
  ASSERT_TRUE(Succeeded(file));
  const auto elements = ReadIcns(*file);
  ASSERT_TRUE(elements);
  // Codes in written order with their pixel sizes; a 2x type is twice its point size, so ic11 is
  // 32 pixels and ic10 is 1024.
  const std::pair<QByteArray, int> expected[] = {
      {"icp4", 16},  {"icp5", 32}, {"icp6", 64}, {"ic07", 128}, {"ic08", 256},  {"ic09", 512},
      {"ic11", 32},  {"ic12", 64}, {"ic13", 256}, {"ic14", 512}, {"ic10", 1024},
  };
  ASSERT_EQ(elements->size(), std::size(expected) + 1);  // after the table of contents
  for (size_t i = 0; i < std::size(expected); ++i) {
    const auto& [code, pixels] = expected[i];
    const IcnsElement& e = (*elements)[i + 1];
    EXPECT_EQ(e.Code, code);
    const QImage image = DecodePng(e.Data);
    EXPECT_EQ(image.size(), QSize(pixels, pixels)) << code.constData();
    EXPECT_EQ(image, RenderIconImage(source.Main, pixels)) << code.constData();
  }
  // The 512@2x element is the page itself, not a copy scaled up from a smaller size.
  EXPECT_EQ(DecodePng(elements->back().Data), source.Main);
}

TEST(IcnsWriter, APageBelowSixteenPixelsIsRefused) {
  const FileResultOr<QByteArray> tiny = EncodeIcns(RandomImage(15, 12, 1));
  EXPECT_FALSE(tiny);
  EXPECT_FALSE(tiny.Message().isEmpty());
  // A writer finished with no image has nothing to write and also fails with a message.
  const FileResultOr<QByteArray> empty = IcnsWriter().Finish();
  EXPECT_FALSE(empty);
  EXPECT_FALSE(empty.Message().isEmpty());
}
