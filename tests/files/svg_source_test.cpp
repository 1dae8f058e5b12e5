// Layers made from SVG files keep their drawing: the icon sizes are drawn from it, documents keep
// it, and the exports write what it draws.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include "core/icon_document.h"
#include "file_result_support.h"
#include "files/cls_store.h"
#include "files/document_files.h"
#include "files/icon_file_reader.h"
#include "files/icon_set_export.h"
#include "files/icon_sizes_io.h"
#include "files/picture_export.h"
#include "files/png_codec.h"
#include "files/svg_picture.h"
#include "imaging/icon_downscale.h"
#include "test_support.h"

namespace {

// Fine detail (one-unit stripes, a thin ring) that a page shrunk to 16 loses and a render at 16
// keeps, drawn on a 16-unit grid so that small sizes fall on whole pixels.
QByteArray Drawing(int side = IconDocument::kMaxPageSide) {
  // Only the width and height attributes take side; the viewBox stays 16 by 16, so Drawing(64) and
  // Drawing() are different bytes that describe the same picture at different natural sizes.
  return QStringLiteral(
             "<svg xmlns='http://www.w3.org/2000/svg' width='%1' height='%1' viewBox='0 0 16 16'>"
             "<rect x='1' y='1' width='1' height='14' fill='#c02020'/>"
             "<rect x='3' y='1' width='1' height='14' fill='#2040c0'/>"
             "<circle cx='10' cy='8' r='4' fill='none' stroke='#108030' stroke-width='0.5'/>"
             "</svg>")
      .arg(side)
      .toUtf8();
}

// Writes bytes to name inside dir and returns the path even when opening failed; that failure is
// only a non-fatal expectation, so the caller's own open of the path is what stops the test.
QString WriteFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
  const QString path = dir.filePath(name);
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
  return path;
}

// The reference every test compares against: the SVG is read afresh and rendered at size by size,
// independently of any document. A failed render gives a null QImage, which no real icon equals.
QImage Rendered(const QByteArray& svg, int size) {
  const FileResultOr<SvgPicture> picture = SvgPicture::Read(svg);
  EXPECT_TRUE(picture);
  const FileResultOr<QImage> image = picture->Render(QSize(size, size));
  EXPECT_TRUE(image);
  return image ? *image : QImage();
}

// The icon sizes every loop checks; 16 is the size at which shrinking the page loses the one-unit
// stripes.
const int kSizes[] = {16, 24, 32, 48, 256};

class SvgSourceDocument : public ::testing::Test {
 protected:
  // Every test starts from a document opened from a fresh SVG at the page's maximum side, so it
  // holds exactly one layer.
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    svgPath = WriteFile(dir, QStringLiteral("drawing.svg"), Drawing());
    ASSERT_TRUE(Succeeded(OpenFile(doc, svgPath)));
    ASSERT_EQ(doc.LayerCount(), 1);
  }
  QTemporaryDir dir;
  QString svgPath;
  IconDocument doc;
};

TEST_F(SvgSourceDocument, OpenGivesTheLayerItsSourceAndEverySizeIsTheDrawingAtThatSize) {
  const IconLayer& layer = doc.Model.Layers()[0];
  ASSERT_TRUE(layer.RendersFromSource());
  EXPECT_EQ(layer.Source->Bytes(), Drawing());
  // Set once any size differs from downscaling the main composite. This shows the sizes come from
  // the drawing and not from shrinking the page's pixels.
  bool differsFromShrinking = false;
  for (int n : kSizes) {
    SCOPED_TRACE(n);
    const QImage icon = doc.SizeImage(n);
    EXPECT_EQ(icon, Rendered(Drawing(), n));
    differsFromShrinking =
        differsFromShrinking || icon != IconDownscaler(doc.MainComposite()).RenderIcon(n);
  }
  EXPECT_TRUE(differsFromShrinking);
}

TEST_F(SvgSourceDocument, ImportKeepsTheSourceOfTheFittedLayer) {
  const QString small = WriteFile(dir, QStringLiteral("small.svg"), Drawing(64));
  ASSERT_TRUE(Succeeded(OpenOrImport(doc, small, true)));
  ASSERT_EQ(doc.LayerCount(), 2);
  const IconLayer& imported = doc.Model.Layers()[1];
  EXPECT_TRUE(imported.RendersFromSource());
  EXPECT_EQ(imported.Source->Bytes(), Drawing(64));
  // The layer's pixels are the page's size although the file's drawing is 64 units wide: the
  // drawing is fitted to the page, while its bytes are kept unchanged.
  EXPECT_EQ(imported.Image.size(), QSize(doc.Model.PageWidth(), doc.Model.PageHeight()));

  // Into a size drawn by hand a drawing comes as pixels only.
  ASSERT_TRUE(doc.DetachSize(32));
  ASSERT_TRUE(Succeeded(OpenOrImport(doc, small, true)));
  EXPECT_FALSE(doc.Model.Layers().back().Source);
}

TEST_F(SvgSourceDocument, TheExportsWriteTheDrawingAtEverySize) {
  const IconSizeSource sizes = CaptureIconSizes(doc);
  const IconSizeImages images(sizes);
  for (int n : kSizes) EXPECT_EQ(images.Image(n), Rendered(Drawing(), n)) << n;

  const FileResultOr<QByteArray> ico = EncodeIco(sizes);
  ASSERT_TRUE(ico);
  const FileResultOr<IconFileContents> read = ReadIconFile(*ico);
  ASSERT_TRUE(read);
  ASSERT_FALSE(read->Records.empty());
  // Every record in the ICO, whatever width it has, must equal a fresh render at that width.
  for (const IconImageRecord& r : read->Records) {
    EXPECT_EQ(r.Image, Rendered(Drawing(), r.Width)) << r.Width;
  }

  const FileResultOr<std::vector<IconSetFile>> set =
      BuildIconSet(sizes, doc.Model.Background(), QStringLiteral("app"));
  ASSERT_TRUE(set);
  int compared = 0;
  // Only three of the set's sizes are checked. compared counts the matching paths, so a missing
  // file fails at the end instead of passing silently.
  for (const int n : {16, 48, 256}) {
    const QString path = QStringLiteral("hicolor/%1x%1/apps/app.png").arg(n);
    for (const IconSetFile& file : *set) {
      if (file.Path != path) continue;
      // The decoded PNG may come back in another format; converting to ARGB32 makes the QImage
      // comparison one of pixels only.
      EXPECT_EQ(DecodePng(file.Bytes).convertToFormat(QImage::Format_ARGB32),
                Rendered(Drawing(), n))
          << n;
      ++compared;
    }
  }
  EXPECT_EQ(compared, 3);
}

TEST_F(SvgSourceDocument, ADocumentFileKeepsTheSource) {
  const QString saved = dir.filePath(QStringLiteral("doc.lumx"));
  ASSERT_TRUE(Succeeded(SaveDocument(doc, saved)));
  const FileOpenResult opened = LoadAnyFile(saved);
  ASSERT_TRUE(opened.Document);
  // An empty warning means loading the saved file raised no problem with its sources.
  EXPECT_TRUE(opened.Warning.isEmpty());
  const IconLayer& layer = opened.Document->Model.Layers()[0];
  ASSERT_TRUE(layer.RendersFromSource());
  EXPECT_EQ(layer.Source->Bytes(), Drawing());
  for (int n : kSizes) EXPECT_EQ(opened.Document->SizeImage(n), Rendered(Drawing(), n)) << n;
}

TEST_F(SvgSourceDocument, ALayerWithoutItsSourceIsWrittenAsBefore) {
  PageContent plain = doc.Model.MainPage();
  plain.Layers[0].Source.reset();
  // Serializing with the source removed gives the plain file, which must carry no sources tag at
  // all.
  const QByteArray before = ClsStore().SerializeDocument(0, plain, {}).value_or(QByteArray());
  ASSERT_FALSE(before.isEmpty());
  EXPECT_FALSE(before.contains(ClsStore::kSourcesTag));

  // Drawn on, the layer is pixels like any other: the file is the one without a source.
  doc.BeginEdit();
  doc.Selected()->Image.setPixel(0, 0, qRgba(1, 2, 3, 255));
  doc.RebuildComposite(false);
  PageContent edited = doc.Model.MainPage();
  const QByteArray drawnOn = ClsStore().SerializeDocument(0, edited, {}).value_or(QByteArray());
  edited.Layers[0].Source.reset();
  EXPECT_EQ(drawnOn, ClsStore().SerializeDocument(0, edited, {}).value_or(QByteArray()));
}

// A sources section as the writer lays it out, with each field open to damage.
struct SourceEntry {
  // recorded, when given, is written in place of the bytes' real length, so an entry can claim
  // more or fewer bytes than it holds.
  SourceEntry(int32_t layerIndex, QByteArray svg, std::optional<int32_t> recorded = std::nullopt)
      : layer(layerIndex), bytes(std::move(svg)), length(recorded) {}
  int32_t layer;
  QByteArray bytes;
  std::optional<int32_t> length;  // the recorded length when it is not the bytes'
};
// Lays out the tag VSRC, an int16 version, an int32 body length, then an int32 count and, per
// entry, an int32 layer, an int32 length and the bytes, all little-endian. For one entry of 300
// bytes the body is 4 + 4 + 4 + 300 = 312 and the section 4 + 2 + 4 + 312 = 322 bytes. count and
// length replace the true values when given.
QByteArray SourcesSection(const std::vector<SourceEntry>& entries, int16_t version = 1,
                          std::optional<int32_t> count = std::nullopt,
                          std::optional<int32_t> length = std::nullopt) {
  // put writes sizeof(v) bytes, so the argument's type sets the width: int16_t gives 2 and int32_t
  // gives 4.
  const auto put = [](QByteArray& out, auto v) {
    char b[sizeof(v)];
    qToLittleEndian(v, b);
    out.append(b, sizeof(v));
  };
  QByteArray body;
  put(body, count.value_or(int32_t(entries.size())));
  for (const SourceEntry& e : entries) {
    put(body, e.layer);
    put(body, e.length.value_or(int32_t(e.bytes.size())));
    body.append(e.bytes);
  }
  QByteArray out("VSRC");
  put(out, version);
  put(out, length.value_or(int32_t(body.size())));
  return out + body;
}

TEST_F(SvgSourceDocument, DamagedSourcesOpenThePixelsAndSaySo) {
  PageContent main = doc.Model.MainPage();
  main.Layers[0].Source.reset();
  // The main page without any source; the rows append their section after these bytes.
  const QByteArray mainOnly = ClsStore().SerializeDocument(0, main, {}).value_or(QByteArray());
  ASSERT_FALSE(mainOnly.isEmpty());
  const QByteArray svg = Drawing();
  // A size drawn by hand after the sources: it is still found when the sources are framed.
  DrawnSizes drawn;
  drawn[16].Page.Width = drawn[16].Page.Height = 16;
  drawn[16].Page.Layers.push_back(LayerFromPicture(testing_files::RandomImage(16, 16, 5), 16, 16));
  const QByteArray withSize = ClsStore().SerializeDocument(0, main, drawn).value_or(QByteArray());
  // The tail that the drawn size adds after the main page. Cutting at mainOnly.size() holds only
  // while the main page is written the same way with and without drawn sizes.
  const QByteArray sizeSection = withSize.mid(mainOnly.size());
  ASSERT_TRUE(sizeSection.startsWith(ClsStore::kSizesTag));

  // Refused: the section is whole, the SVG reader refuses the drawing (what FitsReadLimits, which
  // decodes nothing, cannot tell).
  enum Outcome { Kept, Refused, Dropped, DroppedWithoutSizes };
  const struct {
    const char* name;
    QByteArray section;
    Outcome outcome;
  } rows[] = {
      {"whole", SourcesSection({{0, svg}}), Kept},
      {"another version", SourcesSection({{0, svg}}, 2), Dropped},
      {"no source", SourcesSection({}, 1, 0), Dropped},
      {"more sources than layers", SourcesSection({{0, svg}, {1, svg}}), Dropped},
      {"layer index past the stack", SourcesSection({{1, svg}}), Dropped},
      {"negative layer index", SourcesSection({{-1, svg}}), Dropped},
      {"empty drawing", SourcesSection({{0, QByteArray()}}), Dropped},
      {"recorded length past the section", SourcesSection({{0, svg, int32_t(svg.size() + 1)}}),
       Dropped},
      {"recorded length over the SVG limit",
       SourcesSection({{0, svg, int32_t(svg_limits::kMaxFileBytes + 1)}}), Dropped},
      {"bytes after the entries", SourcesSection({{0, svg + "x", int32_t(svg.size())}}), Dropped},
      {"not an SVG", SourcesSection({{0, QByteArray("<html></html>")}}), Refused},
      {"an SVG the reader refuses",
       SourcesSection({{0, QByteArray("<svg xmlns='http://www.w3.org/2000/svg'/>")}}), Refused},
      {"section longer than the file", SourcesSection({{0, svg}}, 1, {}, 1 << 30),
       DroppedWithoutSizes},
      {"negative section length", SourcesSection({{0, svg}}, 1, {}, -4), DroppedWithoutSizes},
  };
  // For every row the layer's pixels survive. A source is kept only when Kept, every other outcome
  // reports a problem beginning with kDamagedSources, and FitsReadLimits accepts only the rows
  // whose framing and lengths hold.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const auto read = ClsStore().ParseDocument(mainOnly + row.section + sizeSection);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->Layers.size(), 1u);
    EXPECT_EQ(read->Layers[0].Image, doc.Model.Layers()[0].Image);
    EXPECT_EQ(read->Layers[0].RendersFromSource(), row.outcome == Kept);
    EXPECT_EQ(read->SourcesProblem.startsWith(ClsStore::kDamagedSources), row.outcome != Kept);
    EXPECT_EQ(read->Sizes.size(), row.outcome == DroppedWithoutSizes ? 0u : 1u);
    EXPECT_EQ(ClsStore::FitsReadLimits(mainOnly + row.section + sizeSection),
              row.outcome == Kept || row.outcome == Refused);
  }

  // A refused drawing is named with the reader's reason, and the window hears of it.
  const QByteArray refused =
      mainOnly + SourcesSection({{0, QByteArray("<svg xmlns='http://www.w3.org/2000/svg'/>")}});
  // The refused drawing alone, with no size section after it, so the problem text comes from the
  // reader.
  const auto read = ClsStore().ParseDocument(refused);
  ASSERT_TRUE(read);
  EXPECT_TRUE(read->SourcesProblem.contains(QStringLiteral("layer 1: The SVG has no size")))
      << read->SourcesProblem.toStdString();
  const QString path = WriteFile(dir, QStringLiteral("refused.lumx"), refused);
  const FileOpenResult opened = LoadAnyFile(path);
  ASSERT_TRUE(opened.Document);
  EXPECT_EQ(opened.Warning, read->SourcesProblem);
  // After the refusal the document does not draw its sizes from sources.
  EXPECT_FALSE(opened.Document->SizesFromSources());
}

TEST_F(SvgSourceDocument, EveryCutInsideTheSourcesOpensThePixels) {
  const QByteArray bytes =
      ClsStore().SerializeDocument(0, doc.Model.MainPage(), {}).value_or(QByteArray());
  const qsizetype at = bytes.indexOf(ClsStore::kSourcesTag);
  ASSERT_GT(at, 0);
  // Cuts at every seventh byte, starting inside the sources tag and stopping before the full
  // length. Every cut must still parse, give the one pixel layer without a source, and report a
  // problem.
  for (qsizetype n = at + 1; n < bytes.size(); n += 7) {
    const auto read = ClsStore().ParseDocument(bytes.left(n));
    ASSERT_TRUE(read) << n;
    ASSERT_EQ(read->Layers.size(), 1u) << n;
    ASSERT_FALSE(read->Layers[0].RendersFromSource()) << n;
    ASSERT_FALSE(read->Problems().isEmpty()) << n;
  }
}

}  // namespace
