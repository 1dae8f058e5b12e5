/*
 * Tests picture and icon export: which icon sizes a page yields, how a page is scaled and centred
 * into a square icon, and how exported ICO files read back through this program's reader, Qt's
 * reader and, when installed, icotool. Further tests cover how each format treats transparency and
 * the background colour, the resolution and JPEG quality written, and how failures are reported.
 * Most tests export a page built with Filled or RandomImage, then decode the written bytes and
 * compare pixels at chosen points. The file-size test lowers RLIMIT_FSIZE and ignores SIGXFSZ, and
 * must restore both before its checks.
 */
#include "files/picture_export.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "file_result_support.h"
#include <signal.h>
#include <sys/resource.h>

#include "files/icon_file_reader.h"
#include "files/icon_set_export.h"
#include "test_support.h"

using namespace testing_files;

namespace {

// Builds a page of one colour; ARGB32 keeps alpha, so an argb of 0 gives a fully transparent page.
QImage Filled(int w, int h, uint32_t argb) {
  QImage image(w, h, QImage::Format_ARGB32);
  image.fill(argb);
  return image;
}

// Returns an empty array when the file cannot be opened, so an unreadable file compares unequal to
// any expected non-empty contents.
QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

TEST(IconSizes, EverySizeNotLargerThanTheLargerSide) {
  using V = std::vector<int>;
  // Sizes come from the fixed list 256 down to 16, keeping those no larger than the longer side:
  // 20 x 40 has 40 as its longer side, so 32, 24 and 16 remain. Since only the longer side counts,
  // 16 x 1 still yields 16, while 15 x 15 yields nothing.
  EXPECT_EQ(IconSizes(1024, 1024), (V{256, 128, 64, 48, 32, 24, 16}));
  EXPECT_EQ(IconSizes(512, 512), (V{256, 128, 64, 48, 32, 24, 16}));
  EXPECT_EQ(IconSizes(256, 10), (V{256, 128, 64, 48, 32, 24, 16}));
  EXPECT_EQ(IconSizes(255, 255), (V{128, 64, 48, 32, 24, 16}));
  EXPECT_EQ(IconSizes(48, 48), (V{48, 32, 24, 16}));
  EXPECT_EQ(IconSizes(20, 40), (V{32, 24, 16}));
  EXPECT_EQ(IconSizes(16, 1), (V{16}));
  EXPECT_EQ(IconSizes(15, 15), V{});
}

TEST(IconExport, PlacesThePageAndIgnoresTheBackground) {
  const QImage page = Filled(40, 20, 0xFF00FF00u);
  // A 40 x 20 page scaled into 32 becomes 32 x 16, centred vertically at (32 - 16) / 2 = 8, so
  // rows 8 to 23 are green and the rows above and below stay transparent.
  const QImage icon = RenderIconImage(page, 32);
  EXPECT_EQ(qAlpha(icon.pixel(5, 7)), 0);
  EXPECT_EQ(icon.pixel(0, 8), 0xFF00FF00u);
  EXPECT_EQ(icon.pixel(31, 23), 0xFF00FF00u);
  EXPECT_EQ(qAlpha(icon.pixel(31, 24)), 0);

  // A red background is given, yet the checks below expect transparent margins, so the ICO export
  // does not paint it; the 40 x 20 page yields the sizes 32, 24 and 16.
  const auto bytes = EncodeExport(page, 0xFFFF0000u, ExportType::ICO, 130);
  ASSERT_TRUE(Succeeded(bytes));
  const auto read = ReadIconFile(*bytes);
  ASSERT_TRUE(read);
  ASSERT_EQ(read->Offered.size(), 3u);  // 32, 24, 16
  // At 24 the page becomes 24 x 12, offset by (24 - 12) / 2 = 6, so rows 6 to 17 hold the page.
  const QImage at24 = read->OfferedImage(1);
  EXPECT_EQ(at24.width(), 24);
  EXPECT_EQ(qAlpha(at24.pixel(0, 5)), 0);
  EXPECT_EQ(at24.pixel(0, 6), 0xFF00FF00u);
  EXPECT_EQ(at24.pixel(23, 17), 0xFF00FF00u);
  EXPECT_EQ(qAlpha(at24.pixel(23, 18)), 0);
}

TEST(IconExport, ShrinkingAveragesTheCoveredArea) {
  // A one-pixel black and white checkerboard must come out grey, not black or white.
  QImage page(512, 512, QImage::Format_ARGB32);
  for (int y = 0; y < 512; ++y) {
    for (int x = 0; x < 512; ++x) page.setPixel(x, y, (x + y) % 2 ? 0xFFFFFFFFu : 0xFF000000u);
  }
  // Each target size divides 512, so every icon pixel covers equal counts of black and white
  // pixels and must average to about 128 within 2, with alpha staying 255.
  for (int size : {256, 48, 16}) {
    const QImage icon = RenderIconImage(page, size);
    for (const QPoint p : {QPoint(0, 0), QPoint(size / 2, size / 3), QPoint(size - 1, size - 1)}) {
      EXPECT_NEAR(qRed(icon.pixel(p)), 128, 2) << size;
      EXPECT_EQ(qAlpha(icon.pixel(p)), 255) << size;
    }
  }
}

TEST(IconExport, OurIconsReadBackLargestFirstWithAlpha) {
  QImage page = RandomImage(512, 512, 11);
  for (int y = 0; y < 512; ++y) {
    for (int x = 0; x < 256; ++x) page.setPixel(x, y, 0);  // transparent left half
  }
  QTemporaryDir dir;
  const QString path = dir.filePath("out.ico");
  // The transparent left half must survive at every size, so pixel (0, 0) must have alpha 0 in
  // each stored image.
  ASSERT_TRUE(Succeeded(ExportPicture(page, 0, path)));

  const auto ours = LoadImageFromFile(path);
  ASSERT_TRUE(ours);
  const std::vector<int> expected{256, 128, 64, 48, 32, 24, 16};
  ASSERT_EQ(ours->Offered.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    const QImage image = ours->OfferedImage(int(i));
    EXPECT_EQ(image.width(), expected[i]);
    // Each stored image must equal a fresh RenderIconImage of the same size, so the export stores
    // the rendered images without further change.
    EXPECT_EQ(image, RenderIconImage(page, expected[i]));
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
  }
  // The 256 record must be stored as PNG and the 128 record must not; the other records are not
  // checked here.
  EXPECT_TRUE(ours->Records[0].IsPng);
  EXPECT_FALSE(ours->Records[1].IsPng);

  // Qt's own ICO reader must see the same seven images in the same order, largest first, with
  // alpha.
  QImageReader qt(path, "ico");
  EXPECT_EQ(qt.imageCount(), 7);
  for (int i = 0; i < qt.imageCount(); ++i) {
    ASSERT_TRUE(qt.jumpToImage(i));
    const QImage image = qt.read();
    EXPECT_EQ(image.width(), expected[i]) << i;
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << i;
  }

  // The icotool check runs only when the tool is found; its listing must give one line per image
  // with the expected width and a 32-bit depth.
  if (QStandardPaths::findExecutable("icotool").isEmpty()) GTEST_SKIP() << "icotool missing";
  QProcess p;
  p.start("icotool", {"-l", path});
  ASSERT_TRUE(p.waitForFinished(30000));
  const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).trimmed().split('\n');
  ASSERT_EQ(lines.size(), 7);
  for (int i = 0; i < 7; ++i) {
    // The trailing space stops a width such as 16 from matching a longer number that starts with
    // the same digits.
    EXPECT_TRUE(lines[i].contains(QStringLiteral("--width=%1 ").arg(expected[i]))) << lines[i].toStdString();
    EXPECT_TRUE(lines[i].contains("--bit-depth=32")) << lines[i].toStdString();
  }
}

TEST(IconExport, PageSmallerThan16IsReportedNotWritten) {
  QTemporaryDir dir;
  const QString path = dir.filePath("tiny.ico");
  // A 15 x 10 page yields no icon sizes, so the export must fail with a message and create no file
  // at all.
  const FileResult failed = ExportPicture(Filled(15, 10, 0xFF000000u), 0, path);
  EXPECT_FALSE(failed);
  EXPECT_FALSE(failed.Message().isEmpty());
  EXPECT_FALSE(QFile::exists(path));
}

TEST(PictureExport, BackgroundsPerFormat) {
  QImage page = Filled(8, 4, 0);
  page.setPixel(0, 0, 0xFF102030u);
  page.setPixel(1, 0, 0x80FF0000u);  // half-transparent red
  QTemporaryDir dir;
  struct Row {
    const char* name;
    ARGB background;
    uint32_t corner;  // the transparent pixel after export
  };
  // Each row pairs a file name and background with the expected colour of the fully transparent
  // corner: BMP and JPEG have no alpha, so background 0 turns transparency white, while PNG keeps
  // it unless a background is given.
  for (const Row& r : std::vector<Row>{{"x.bmp", 0, 0xFFFFFFFFu},
                                       {"x.jpg", 0, 0xFFFFFFFFu},
                                       {"x.bmp", 0xFF0000FFu, 0xFF0000FFu},
                                       {"x.png", 0, 0u},
                                       {"x.png", 0xFF00FF00u, 0xFF00FF00u}}) {
    SCOPED_TRACE(std::string(r.name) + " on " + std::to_string(r.background));
    const QString path = dir.filePath(r.name);
    ASSERT_TRUE(Succeeded(ExportPicture(page, r.background, path)));
    const QImage back = QImage(path).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(back.size(), page.size());
    // JPEG is lossy, so only the corner's red channel, within 3, and its full alpha are checked.
    const bool lossy = QString(r.name).endsWith(".jpg");
    if (lossy) {
      EXPECT_NEAR(qRed(back.pixel(7, 3)), qRed(r.corner), 3);
      EXPECT_EQ(qAlpha(back.pixel(7, 3)), 255);
      continue;
    }
    EXPECT_EQ(back.pixel(7, 3), r.corner);
    EXPECT_EQ(back.pixel(0, 0), 0xFF102030u);
    // Half-transparent red over opaque blue blends per channel: red 255 x 128 / 255 gives 0x80 and
    // blue 255 x 127 / 255 gives 0x7F, hence 0xFF80007F.
    if (r.background == 0xFF0000FFu) {
      EXPECT_EQ(back.pixel(1, 0), 0xFF80007Fu);
    }
    // PNG with no background must keep the half-transparent pixel exactly as it was.
    if (r.background == 0 && QString(r.name).endsWith(".png")) {
      EXPECT_EQ(back.pixel(1, 0), 0x80FF0000u);
    }
  }
  // BMP is 24-bit.
  const QByteArray bmp = ReadAll(dir.filePath("x.bmp"));
  ASSERT_GT(bmp.size(), 30);
  // A BMP's info header holds the bits per pixel at byte 28; the file read here is the last BMP
  // written, the one on blue, and 24 means it has no alpha channel.
  EXPECT_EQ(qFromLittleEndian<uint16_t>(bmp.constData() + 28), 24);
}

// The resolution is part of a picture's bytes: whatever this process's screen says, exports and
// the icon set's pictures record 96 dpi, as the command line writes them.
TEST(PictureExport, PicturesRecordNinetySixDpi) {
  const QImage page = RandomImage(300, 200, 5);
  QTemporaryDir dir;
  std::vector<std::pair<QString, QByteArray>> written;
  for (const char* name : {"x.png", "x.jpg", "x.bmp"}) {
    const QString path = dir.filePath(QString::fromLatin1(name));
    ASSERT_TRUE(Succeeded(ExportPicture(page, 0, path)));
    written.emplace_back(path, ReadAll(path));
  }
  // The icon set's PNG files join the three exports; more than six in total means the set gave at
  // least four.
  const auto set = BuildIconSet(page, 0, QStringLiteral("x"));
  ASSERT_TRUE(Succeeded(set));
  for (const IconSetFile& file : *set) {
    if (file.Path.endsWith(QLatin1String(".png"))) written.emplace_back(file.Path, file.Bytes);
  }
  ASSERT_GT(written.size(), 6u);
  // 96 dpi is 96 / 0.0254, about 3779.5 dots per metre, so 3780 within 1 accepts both rounded
  // forms.
  for (const auto& [path, bytes] : written) {
    SCOPED_TRACE(path.toStdString());
    const QImage back = QImage::fromData(bytes);
    ASSERT_FALSE(back.isNull());
    // JPEG keeps whole dots per inch, which read back as 3779 dots per metre.
    EXPECT_NEAR(back.dotsPerMeterX(), 3780, 1);
    EXPECT_NEAR(back.dotsPerMeterY(), 3780, 1);
  }
}

TEST(PictureExport, JpegIsWrittenAtQuality99) {
  const QImage page = RandomImage(32, 32, 12);
  // value_or({}) turns a failed encode into an empty array, which cannot equal the reference; the
  // reference is the same canvas converted to 24-bit RGB and saved as JPEG at quality 99, so byte
  // equality pins both the conversion and the quality.
  const QByteArray ours = EncodeExport(page, 0xFF808080u, ExportType::JPEG, 130).value_or({});
  QByteArray reference;
  QBuffer buffer(&reference);
  buffer.open(QIODevice::WriteOnly);
  RenderExportCanvas(page, 0xFF808080u, ExportType::JPEG)
      .convertToFormat(QImage::Format_RGB888)
      .save(&buffer, "jpeg", 99);
  EXPECT_EQ(ours, reference);
}

TEST(PictureExport, FailuresAreReportedAndLeaveTheOldFile) {
  QTemporaryDir dir;
  // Each failure names the file it concerns.
  for (const char* name : {"missing/x.png", "x.tiff"}) {
    // A missing folder fails at writing and .tiff is not an export format; both must still report
    // the full path that was given.
    const FileResult failed = ExportPicture(Filled(4, 4, 0xFF000000u), 0, dir.filePath(name));
    EXPECT_FALSE(failed) << name;
    EXPECT_FALSE(failed.Message().isEmpty()) << name;
    EXPECT_EQ(failed.File(), dir.filePath(name));
  }

  const QString path = dir.filePath("old.ico");
  const QByteArray original(500, 'o');
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(original);
  }
  // To make writing fail midway, the file size limit is lowered to 4096 bytes, and SIGXFSZ is
  // ignored so that exceeding it makes the write return an error instead of ending the process;
  // the random 64 x 64 picture is expected to give an icon file larger than that.
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  auto handler = signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const FileResult failed = ExportPicture(RandomImage(64, 64, 1), 0, path);
  // Both the limit and the handler are restored before any check, so later writes in this process
  // are not cut short.
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, handler);
  EXPECT_FALSE(failed);
  EXPECT_FALSE(failed.Message().isEmpty());
  // The earlier 500-byte file must still hold its bytes, so a failed export leaves an existing
  // file as it was.
  EXPECT_EQ(ReadAll(path), original);
}
