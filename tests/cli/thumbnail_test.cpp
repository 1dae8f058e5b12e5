/*
 * Tests the thumbnail verb at three levels. MakeThumbnail scales a document's page to fit a square
 * and centres it. ParseCommandLine checks the size argument. The built tool writes a PNG, or exits
 * with 2 or 3 and leaves an earlier output in place.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include "cli/cli_options.h"
#include "cli/thumbnail.h"
#include "core/icon_document.h"
#include "files/document_files.h"

namespace {

// A page with one layer filled opaque red, so every pixel inside the page is red and anything
// outside it is transparent.
IconDocument RedPage(int width, int height) {
  IconDocument doc;
  doc.InitDocument(width, height, true);
  doc.Model.Layers()[0].Image.fill(QColor(255, 0, 0));
  return doc;
}

TEST(Thumbnail, FitsThePageIntoTheRequestedSquare) {
  const struct {
    int width, height, size;
    QPoint red, clear;  // a pixel inside the page and one outside it (or (-1,-1))
  } rows[] = {
      {16, 16, 64, QPoint(0, 0), QPoint(-1, -1)},     // enlarged 4 times, edge to edge
      {10, 10, 64, QPoint(2, 2), QPoint(1, 1)},       // enlarged 6 times, centred (offset 2)
      {128, 64, 32, QPoint(16, 12), QPoint(16, 3)},   // shrunk to 32 x 16, centred
      {1, 1, 1, QPoint(0, 0), QPoint(-1, -1)},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << r.width << "x" << r.height << " -> " << r.size);
    IconDocument doc = RedPage(r.width, r.height);
    const QImage t = MakeThumbnail(doc, r.size);
    ASSERT_EQ(t.size(), QSize(r.size, r.size));
    EXPECT_EQ(t.pixel(r.red), qRgba(255, 0, 0, 255));
    // (-1, -1) marks a page that fills the whole square.
    if (r.clear.x() >= 0) {
      EXPECT_EQ(qAlpha(t.pixel(r.clear)), 0);
    }
  }
}

TEST(Thumbnail, CommandLineChecksItsArguments) {
  const auto ok = ParseCommandLine({"thumbnail", "a.lumx", "a.png", "256"});
  ASSERT_TRUE(ok.options);
  EXPECT_EQ(ok.options->verb, CliOptions::Verb::Thumbnail);
  EXPECT_EQ(ok.options->thumbnailSize, 256);
  // A missing, zero, above-1024 or non-numeric size is refused.
  for (const QStringList& bad : {QStringList{"thumbnail", "a.lumx", "a.png"},
                                 QStringList{"thumbnail", "a.lumx", "a.png", "0"},
                                 QStringList{"thumbnail", "a.lumx", "a.png", "1025"},
                                 QStringList{"thumbnail", "a.lumx", "a.png", "big"}}) {
    EXPECT_FALSE(ParseCommandLine(bad).options) << bad.join(' ').toStdString();
  }
}

TEST(Thumbnail, ProcessWritesAPngOrNamesTheFault) {
  QTemporaryDir dir;
  IconDocument doc = RedPage(48, 48);
  const QString in = dir.filePath("icon.lumx");
  ASSERT_TRUE(SaveDocument(doc, in).Ok());
  // No working folder is set, so every path passed is absolute.
  auto run = [&](const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(GLYPH_CLI_PATH), args);
    p.waitForFinished(60000);
    return p.exitCode();
  };
  const QString out = dir.filePath("thumb.png");
  ASSERT_EQ(run({"thumbnail", in, out, "128"}), 0);
  const QImage written(out);
  EXPECT_EQ(written.size(), QSize(128, 128));
  EXPECT_EQ(written.pixel(64, 64), qRgba(255, 0, 0, 255));
  EXPECT_EQ(run({"thumbnail", dir.filePath("missing.lumx"), out, "128"}), 2);
  EXPECT_EQ(run({"thumbnail", in, dir.filePath("no/such/folder/t.png"), "128"}), 3);
  // The failed runs left the earlier 128 pixel thumbnail in place.
  EXPECT_EQ(QImage(out).size(), QSize(128, 128));  // the earlier thumbnail is untouched
}

}  // namespace
