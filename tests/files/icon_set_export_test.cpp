/*
 * Builds and writes icon sets from a single page image and checks each file by decoding it back.
 * BuildIconSet returns an ordered list of path and bytes pairs: an ICO, an ICNS, hicolor PNGs,
 * favicon files and a web manifest. The tests read each file with the project's ICO, ICNS and PNG
 * readers and compare it with RenderIconImage of the same page. The helpers in the anonymous
 * namespace pull paths, bytes and offered ICO sides out of a built set. Later tests cover the
 * optional masks, the manifest, ExportIconSet writing to disk and stopping at the first failing
 * path, and the rule for set names.
 */
#include "files/icon_set_export.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "file_result_support.h"

#include "core/icon_templates.h"
#include "files/icns_writer.h"
#include "files/icon_file_reader.h"
#include "files/picture_export.h"
#include "files/png_codec.h"
#include "icns_test_reader.h"
#include "test_support.h"

using namespace testing_files;

namespace {

// Keeps the set's order, so comparing with an expected vector checks both which files are made and
// the order they come in.
std::vector<QString> Paths(const std::vector<IconSetFile>& files) {
  std::vector<QString> paths;
  for (const IconSetFile& f : files) paths.push_back(f.Path);
  return paths;
}

// When the path is absent this records a non-fatal failure and returns a reference to a static
// empty array, so the caller keeps running and fails later on decoding instead of crashing.
const QByteArray& BytesOf(const std::vector<IconSetFile>& files, const QString& path) {
  static const QByteArray none;
  for (const IconSetFile& f : files) {
    if (f.Path == path) return f.Bytes;
  }
  ADD_FAILURE() << "missing " << path.toStdString();
  return none;
}

// Widths of the records the ICO reader offers, in the reader's Offered order. The result is empty
// when the bytes do not read as an icon file, so an equality check fails rather than dereferencing
// nothing.
std::vector<int> IconSides(const QByteArray& ico) {
  std::vector<int> sides;
  const auto icon = ReadIconFile(ico);
  if (!icon) return sides;
  for (int k : icon->Offered) sides.push_back(icon->Records[k].Width);
  return sides;
}

// Gives a null QImage when the file cannot be opened, so a missing file shows up as an image
// mismatch.
QImage Read(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? DecodePng(f.readAll()) : QImage();
}

}  // namespace

TEST(IconSetExport, FilesPerPageSize) {
  using V = std::vector<QString>;
  auto hicolor = [](std::initializer_list<int> sizes) {
    V v;
    for (int s : sizes) v.push_back(QStringLiteral("hicolor/%1x%1/apps/app.png").arg(s));
    return v;
  };
  auto concat = [](std::initializer_list<V> parts) {
    V v;
    for (const V& p : parts) v.insert(v.end(), p.begin(), p.end());
    return v;
  };
  // In every row the ICO and the ICNS come first, then the hicolor PNGs, then the favicon folder.
  // The expected lists shrink with the larger side of the page: for 90x200 the larger side is 200,
  // so hicolor stops at 128 and icon-192 is made but icon-512 is not.
  const V head{"app.ico", "app.icns"};
  const struct {
    QSize page;
    V files;
    std::vector<int> ico, favicon;
  } rows[] = {
      {{1024, 1024},
       concat({head, hicolor({16, 22, 24, 32, 48, 64, 128, 256, 512}),
               {"favicon/favicon.ico", "favicon/apple-touch-icon.png", "favicon/icon-192.png",
                "favicon/icon-512.png", "favicon/site.webmanifest"}}),
       {256, 128, 64, 48, 32, 24, 16},
       {48, 32, 16}},
      {{512, 512},
       concat({head, hicolor({16, 22, 24, 32, 48, 64, 128, 256, 512}),
               {"favicon/favicon.ico", "favicon/apple-touch-icon.png", "favicon/icon-192.png",
                "favicon/icon-512.png", "favicon/site.webmanifest"}}),
       {256, 128, 64, 48, 32, 24, 16},
       {48, 32, 16}},
      {{90, 200},
       concat({head, hicolor({16, 22, 24, 32, 48, 64, 128}),
               {"favicon/favicon.ico", "favicon/apple-touch-icon.png", "favicon/icon-192.png",
                "favicon/site.webmanifest"}}),
       {128, 64, 48, 32, 24, 16},
       {48, 32, 16}},
      {{40, 40},
       concat({head, hicolor({16, 22, 24, 32}), {"favicon/favicon.ico", "favicon/site.webmanifest"}}),
       {32, 24, 16},
       {32, 16}},
      {{16, 3},
       concat({head, hicolor({16}), {"favicon/favicon.ico", "favicon/site.webmanifest"}}),
       {16},
       {16}},
  };
  for (const auto& row : rows) {
    // The width alone is enough to tell the rows apart in a failure trace, since no two rows share
    // one.
    SCOPED_TRACE(row.page.width());
    const auto built =
        BuildIconSet(RandomImage(row.page.width(), row.page.height(), 3), 0, "app");
    ASSERT_TRUE(Succeeded(built));
    const std::vector<IconSetFile>& files = *built;
    ASSERT_EQ(Paths(files), row.files);
    EXPECT_EQ(IconSides(BytesOf(files, "app.ico")), row.ico);
    EXPECT_EQ(IconSides(BytesOf(files, "favicon/favicon.ico")), row.favicon);
    const auto icns = ReadIcns(BytesOf(files, "app.icns"));
    ASSERT_TRUE(icns);
    // The ICNS must hold one element per type that IcnsElementTypes gives for the larger side,
    // plus one more element.
    EXPECT_EQ(icns->size(), IcnsElementTypes(std::max(row.page.width(), row.page.height())).size() + 1);
  }
  // A 15x15 page is one pixel under the smallest side in the rows, so it is refused, and the
  // message is expected to name 16.
  const auto tiny = BuildIconSet(RandomImage(15, 15, 3), 0, "app");
  EXPECT_FALSE(tiny);
  EXPECT_TRUE(tiny.Message().contains("16")) << tiny.Message().toStdString();
}

TEST(IconSetExport, EveryImageIsTheOneDownscaleAndTheTouchIconIsOpaque) {
  const QImage page = RandomImage(300, 200, 8);  // leaves transparent bands in every square
  // Runs once with background 0 and once with an opaque colour, because the touch icon's backdrop
  // depends on which one is given.
  for (const ARGB background : {ARGB(0), ARGB(0xFF3366CCu)}) {
    SCOPED_TRACE(background);
    const auto built = BuildIconSet(page, background, "app");
    ASSERT_TRUE(Succeeded(built));
    const std::vector<IconSetFile>& files = *built;
    // Every hicolor PNG must equal the downscale at its own side exactly, for each size
    // HicolorSizes gives for the page's longer side of 300.
    for (int s : HicolorSizes(300)) {
      const QImage png = DecodePng(BytesOf(files, QStringLiteral("hicolor/%1x%1/apps/app.png").arg(s)));
      EXPECT_EQ(png, RenderIconImage(page, s)) << s;
    }
    EXPECT_EQ(DecodePng(BytesOf(files, "favicon/icon-192.png")), RenderIconImage(page, 192));
    const auto ico = ReadIconFile(BytesOf(files, "app.ico"));
    ASSERT_TRUE(ico);
    // Only the records the reader offers are compared, each against the downscale at that record's
    // own width.
    for (int k : ico->Offered) {
      const QImage& image = ico->Records[k].Image;
      EXPECT_EQ(image, RenderIconImage(page, image.width())) << image.width();
    }
    const QImage touch = DecodePng(BytesOf(files, "favicon/apple-touch-icon.png"));
    ASSERT_EQ(touch.size(), QSize(180, 180));
    const QImage icon180 = RenderIconImage(page, 180);
    // With background 0 the touch icon is expected to sit on opaque white; otherwise it sits on
    // the given colour, whose alpha byte here is FF.
    const uint32_t under = background == 0 ? 0xFFFFFFFFu : background;
    // Every touch pixel must be opaque. Where the 180 render is fully transparent, the pixel must
    // be exactly the backdrop; where it is fully opaque, the pixel must be the render's pixel
    // unchanged. Partly transparent pixels are left unchecked.
    for (int y = 0; y < 180; ++y) {
      for (int x = 0; x < 180; ++x) {
        ASSERT_EQ(qAlpha(touch.pixel(x, y)), 255) << x << "," << y;
        if (qAlpha(icon180.pixel(x, y)) == 0) {
          ASSERT_EQ(touch.pixel(x, y), under) << x << "," << y;
        }
        if (qAlpha(icon180.pixel(x, y)) == 255) {
          ASSERT_EQ(touch.pixel(x, y), icon180.pixel(x, y));
        }
      }
    }
  }
}

// Checks `cut` against `whole` cut to the template's body: pixels with every corner inside are
// untouched, pixels with every corner outside are transparent, pixels on the edge keep their
// colour and at most their alpha. Returns how many edge pixels were partly kept.
int ExpectCut(const QImage& cut, const QImage& whole, IconTemplate kind) {
  EXPECT_EQ(cut.size(), whole.size());
  // The body is laid out for this image's own size, so each element or PNG of a set is checked
  // against its own geometry.
  const BodyShape body = TemplateGeometryFor(kind, QSizeF(whole.size())).Body;
  int partial = 0;
  for (int y = 0; y < whole.height(); ++y) {
    for (int x = 0; x < whole.width(); ++x) {
      int inside = 0;
      // The pixel's four corners are tested against the body. A count of 4 means wholly inside, 0
      // means wholly outside, and anything between (for example 2) marks an edge pixel.
      for (QPointF c : {QPointF(x, y), QPointF(x + 1, y), QPointF(x, y + 1), QPointF(x + 1, y + 1)}) {
        inside += body.Contains(c);
      }
      const QRgb got = cut.pixel(x, y), was = whole.pixel(x, y);
      if (inside == 4) {
        EXPECT_EQ(got, was) << x << "," << y;
      } else if (inside == 0) {
        EXPECT_EQ(qAlpha(got), 0) << x << "," << y;
      } else if (qAlpha(got) != 0) {
        EXPECT_EQ(got & 0xFFFFFFu, was & 0xFFFFFFu) << x << "," << y;
        EXPECT_LE(qAlpha(got), qAlpha(was)) << x << "," << y;
        // The count grows only when the alpha actually fell, so a return above 0 shows the cut was
        // anti-aliased rather than hard.
        partial += qAlpha(got) < qAlpha(was);
      }
      // Returns at the first failed expectation, so one bad image does not flood the output with
      // an expectation for every pixel.
      if (::testing::Test::HasFailure()) return partial;
    }
  }
  return partial;
}

// Each mask cuts only its own target's images, anti-aliased; off, the set is the set without
// masks, byte for byte.
TEST(IconSetExport, MasksCutOnlyTheirTargetsImages) {
  // Forces every pixel opaque, so any alpha below 255 in a masked image can only come from the
  // cut, and partly kept edges can be counted against full alpha.
  QImage page = RandomImage(256, 256, 21);
  for (int y = 0; y < 256; ++y) {
    for (int x = 0; x < 256; ++x) page.setPixel(x, y, page.pixel(x, y) | 0xFF000000u);
  }
  // The set built without masks is the byte-for-byte reference for every combination below.
  const auto plain = BuildIconSet(page, 0, "app");
  ASSERT_TRUE(Succeeded(plain));
  // Only the 192 PNG is checked against the body shape; the byte comparison in the loop covers
  // every favicon/icon- file.
  const QString web[] = {"favicon/icon-192.png"};
  // The four combinations of the two flags, including both off, which must reproduce the plain set
  // exactly.
  for (const IconSetMasks masks : {IconSetMasks{}, IconSetMasks{true, false},
                                   IconSetMasks{false, true}, IconSetMasks{true, true}}) {
    SCOPED_TRACE(testing::Message() << "macOS " << masks.MacOS << ", maskable " << masks.Maskable);
    const auto built = BuildIconSet(page, 0, "app", masks);
    ASSERT_TRUE(Succeeded(built));
    ASSERT_EQ(Paths(*built), Paths(*plain));
    for (size_t i = 0; i < built->size(); ++i) {
      const QString& path = (*built)[i].Path;
      // A file is a target of the macOS mask only if it is app.icns, and of the maskable mask only
      // if its path starts with favicon/icon-. Each non-target must be byte-identical to the plain
      // set, and each target must differ.
      const bool target = (masks.MacOS && path == "app.icns") ||
                          (masks.Maskable && path.startsWith("favicon/icon-"));
      EXPECT_EQ((*built)[i].Bytes == (*plain)[i].Bytes, !target) << path.toStdString();
    }
    if (masks.MacOS) {
      const auto cut = ReadIcns(BytesOf(*built, "app.icns"));
      const auto whole = ReadIcns(BytesOf(*plain, "app.icns"));
      ASSERT_TRUE(cut && whole);
      ASSERT_EQ(cut->size(), whole->size());
      for (size_t k = 0; k < cut->size(); ++k) {
        // The table-of-contents element carries no PNG, so it is passed over.
        if ((*cut)[k].Code == "TOC ") continue;
        SCOPED_TRACE((*cut)[k].Code.toStdString());
        const QImage image = DecodePng((*cut)[k].Data);
        // Every image element of the cut ICNS must pass the pixel checks and show at least one
        // partly kept edge pixel.
        EXPECT_GT(ExpectCut(image, DecodePng((*whole)[k].Data), IconTemplate::MacOS), 0);
      }
    }
    if (masks.Maskable) {
      for (const QString& path : web) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_GT(ExpectCut(DecodePng(BytesOf(*built, path)), DecodePng(BytesOf(*plain, path)),
                            IconTemplate::Maskable),
                  0);
      }
    }
  }
}

TEST(IconSetExport, TheManifestListsTheWebPngs) {
  const auto built = BuildIconSet(RandomImage(200, 200, 5), 0, "My App");
  ASSERT_TRUE(Succeeded(built));
  const std::vector<IconSetFile>& files = *built;
  // The manifest sits inside favicon/, so each src is resolved against that folder.
  const QJsonObject manifest = QJsonDocument::fromJson(BytesOf(files, "favicon/site.webmanifest")).object();
  EXPECT_EQ(manifest["name"].toString(), "My App");
  const QJsonArray icons = manifest["icons"].toArray();
  // Each entry's sizes string must match the size of the PNG it points at, so the manifest cannot
  // name a size the file does not have.
  ASSERT_EQ(icons.size(), 2);
  for (const QJsonValue& v : icons) {
    const QJsonObject icon = v.toObject();
    const QImage png = DecodePng(BytesOf(files, "favicon/" + icon["src"].toString()));
    EXPECT_EQ(icon["sizes"].toString(), QStringLiteral("%1x%2").arg(png.width()).arg(png.height()));
    EXPECT_EQ(icon["type"].toString(), "image/png");
  }
}

TEST(IconSetExport, WritingReplacesFilesAndStopsAtTheFirstFailure) {
  QTemporaryDir dir;
  const QDir root(dir.path());
  const QImage page = RandomImage(64, 64, 9);
  // An older set is replaced file by file.
  QFile old(root.filePath("app.ico"));
  // A three-byte file that is not an icon. After the export it must read as a full ICO, which
  // shows the existing file was overwritten rather than kept.
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("old");
  old.close();
  ASSERT_TRUE(Succeeded(ExportIconSet(page, 0, dir.path(), "app")));
  QFile ico(root.filePath("app.ico"));
  ASSERT_TRUE(ico.open(QIODevice::ReadOnly));
  // A 64 page offers sides from 64 down to 16, largest first.
  EXPECT_EQ(IconSides(ico.readAll()), (std::vector<int>{64, 48, 32, 24, 16}));
  EXPECT_EQ(Read(root.filePath("hicolor/64x64/apps/app.png")), RenderIconImage(page, 64));

  // A file where the favicon folder must go: everything before it is written, nothing after.
  QTemporaryDir second;
  const QDir target(second.path());
  QFile blocker(target.filePath("favicon"));
  // An empty plain file named favicon stands where the favicon folder has to be created.
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  const FileResult failure = ExportIconSet(page, 0, second.path(), "app");
  EXPECT_FALSE(failure);
  // The failure names the path that could not be made.
  EXPECT_EQ(failure.File(), target.filePath("favicon"));
  // Files that come before the favicon folder in the set's order were already written when the
  // export stopped.
  EXPECT_TRUE(QFile::exists(target.filePath("app.icns")));
  EXPECT_TRUE(QFile::exists(target.filePath("hicolor/16x16/apps/app.png")));
  // The blocker keeps size 0, so it was neither replaced nor written into.
  EXPECT_EQ(QFileInfo(target.filePath("favicon")).size(), 0);

  // A page that cannot make a set writes nothing at all.
  QTemporaryDir third;
  // A 10x10 page is under the smallest side, so the build fails before any file is written and the
  // folder stays empty.
  EXPECT_FALSE(ExportIconSet(RandomImage(10, 10, 1), 0, third.path(), "app"));
  EXPECT_TRUE(QDir(third.path()).isEmpty());
}

TEST(IconSetExport, NamesMustBePlainFileNames) {
  for (const char* good : {"app", "My App", "a.b"}) EXPECT_TRUE(IsIconSetName(good)) << good;
  // Empty names, dot-only names and names holding either path separator are refused, while a dot
  // inside a name is allowed.
  for (const char* bad : {"", ".", "..", "a/b", "a\\b"}) EXPECT_FALSE(IsIconSetName(bad)) << bad;
}
