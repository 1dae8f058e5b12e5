/*
 * Runs the command-line tool's export-set, export and info verbs in a fresh temporary directory
 * and checks status codes, output streams and written files. Each test gets a 64 by 40 opaque PNG
 * named logo.png from SetUp. That means any icon larger than 64 pixels must not appear and the 64
 * px icons are the largest. Cli runs with the temporary directory as its working directory, so the
 * tests pass relative paths. Later checks read the written files back through QImage, raw bytes,
 * or the info verb's JSON output.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include "cli_run.h"

namespace {

class CliExportSet : public ::testing::Test {
 protected:
  void SetUp() override {
    // A 64 by 40 page: its width caps the largest square icon at 64.
    QImage picture(64, 40, QImage::Format_ARGB32);
    picture.fill(0xFF40A0E0u);
    ASSERT_TRUE(picture.save(Path("logo.png")));
  }
  QString Path(const QString& name) const { return dir.filePath(name); }
  QTemporaryDir dir;
};

TEST_F(CliExportSet, WritesEveryPlatformsFilesNamedAfterTheInput) {
  // Success means status 0 and nothing on either stdout or stderr.
  const CliRun r = Cli({"export-set", "logo.png", "out"}, dir.path());
  ASSERT_EQ(r.status, 0) << r.err.constData();
  EXPECT_TRUE(r.out.isEmpty());
  EXPECT_TRUE(r.err.isEmpty());
  QStringList files;
  QDir out(Path("out"));
  // Output files take the input's base name, and the favicon files sit in their own folder.
  for (const char* f : {"logo.ico", "logo.icns", "hicolor/16x16/apps/logo.png",
                           "hicolor/22x22/apps/logo.png", "hicolor/24x24/apps/logo.png",
                           "hicolor/32x32/apps/logo.png", "hicolor/48x48/apps/logo.png",
                           "hicolor/64x64/apps/logo.png", "favicon/favicon.ico",
                           "favicon/site.webmanifest"}) {
    EXPECT_TRUE(QFile::exists(out.filePath(f))) << f;
  }
  // Nothing larger than the page: no 128 px, no web icons of 180 and up.
  EXPECT_FALSE(QDir(out.filePath("hicolor/128x128")).exists());
  EXPECT_FALSE(QFile::exists(out.filePath("favicon/icon-192.png")));
  EXPECT_EQ(QImage(out.filePath("hicolor/64x64/apps/logo.png")).size(), QSize(64, 64));
  const CliRun info = Cli({"info", "out/logo.ico", "--json"}, dir.path());
  ASSERT_EQ(info.status, 0);
  // The info verb's JSON lists the .ico's images under iconImages; exactly five are expected.
  EXPECT_EQ(QJsonDocument::fromJson(info.out).object()["iconImages"].toArray().size(), 5);

  // --name replaces the input's base name in every written file name.
  ASSERT_EQ(Cli({"export-set", "logo.png", "named", "--name", "App"}, dir.path()).status, 0);
  EXPECT_TRUE(QFile::exists(Path("named/App.icns")));
  EXPECT_TRUE(QFile::exists(Path("named/hicolor/48x48/apps/App.png")));
}

TEST_F(CliExportSet, IcnsIsAnOutputType) {
  // The .icns extension alone selects the ICNS format.
  const CliRun r = Cli({"export", "logo.png", "logo.icns"}, dir.path());
  ASSERT_EQ(r.status, 0) << r.err.constData();
  QFile f(Path("logo.icns"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  // An ICNS file starts with the four bytes "icns". The listed codes are the entry types expected
  // for a 64-pixel page.
  EXPECT_TRUE(bytes.startsWith("icns"));
  for (const char* code : {"icp4", "icp5", "icp6", "ic11", "ic12"}) EXPECT_TRUE(bytes.contains(code)) << code;
  // ic07 is the 128-pixel entry, which is too large for this page.
  EXPECT_FALSE(bytes.contains("ic07"));
}

TEST_F(CliExportSet, AnIcoNamedPngOpensAsThePicture) {
  // The copy keeps PNG bytes under an .ico name.
  ASSERT_TRUE(QFile::copy(Path("logo.png"), Path("favicon.ico")));
  const CliRun info = Cli({"info", "favicon.ico", "--json"}, dir.path());
  ASSERT_EQ(info.status, 0) << info.err.constData();
  const QJsonObject o = QJsonDocument::fromJson(info.out).object();
  EXPECT_EQ(o["page"].toObject()["width"].toInt(), 64);
  // The content decides: PNG bytes are a picture, whatever the name, so no icon images are listed.
  EXPECT_FALSE(o.contains("iconImages"));
}

TEST_F(CliExportSet, ExitStatusesNameTheFault) {
  // The empty file takes the output name "occupied", so a folder of that name cannot be created.
  QFile blocker(Path("occupied"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  // A 12 by 12 page is too small for any icon the set writes.
  QImage tiny(12, 12, QImage::Format_ARGB32);
  tiny.fill(0xFF000000u);
  ASSERT_TRUE(tiny.save(Path("tiny.png")));
  // The rows show status 1 for bad arguments, 2 for a missing input and 3 for output that cannot
  // be made.
  const struct {
    QStringList args;
    int status;
  } cases[] = {
      {{"export-set", "logo.png"}, 1},
      {{"export-set", "logo.png", "x", "--name", "a/b"}, 1},
      {{"export-set", "logo.png", "x", "--name"}, 1},
      {{"export", "logo.png", "x.png", "--name", "n"}, 1},
      {{"export-set", "missing.png", "x"}, 2},
      {{"export-set", "logo.png", "occupied"}, 3},
      {{"export-set", "tiny.png", "small"}, 3},
  };
  // Every failing run must print nothing on stdout and something on stderr.
  for (const auto& c : cases) {
    const CliRun r = Cli(c.args, dir.path());
    EXPECT_EQ(r.status, c.status) << c.args.join(' ').toStdString();
    EXPECT_TRUE(r.out.isEmpty()) << c.args.join(' ').toStdString();
    EXPECT_FALSE(r.err.isEmpty()) << c.args.join(' ').toStdString();
  }
  // A page too small for any icon writes nothing.
  EXPECT_FALSE(QDir(Path("small")).exists());
}

}  // namespace
