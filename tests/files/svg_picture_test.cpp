/*
 * Tests the SVG reader: drawings of common features must render within 2 per channel of the
 * rsvg-convert command-line renderer, malformed or oversized drawings must be refused with a
 * message naming the bound they break, and drawings under those bounds must be read. Further tests
 * check that nothing outside the given bytes is loaded, that SVG is recognised by content,
 * compressed or not, and that sizes keep their proportions when opened or fitted into a page. The
 * last test drives OpenFile and OpenOrImport on an IconDocument, checking page size, placement and
 * refusal. Helpers build SVG text around a fixed 48 x 48 viewBox, gzip it and compare pictures.
 */
#include "files/svg_picture.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "core/icon_document.h"
#include "file_result_support.h"
#include "files/document_files.h"

namespace {

// Adding 16 to the window bits makes zlib write a gzip header and trailer, as compressed SVG files
// have; the output is sized from deflateBound plus 64 spare bytes so that a single deflate with
// Z_FINISH must end the stream, then cut to total_out.
QByteArray Gzip(const QByteArray& plain) {
  z_stream s{};
  EXPECT_EQ(deflateInit2(&s, 9, Z_DEFLATED, 16 + MAX_WBITS, 9, Z_DEFAULT_STRATEGY), Z_OK);
  QByteArray out(qsizetype(deflateBound(&s, uLong(plain.size()))) + 64, '\0');
  s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.constData()));
  s.avail_in = uInt(plain.size());
  s.next_out = reinterpret_cast<Bytef*>(out.data());
  s.avail_out = uInt(out.size());
  EXPECT_EQ(deflate(&s, Z_FINISH), Z_STREAM_END);
  out.truncate(qsizetype(s.total_out));
  deflateEnd(&s);
  return out;
}

// Every body sits in a root with viewBox 0 0 48 48; the default size attribute makes the drawing
// 48 x 48, and passing an empty size leaves the viewBox alone to give it.
QByteArray Svg(const QByteArray& body, const QByteArray& size = "width=\"48\" height=\"48\"") {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" " +
         size + " viewBox=\"0 0 48 48\">" + body + "</svg>";
}

// A failed open is recorded as a test failure but the path is still returned, so the caller's
// later read reports the problem too.
QString WriteFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
  const QString path = dir.filePath(name);
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
  return path;
}

// The largest difference of any channel between two pictures, compared premultiplied (where
// a transparent pixel's colour does not matter).
int LargestDifference(const QImage& a, const QImage& b) {
  const QImage pa = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const QImage pb = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  // Differing sizes return 256, more than any channel difference of 255 can reach, so a wrong size
  // fails any bound such as 2.
  if (pa.size() != pb.size()) return 256;
  int worst = 0;
  for (int y = 0; y < pa.height(); ++y) {
    const auto* ra = reinterpret_cast<const QRgb*>(pa.constScanLine(y));
    const auto* rb = reinterpret_cast<const QRgb*>(pb.constScanLine(y));
    for (int x = 0; x < pa.width(); ++x) {
      // Each shift picks one byte of the premultiplied pixel, alpha included, so a wrong coverage
      // counts as well as a wrong colour.
      for (int shift : {0, 8, 16, 24}) {
        worst =
            std::max(worst, std::abs(int((ra[x] >> shift) & 0xff) - int((rb[x] >> shift) & 0xff)));
      }
    }
  }
  return worst;
}

// Counts pixels with any alpha above 0, not only fully opaque ones, so soft edges count as drawn.
int OpaquePixels(const QImage& image) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) count += qAlpha(image.pixel(x, y)) > 0;
  }
  return count;
}

struct Feature {
  const char* Name;
  QByteArray File;
};

// A 4 x 4 partly transparent green PNG carried as a base64 data URI, so the drawing holds its
// picture inside its own bytes.
QByteArray EmbeddedPng() {
  QImage picture(4, 4, QImage::Format_ARGB32);
  picture.fill(qRgba(20, 160, 60, 200));
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "png");
  return "data:image/png;base64," + png.toBase64();
}

// Each feature exercises one part of the renderer: the text case names a font so that both
// renderers use the same glyphs, the viewBox-only case leaves the size to the viewBox, and the
// svgz case is a gzip-compressed file.
std::vector<Feature> Features() {
  return {
      {"solid", Svg("<rect x='6' y='8' width='30' height='28' rx='5' fill='#3a7bd5'/>"
                    "<circle cx='32' cy='30' r='12' fill='#e0304a' fill-opacity='0.6'/>")},
      {"linear gradient",
       Svg("<defs><linearGradient id='g' x1='0' y1='0' x2='1' y2='1'>"
           "<stop offset='0' stop-color='#ff8000'/><stop offset='1' stop-color='#0040ff' "
           "stop-opacity='0.3'/></linearGradient></defs>"
           "<rect x='4' y='4' width='40' height='40' fill='url(#g)'/>")},
      {"radial gradient",
       Svg("<defs><radialGradient id='g' cx='0.4' cy='0.4' r='0.6'>"
           "<stop offset='0' stop-color='#fff'/><stop offset='1' stop-color='#208040'/>"
           "</radialGradient></defs><circle cx='24' cy='24' r='20' fill='url(#g)'/>")},
      {"clip path", Svg("<defs><clipPath id='c'><circle cx='24' cy='24' r='15'/></clipPath>"
                        "</defs><rect x='0' y='10' width='48' height='20' fill='#803090' "
                        "clip-path='url(#c)'/>")},
      {"mask", Svg("<defs><linearGradient id='m'><stop offset='0' stop-color='#fff'/>"
                   "<stop offset='1' stop-color='#000'/></linearGradient>"
                   "<mask id='k'><rect width='48' height='48' fill='url(#m)'/></mask></defs>"
                   "<rect x='4' y='4' width='40' height='40' fill='#c02020' mask='url(#k)'/>")},
      {"blur", Svg("<defs><filter id='b'><feGaussianBlur stdDeviation='3'/></filter></defs>"
                   "<rect x='12' y='12' width='24' height='24' fill='#102060' "
                   "filter='url(#b)'/>")},
      {"text", Svg("<text x='3' y='34' font-family='DejaVu Sans' font-size='26' "
                   "fill='#202020'>Ag</text>")},
      {"viewBox only", Svg("<path d='M4 44 L24 4 L44 44 Z' fill='#208080'/>", "")},
      {"embedded picture",
       Svg("<image x='8' y='8' width='32' height='32' image-rendering='optimizeSpeed' href='" +
           EmbeddedPng() + "'/>")},
      {"svgz", Gzip(Svg("<ellipse cx='24' cy='24' rx='20' ry='12' fill='#f0a000' "
                        "stroke='#000' stroke-width='2'/>"))},
  };
}

}  // namespace

TEST(SvgPicture, FeaturesDrawAsTheCommandLineRendererDrawsThem) {
  const QString converter = QStandardPaths::findExecutable(QStringLiteral("rsvg-convert"));
  // The reference renderer is optional; without it the test is skipped rather than failed.
  if (converter.isEmpty()) GTEST_SKIP() << "rsvg-convert is not installed";
  QTemporaryDir dir;
  for (const Feature& feature : Features()) {
    const QString path = WriteFile(dir, QStringLiteral("f.svg"), feature.File);
    const FileResultOr<SvgPicture> svg = SvgPicture::Read(feature.File);
    ASSERT_TRUE(Succeeded(svg)) << feature.Name;
    // The sides run from the smallest icon size to the page limit, so scaling is compared both
    // well below and well above the drawing's own 48.
    for (int side : {16, 48, 256, IconDocument::kMaxPageSide}) {
      SCOPED_TRACE(std::string(feature.Name) + " at " + std::to_string(side));
      const QString out = dir.filePath(QStringLiteral("f.png"));
      // The old output is removed first, so a converter run that writes nothing cannot pass by
      // reading the previous side's picture.
      QFile::remove(out);
      QProcess convert;
      convert.start(converter, {QStringLiteral("-w"), QString::number(side), QStringLiteral("-h"),
                                QString::number(side), QStringLiteral("-o"), out, path});
      ASSERT_TRUE(convert.waitForFinished(30000));
      ASSERT_EQ(convert.exitCode(), 0) << convert.readAllStandardError().toStdString();
      const QImage expected(out);
      ASSERT_EQ(expected.size(), QSize(side, side));
      // More than one twentieth of the reference must be non-transparent, so a blank reference
      // cannot let a blank rendering pass.
      ASSERT_GT(OpaquePixels(expected), side * side / 20);  // the feature draws something
      const FileResultOr<QImage> drawn = svg->Render(QSize(side, side));
      ASSERT_TRUE(Succeeded(drawn));
      // Rendering must return straight, not premultiplied, ARGB32; the comparison converts both
      // pictures to premultiplied itself.
      EXPECT_EQ(drawn->format(), QImage::Format_ARGB32);
      EXPECT_LE(LargestDifference(*drawn, expected), 2);
    }
  }
}

TEST(SvgPicture, MalformedDrawingsAreRefusedWithTheirReason) {
  QByteArray deep;
  // 200 nested groups go past the nesting bound of 128.
  for (int i = 0; i < 200; ++i) deep += "<g>";
  deep += "<rect width='4' height='4'/>";
  for (int i = 0; i < 200; ++i) deep += "</g>";
  // 10001 rectangles is one over the 10000 element bound.
  const QByteArray many = QByteArray("<rect width='1' height='1'/>").repeated(10001);
  // 25 primitives in one filter go past the 24 filter steps allowed.
  const QByteArray steps = "<filter id='f'>" +
                           QByteArray("<feFlood flood-color='red'/>").repeated(25) +
                           "</filter><rect width='9' height='9' filter='url(#f)'/>";
  // Seven levels of ten reuses each draw ten million rectangles from 70 elements.
  QByteArray reuse = "<defs><g id='l0'><rect width='4' height='4'/></g>";
  for (int level = 1; level <= 7; ++level) {
    reuse += "<g id='l" + QByteArray::number(level) + "'>" +
             ("<use href='#l" + QByteArray::number(level - 1) + "'/>").repeated(10) + "</g>";
  }
  reuse += "</defs><use href='#l7'/>";
  // A path of 2001 vertices with marker-mid draws the 20-rectangle marker at each inner vertex,
  // far past 10000 drawn elements from few written ones.
  QByteArray vertices = "M0 0";
  for (int v = 0; v < 2000; ++v) vertices += " L" + QByteArray::number(v % 48) + " 9";
  const QByteArray markers =
      "<marker id='m'>" + QByteArray("<rect width='9' height='9'/>").repeated(20) +
      "</marker><path d='" + vertices + "' marker-mid='url(#m)' stroke='red'/>";
  // Entity b is defined from entity a; an entity made of other entities is refused whatever it
  // expands to.
  QByteArray laughs = "<!DOCTYPE svg [<!ENTITY a \"ha\"><!ENTITY b \"&a;&a;&a;&a;\">]>";
  // 32 MiB of spaces compress to a small file but inflate past the 16 MiB bound.
  const QByteArray bomb = Gzip(QByteArray(32 << 20, ' '));
  // Half of a valid compressed drawing, for the damaged-stream case.
  const QByteArray solid = Gzip(Features()[0].File);
  // Each expected message is matched as a substring, so it holds only the part naming the reason.
  // Traced bounds: nine texts of 1000 characters are 9000 bytes, past 8 KiB, and one of 1025
  // passes 1024; a path of 3000 segments is 15004 bytes, under 16 KiB alone, but 18 of them exceed
  // 256 KiB, while 3300 segments give 16504 bytes, past 16 KiB; 200 uses of a 100000-character
  // entity expand to 20 million characters.
  const struct {
    const char* Name;
    QByteArray File;
    const char* Message;
  } cases[] = {
      {"huge dimensions", Svg("", "width='1e9' height='1e9'"), "size (1e+09 x 1e+09) is out"},
      {"zero width", Svg("", "width='0' height='10'"), "size (0 x 10) is out of range"},
      {"no size at all", "<svg xmlns='http://www.w3.org/2000/svg'/>", "has no size"},
      {"deep nesting", Svg(deep), "nested more than 128 deep"},
      {"too many elements", Svg(many), "more than 10000 elements"},
      {"too many filter steps", Svg(steps), "more than 24 filter steps drawn"},
      {"filter applied too often",
       Svg("<filter id='f'><feGaussianBlur stdDeviation='5'/></filter>" +
           QByteArray("<rect width='9' height='9' filter='url(#f)'/>").repeated(25)),
       "more than 24 filter steps drawn"},
      {"style sheet filtering every element",
       Svg("<style>rect{filter:url(#f)}</style><filter id='f'><feOffset/></filter>" +
           QByteArray("<rect width='9' height='9'/>").repeated(30)),
       "more than 24 filter steps drawn"},
      {"too many layers",
       Svg(QByteArray("<g opacity='0.5'><rect width='9' height='9'/></g>").repeated(801)),
       "more than 800 elements drawn with opacity"},
      {"style attributes layering",
       Svg(QByteArray("<rect width='9' height='9' style='fill:red; mask : url(#m)'/>")
               .repeated(201)),
       "more than 800 elements drawn with opacity"},
      {"reuse multiplying elements", Svg(reuse), "more than 10000 elements drawn"},
      {"markers multiplying elements", Svg(markers), "more than 10000 elements drawn"},
      {"too much text",
       Svg(QByteArray("<text y='9'>" + QByteArray(1000, 'x') + "</text>").repeated(9)),
       "more than 8 KiB of text drawn"},
      {"too long a text", Svg("<text y='9'>" + QByteArray(1025, 'x') + "</text>"),
       "a text longer than 1024 characters"},
      {"too much path data",
       Svg(QByteArray("<path d='M0 0" + QByteArray(" L1 1").repeated(3000) + "'/>").repeated(18)),
       "more than 256 KiB of path data drawn"},
      {"too long a path", Svg("<path d='M0 0" + QByteArray(" L1 1").repeated(3300) + "'/>"),
       "a path longer than 16 KiB"},
      {"embedded picture too large",
       Svg("<image width='9' height='9' href='data:image/png;base64," +
           QByteArray("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x10\0\0\0\x10\0", 24).toBase64() +
           "'/>"),
       "embeds a picture larger than"},
      {"embedded SVG",
       Svg("<image width='9' height='9' href='data:image/svg+xml;base64," + Svg("").toBase64() +
           "'/>"),
       "embeds something other than a PNG, GIF or JPEG"},
      {"reuse loop", Svg("<g id='a'><use href='#b'/></g><g id='b'><use href='#a'/></g>"),
       "references loop"},
      {"morphology",
       Svg("<filter id='f'><feMorphology radius='40'/></filter><rect width='9' height='9' "
           "filter='url(#f)'/>"),
       "it uses feMorphology"},
      {"outside entity",
       "<!DOCTYPE svg [<!ENTITY p SYSTEM \"file:///etc/passwd\">]>" + Svg("<text>&p;</text>"),
       "entities from other files or the network"},
      {"entity of entities", laughs + Svg("<text>&b;</text>"), "made of other entities"},
      {"entity expanding too far",
       "<!DOCTYPE svg [<!ENTITY a \"" + QByteArray(100000, 'x') + "\">]>" +
           Svg("<text>" + QByteArray("&a;").repeated(200) + "</text>"),
       "its entities expand too far"},
      {"gzip bomb", bomb, "inflates to more than 16 MiB"},
      {"cut-short gzip", solid.left(solid.size() / 2), "compressed SVG is damaged"},
      {"not XML inside", Svg("<rect width='4' height='4'></g>"), "Invalid File: "},
      {"not SVG", "<html><body/></html>", "Invalid File"},
  };
  // Only Read is called, so each bound must be checked while reading, before any rendering; a
  // one-step filter drawn 25 times, or applied to 30 rectangles by a style sheet rule, counts each
  // use as a step.
  for (const auto& c : cases) {
    const FileResultOr<SvgPicture> svg = SvgPicture::Read(c.File);
    EXPECT_FALSE(svg.Ok()) << c.Name;
    EXPECT_TRUE(svg.Message().contains(QLatin1String(c.Message)))
        << c.Name << ": " << svg.Message().toStdString();
  }
}

TEST(SvgPicture, DrawingsWithinTheBoundsAreRead) {
  // The shadow filter has five primitives; on four circles that makes 20 filter steps, within the
  // 24 allowed.
  const QByteArray shadow =
      "<filter id='s'><feGaussianBlur in='SourceAlpha' stdDeviation='2'/><feOffset dx='1' "
      "dy='1'/><feFlood flood-opacity='0.4'/><feComposite operator='in' in2='SourceAlpha'/>"
      "<feMerge><feMergeNode/><feMergeNode in='SourceGraphic'/></feMerge></filter>";
  // Each case stays under a bound that a refused case breaks: fill, stroke and stop opacities do
  // not count as layers even 900 times, 9000 rectangles are under 10000 elements, 800 uses of a
  // ten-rectangle group draw 8000, and metadata characters are not counted as drawn text.
  const struct {
    const char* Name;
    QByteArray File;
  } cases[] = {
      {"colour opacities are no layers",
       Svg("<style>.a{fill-opacity:.5;stop-opacity:1}</style>" +
           QByteArray("<rect class='a' width='9' height='9' style='fill-opacity:0.5;"
                      "stroke-opacity:1'/>")
               .repeated(900))},
      {"a shadow on four shapes",
       Svg(shadow + QByteArray("<circle r='9' filter='url(#s)'/>").repeated(4))},
      {"many plain shapes", Svg(QByteArray("<rect width='9' height='9'/>").repeated(9000))},
      {"reuse within the bounds",
       Svg("<defs><g id='a'>" + QByteArray("<rect width='2' height='2'/>").repeated(10) +
           "</g></defs>" + QByteArray("<use href='#a'/>").repeated(800))},
      {"metadata text is not drawn",
       Svg("<metadata>" + QByteArray(20000, 'm') + "</metadata><title>t</title>")},
  };
  for (const auto& c : cases) EXPECT_TRUE(Succeeded(SvgPicture::Read(c.File))) << c.Name;
}

TEST(SvgPicture, NothingOutsideTheBytesIsRead) {
  QTemporaryDir dir;
  QImage red(8, 8, QImage::Format_ARGB32);
  red.fill(qRgb(255, 0, 0));
  ASSERT_TRUE(red.save(dir.filePath(QStringLiteral("red.png"))));
  const QByteArray absolute = QDir(dir.path()).absoluteFilePath(QStringLiteral("red.png")).toUtf8();
  // Five references reach outside the bytes: a relative path, an absolute path, a file URL, an
  // HTTP URL on the local machine, and an XInclude of a local file inside a text.
  const QByteArray file = Svg(
      "<image width='48' height='48' xlink:href='red.png'/>"
      "<image width='48' height='48' href='" +
      absolute +
      "'/>"
      "<image width='48' height='48' href='file://" +
      absolute +
      "'/>"
      "<image width='48' height='48' href='http://127.0.0.1:9/red.png'/>"
      "<text x='0' y='20' font-size='20'><xi:include xmlns:xi='http://www.w3.org/2001/XInclude' "
      "href='/etc/passwd' parse='text'/></text>");
  const QString path = WriteFile(dir, QStringLiteral("refs.svg"), file);

  // With no requested size and a limit of 512, the drawing is read at its own 48 x 48; no pixel
  // may be drawn, so every external reference, including the included text, was ignored.
  const FileResultOr<SvgFileImage> drawn = ReadSvgFile(path, QSize(), 512);
  ASSERT_TRUE(Succeeded(drawn));
  EXPECT_EQ(drawn->Image.size(), QSize(48, 48));
  EXPECT_EQ(OpaquePixels(drawn->Image), 0);

  // The same file drawn with its folder as the base does show the picture beside it, so the
  // blank result above is the reader's doing, not a broken reference.
  const QString converter = QStandardPaths::findExecutable(QStringLiteral("rsvg-convert"));
  // Without rsvg-convert the comparison is skipped, but the checks above still count.
  if (converter.isEmpty()) return;
  QProcess convert;
  convert.start(converter, {QStringLiteral("-o"), dir.filePath(QStringLiteral("o.png")), path});
  ASSERT_TRUE(convert.waitForFinished(30000));
  // The centre pixel is red only when the converter loaded red.png from beside the file.
  EXPECT_EQ(QImage(dir.filePath(QStringLiteral("o.png"))).pixel(24, 24), qRgb(255, 0, 0));
}

TEST(SvgPicture, RecognisedByContent) {
  const QByteArray svg = Svg("");
  // Recognition goes by the leading content: a byte-order mark, an XML declaration, comments, a
  // doctype whose internal subset holds a '>' inside an entity value, and unknown declarations are
  // passed over, while text or another root element first means not SVG; compressed input is
  // inflated first, and 300 bytes of a larger stream are enough to reach the root.
  const struct {
    const char* Name;
    QByteArray Head;
    bool IsSvg;
  } cases[] = {
      {"plain", svg, true},
      {"prolog, comment, doctype",
       "\xEF\xBB\xBF<?xml version='1.0'?>\n<!-- made by hand -->\n<!DOCTYPE svg PUBLIC "
       "\"-//W3C//DTD SVG 1.1//EN\" \"x.dtd\" [<!ENTITY a \"b>\">]>\n" +
           svg,
       true},
      {"prefixed root", "<svg:svg xmlns:svg='http://www.w3.org/2000/svg'/>", true},
      {"compressed", Gzip(svg), true},
      {"compressed start only", Gzip(svg + QByteArray(200000, ' ')).left(300), true},
      {"unknown declaration before the root", "<!X><svg/>", true},
      {"other root", "<?xml version='1.0'?><html/>", false},
      {"text before the root", "hello <svg/>", false},
      {"compressed other", Gzip("<html/>"), false},
      {"png", QByteArray("\x89PNG\r\n\x1a\n", 8), false},
      {"empty", QByteArray(), false},
  };
  for (const auto& c : cases) EXPECT_EQ(LooksLikeSvg(c.Head), c.IsSvg) << c.Name;
}

TEST(SvgPicture, SizesKeepProportions) {
  // Opening scales down only when the longer side passes the limit, and parts of a pixel round up
  // to at least 1: 1000 x 500 becomes 512 x 256, 10.2 x 10 becomes 11 x 10, 4000 x 1 becomes 512 x
  // 1. Fitting scales up or down: 0.2 x 0.3 scales by min(32 / 0.2, 64 / 0.3) = 160 to 32 x 48.
  const struct {
    QSizeF Intrinsic;
    QSize Open;          // longer side at most 512 here
    QSize FitInto32x64;  // Import into a 32 x 64 page
  } cases[] = {
      {{48, 48}, {48, 48}, {32, 32}},   {{1000, 500}, {512, 256}, {32, 16}},
      {{10.2, 10}, {11, 10}, {32, 32}}, {{4000, 1}, {512, 1}, {32, 1}},
      {{0.2, 0.3}, {1, 1}, {32, 48}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SvgOpenSize(c.Intrinsic, 512), c.Open) << c.Intrinsic.width();
    EXPECT_EQ(SvgFitSize(c.Intrinsic, QSize(32, 64)), c.FitInto32x64) << c.Intrinsic.width();
  }
}

TEST(SvgPicture, OpenMakesAPageOfTheDrawingsSizeAndImportFitsThePage) {
  QTemporaryDir dir;
  // No width and height: the viewBox (1500 x 3000) gives the size, scaled to the page limit of
  // 1024 on the longer side.
  const QByteArray tall =
      "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 1500 3000'>"
      "<rect width='1500' height='3000' fill='#00f'/>"
      "<rect y='2990' width='1500' height='10' fill='#f00'/></svg>";
  // The name says nothing: the content is what counts.
  const QString path = WriteFile(dir, QStringLiteral("drawing.png"), Gzip(tall));
  IconDocument doc;
  // OpenFile goes by content, so the compressed drawing under a .png name opens as SVG, into a
  // page with a single layer.
  ASSERT_TRUE(Succeeded(OpenFile(doc, path)));
  EXPECT_EQ(doc.Model.PageWidth(), 512);
  EXPECT_EQ(doc.Model.PageHeight(), 1024);
  ASSERT_EQ(doc.LayerCount(), 1);
  const QImage& drawn = doc.Model.Layers()[0].Image;
  ASSERT_EQ(drawn.size(), QSize(512, 1024));
  EXPECT_EQ(drawn.pixel(3, 3), qRgb(0, 0, 255));
  // The whole drawing is on the page: its bottom strip is the last rows.
  EXPECT_EQ(drawn.pixel(500, 1022), qRgb(255, 0, 0));

  IconDocument small;
  ASSERT_TRUE(Succeeded(OpenFile(small, WriteFile(dir, QStringLiteral("s.svg"),
                                                  Svg("<rect width='48' height='48' fill='#0f0'/>",
                                                      "width='20' height='12'")))));
  // A drawing sized 20 x 12 opens at that size, being under the page limit, even though its
  // viewBox is 48 x 48.
  EXPECT_EQ(small.Model.PageWidth(), 20);
  EXPECT_EQ(small.Model.PageHeight(), 12);

  // Imported into the 20 x 12 page, the 1:2 drawing is drawn at 6 x 12, centred.
  ASSERT_TRUE(Succeeded(OpenOrImport(small, path, true)));
  ASSERT_EQ(small.LayerCount(), 2);
  const IconLayer& imported = small.Model.Layers()[1];
  // The scale is min(20 / 1500, 12 / 3000) = 0.004, giving 6 x 12, and centring places it at (20 -
  // 6) / 2 = 7 across and 0 down.
  EXPECT_EQ(imported.Image.size(), QSize(6, 12));
  EXPECT_EQ(imported.Bounds.X, 7);
  EXPECT_EQ(imported.Bounds.Y, 0);
  EXPECT_EQ(imported.Image.pixel(5, 5), qRgb(0, 0, 255));

  // A refused drawing leaves the document as it was and names the file.
  const QString broken = WriteFile(dir, QStringLiteral("b.svg"), Svg("", "width='0' height='5'"));
  // Width 0 is refused at reading, so the document must keep both layers and the result must name
  // the file.
  const FileResult refused = OpenOrImport(small, broken, true);
  EXPECT_FALSE(refused.Ok());
  EXPECT_EQ(refused.File(), broken);
  EXPECT_EQ(small.LayerCount(), 2);

  // So does a file past the size bound, whatever its drawing.
  const QByteArray padded = Svg("<!--" + QByteArray(svg_limits::kMaxFileBytes, ' ') + "-->");
  const FileResult tooLarge =
      OpenOrImport(small, WriteFile(dir, QStringLiteral("l.svg"), padded), true);
  // The padding sits in an XML comment, so the drawing itself is valid and only its byte count,
  // kMaxFileBytes of padding plus the wrapper, can cause the refusal.
  EXPECT_EQ(tooLarge.Message(), kSvgTooLargeFileMessage);
  EXPECT_EQ(small.LayerCount(), 2);
}
