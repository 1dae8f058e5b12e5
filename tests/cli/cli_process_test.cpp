/*
 * Runs the built command line tool as a child process and judges it only from outside: exit
 * status, standard output, standard error and the files left on disk. Each test runs in its own
 * temporary folder, held by the CliProcess fixture. Most runs go through Cli, which passes
 * arguments as QStrings. CliBytes goes through /bin/sh instead, so a name can hold bytes that are
 * not UTF-8. The tests expect these exit statuses: 0 on success, 1 for a bad command line or
 * output name, 2 when an input cannot be read or an op is refused, and 3 when the output cannot be
 * written. Two helpers write and read icon files with the project's own icon writer and reader, so
 * kept images can be compared entry by entry.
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

#include <map>

#include "cli_run.h"
#include "files/icon_file_reader.h"
#include "files/icon_writer.h"

#include <sys/stat.h>

namespace {

class CliProcess : public ::testing::Test {
 protected:
  // Created afresh for each test and removed with the fixture. Its path is the working folder of
  // every run, so the relative names in the arguments land here.
  QTemporaryDir dir;
  // The child runs in a different working folder from the test process, so files are checked
  // through this absolute path.
  QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
};

TEST_F(CliProcess, NewThenInfoDescribesTheDocument) {
  ASSERT_EQ(Cli({"new", "40", "20", "a.lumx"}, dir.path()).status, 0);
  const CliRun info = Cli({"info", "a.lumx", "--json"}, dir.path());
  ASSERT_EQ(info.status, 0) << info.err.constData();
  EXPECT_TRUE(info.err.isEmpty());
  // Output that is not JSON parses to an empty object, so the checks below fail instead of
  // crashing.
  const QJsonObject o = QJsonDocument::fromJson(info.out).object();
  EXPECT_EQ(o["page"].toObject()["width"].toInt(), 40);
  EXPECT_EQ(o["page"].toObject()["height"].toInt(), 20);
  EXPECT_EQ(o["selected"].toInt(), 0);
  const QJsonArray layers = o["layers"].toArray();
  ASSERT_EQ(layers.size(), 1);
  // A new document holds a single layer covering the whole 40 x 20 page.
  EXPECT_EQ(layers[0].toObject()["bounds"].toArray(), (QJsonArray{0, 0, 40, 20}));
  // The iconImages key appears for icon inputs, as the .ico test below shows.
  EXPECT_FALSE(o.contains("iconImages"));
}

TEST_F(CliProcess, DrawsWithTheFirstStartSettingsAndRefusesAnEmptyPage) {
  ASSERT_EQ(Cli({"new", "24", "24", "a.lumx"}, dir.path()).status, 0);
  const CliRun drawn =
      Cli({"apply", "a.lumx", "b.png", "filled-rectangle=2,2,20,20", "pencil=22,22"}, dir.path());
  ASSERT_EQ(drawn.status, 0) << drawn.err.constData();
  const QImage b(Path("b.png"));
  EXPECT_EQ(b.pixel(10, 10), 0xFF000000u);  // opaque black: colour 0 at full fill opacity
  EXPECT_EQ(b.pixel(22, 22), 0xFF000000u);
  // (23, 0) lies outside both the rectangle and the pencil dot, so the new page stays transparent
  // there.
  EXPECT_EQ(qAlpha(b.pixel(23, 0)), 0);

  // delete removes the only layer, so pencil has nothing to draw on. The error is prefixed with
  // the op that failed, the run ends with 2, and c.png is never created.
  const CliRun empty = Cli({"apply", "a.lumx", "c.png", "delete", "pencil=3,3"}, dir.path());
  EXPECT_EQ(empty.status, 2);
  EXPECT_EQ(empty.err, "pencil=3,3: There is no layer to draw on: add a layer first.\n");
  EXPECT_FALSE(QFile::exists(Path("c.png")));
}

TEST_F(CliProcess, ExportsAnIconLargestFirstAndReadsItBack) {
  QImage picture(64, 64, QImage::Format_ARGB32);
  picture.fill(0xC0FF8000u);
  ASSERT_TRUE(picture.save(Path("p.png")));
  // The output format follows the extension. A 64 pixel picture yields the default sizes that fit,
  // largest first.
  ASSERT_EQ(Cli({"export", "p.png", "p.ico"}, dir.path()).status, 0);
  const CliRun info = Cli({"info", "p.ico", "--json"}, dir.path());
  ASSERT_EQ(info.status, 0);
  const QJsonArray icons = QJsonDocument::fromJson(info.out).object()["iconImages"].toArray();
  ASSERT_EQ(icons.size(), 5);  // 64, 48, 32, 24, 16
  EXPECT_EQ(icons[0].toObject()["width"].toInt(), 64);
  EXPECT_EQ(icons[4].toObject()["width"].toInt(), 16);
  // The entries are largest first, so index 4 is the fifth and smallest, the 16 pixel image.
  const CliRun second = Cli({"export", "p.ico", "q.png", "--icon-index", "4"}, dir.path());
  ASSERT_EQ(second.status, 0);
  EXPECT_EQ(QImage(Path("q.png")).size(), QSize(16, 16));
}

TEST_F(CliProcess, ExitStatusesNameTheFault) {
  // A file with the document extension but bytes that are not a document, so reading it fails.
  QFile bad(Path("bad.lumx"));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write("not a document");
  bad.close();
  // An unknown verb and a side above 1024 are command line faults (1). A corrupt or absent input
  // is a read fault (2). A missing folder or an unknown output extension is a write fault (3).
  const struct {
    QStringList args;
    int status;
  } cases[] = {
      {{"frobnicate"}, 1},
      {{"new", "1025", "5", "x.lumx"}, 1},
      {{"info", "bad.lumx"}, 2},
      {{"info", "missing.png"}, 2},
      {{"new", "8", "8", "no/such/folder/x.lumx"}, 3},
      {{"new", "8", "8", "x.unknown"}, 3},
  };
  for (const auto& c : cases) {
    const CliRun r = Cli(c.args, dir.path());
    EXPECT_EQ(r.status, c.status) << c.args.join(' ').toStdString();
    // A failing run prints nothing on standard output and explains itself on standard error.
    EXPECT_TRUE(r.out.isEmpty()) << c.args.join(' ').toStdString();
    EXPECT_FALSE(r.err.isEmpty()) << c.args.join(' ').toStdString();
  }
  EXPECT_TRUE(Cli({"info", "bad.lumx"}, dir.path()).err.contains("Invalid File"));
}

TEST_F(CliProcess, ImportOfADocumentIsRefusedAndWritesNothing) {
  ASSERT_EQ(Cli({"new", "8", "8", "a.lumx"}, dir.path()).status, 0);
  // new accepts the upper-case extension here. Import must still recognise b.LUMX as a document
  // and refuse it.
  ASSERT_EQ(Cli({"new", "16", "16", "b.LUMX"}, dir.path()).status, 0);
  const CliRun r = Cli({"apply", "a.lumx", "out.lumx", "import=b.LUMX"}, dir.path());
  EXPECT_EQ(r.status, 2);
  EXPECT_TRUE(r.err.contains("cannot be imported as a layer")) << r.err.constData();
  // The refusal ends the whole apply before any output is written.
  EXPECT_FALSE(QFile::exists(Path("out.lumx")));
}

TEST_F(CliProcess, AFailedWriteLeavesTheOldFile) {
  // new can write straight to a picture format, so keep.png becomes an 8 x 8 input.
  ASSERT_EQ(Cli({"new", "8", "8", "keep.png"}, dir.path()).status, 0);
  QFile before(Path("keep.png"));
  ASSERT_TRUE(before.open(QIODevice::ReadOnly));
  const QByteArray bytes = before.readAll();
  before.close();
  // A page below 16 pixels cannot become an icon: the write fails and nothing else is touched.
  EXPECT_EQ(Cli({"export", "keep.png", "keep.ico"}, dir.path()).status, 3);
  EXPECT_FALSE(QFile::exists(Path("keep.ico")));
  QFile after(Path("keep.png"));
  ASSERT_TRUE(after.open(QIODevice::ReadOnly));
  // The byte-for-byte comparison shows the refused export left its input as it was.
  EXPECT_EQ(after.readAll(), bytes);
}

}  // namespace

namespace {

// A run through the shell, so names can hold bytes that are not UTF-8 (made by printf); the
// command line tool is $0.
CliRun CliBytes(const QString& script, const QString& cwd) {
  QProcess p;
  p.setWorkingDirectory(cwd);
  // With sh -c, the argument after the script becomes $0, which is why each script starts with
  // "$0".
  p.start(QStringLiteral("/bin/sh"), {"-c", script, QStringLiteral(GLYPH_CLI_PATH)});
  p.waitForFinished(60000);
  // A crash gives -1, as in Cli, so statuses from both helpers compare the same way.
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
          p.readAllStandardError()};
}

}  // namespace

TEST_F(CliProcess, NamesAreUsedByteForByteOrRefused) {
  ASSERT_EQ(Cli({"new", "8", "8", "one.lumx"}, dir.path()).status, 0);
  // Valid UTF-8 names with spaces and quotes are written and read under exactly that name.
  for (const QString& name : {QString("with space.lumx"), QString("quo\"te's.lumx"),
                             QString::fromUtf8("caf\xC3\xA9 icon.lumx")}) {
    // Each name is passed as a QString and must appear on disk exactly as given, then be found
    // again by info.
    ASSERT_EQ(Cli({"apply", "one.lumx", name, "new-layer"}, dir.path()).status, 0);
    EXPECT_TRUE(QFile::exists(dir.filePath(name))) << name.toStdString();
    const CliRun info = Cli({"info", name, "--json"}, dir.path());
    EXPECT_EQ(info.status, 0) << info.err.constData();
  }
  // The listing is taken before the bad-name runs. The final comparison shows none of them created
  // or renamed a file.
  const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
  // Names with bytes that are no UTF-8: never written as another name, refused with the reason.
  const struct {
    const char* script;
    int status;
  } rows[] = {
      {R"sh("$0" apply one.lumx "$(printf 'icon-\351.lumx')" new-layer)sh", 1},
      {R"sh("$0" apply one.lumx "$(printf 'icon-\350.lumx')" new-layer)sh", 1},
      {R"sh("$0" new 8 8 "$(printf '\351.lumx')")sh", 1},
      {R"sh("$0" export one.lumx "$(printf '\351.png')")sh", 1},
      {R"sh("$0" export-set one.lumx "$(printf 'set\351')")sh", 1},
      {R"sh("$0" export-set one.lumx set --name "$(printf 'n\351')")sh", 1},
      {R"sh("$0" info "$(printf '\351.lumx')")sh", 2},
      {R"sh("$0" export "$(printf '\351.lumx')" out.png)sh", 2},
      {R"sh("$0" apply one.lumx out.lumx "import=$(printf '\351.png')")sh", 2},
  };
  for (const auto& row : rows) {
    // The escapes stay as written in the script; printf inside the shell turns them into bytes.
    const CliRun r = CliBytes(QString::fromLatin1(row.script), dir.path());
    EXPECT_EQ(r.status, row.status) << row.script;
    EXPECT_TRUE(r.err.contains("not valid UTF-8")) << r.err.constData();
    EXPECT_TRUE(r.err.contains("\\xE")) << r.err.constData();  // the bad byte, shown
  }
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
}

TEST_F(CliProcess, OnlyRegularFilesAreReadAndThePathIsNamed) {
  ASSERT_EQ(Cli({"new", "8", "8", "one.lumx"}, dir.path()).status, 0);
  // Opening a FIFO for reading waits for a writer, so the tool has to refuse it by its type rather
  // than read it.
  ASSERT_EQ(mkfifo(QFile::encodeName(Path("pipe.lumx")).constData(), 0600), 0);
  // A symbolic link to a device. The expected reason names the device, so the check follows the
  // link.
  ASSERT_TRUE(QFile::link("/dev/zero", Path("zero.png")));
  const struct {
    QStringList args;
    const char* reason;
  } rows[] = {
      {{"info", "pipe.lumx"}, "Is a named pipe, not a file"},
      {{"export", "/dev/zero", "x.png"}, "Is a device, not a file"},
      {{"info", "zero.png"}, "Is a device, not a file"},
      {{"info", "."}, "Is a folder, not a file"},
      {{"info", "missing.lumx"}, "No such file or directory"},
      {{"apply", "one.lumx", "x.lumx", "import=pipe.lumx"}, "Is a named pipe, not a file"},
  };
  for (const auto& row : rows) {
    const CliRun r = Cli(row.args, dir.path());
    // Every input that is not a regular file, and an absent one, is a read fault with status 2,
    // and the message gives the reason.
    EXPECT_EQ(r.status, 2) << row.args.join(' ').toStdString();
    EXPECT_TRUE(r.err.contains(row.reason)) << r.err.constData();
  }
  // The refused export and apply created neither output.
  EXPECT_FALSE(QFile::exists(Path("x.png")));
  EXPECT_FALSE(QFile::exists(Path("x.lumx")));
}

namespace {

// An icon file of 48, 32 and 20 pixel images in three colours, written by the icon writer.
QByteArray ThreeSizeIcon() {
  // Images are added at 48, 32 and 20 pixels. A failed Finish yields an empty array, which
  // EntriesBySide then reads as no entries.
  IconWriter writer;
  for (const auto& [side, colour] :
       {std::pair{48, 0xFFCC0000u}, {32, 0x8000CC00u}, {20, 0xFF0000CCu}}) {
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(colour);
    writer.AddImage(image);
  }
  return writer.Finish().value_or(QByteArray());
}

// The entries of an icon file by side.
std::map<int, OriginalIconEntry> EntriesBySide(const QString& path) {
  // Returns an empty map when the file cannot be opened or parsed, so a missing output shows up as
  // a mismatch in sides.
  QFile f(path);
  std::map<int, OriginalIconEntry> entries;
  if (!f.open(QIODevice::ReadOnly)) return entries;
  const FileResultOr<IconFileContents> icon = ReadIconFile(f.readAll());
  if (!icon) return entries;
  // Keyed by width, so a later record of the same width would replace an earlier one.
  for (const IconImageRecord& r : icon->Records) entries[r.Width] = r.Original;
  return entries;
}

}  // namespace

TEST_F(CliProcess, AllSizesOpensEveryImageAndSizesChoosesTheList) {
  QFile in(Path("in.ico"));
  ASSERT_TRUE(in.open(QIODevice::WriteOnly));
  in.write(ThreeSizeIcon());
  in.close();
  QImage picture(48, 48, QImage::Format_ARGB32);
  picture.fill(0xFF123456u);
  ASSERT_TRUE(picture.save(Path("p.png")));
  // The input's own entries, used to show that images carried over are identical rather than
  // re-rendered.
  const std::map<int, OriginalIconEntry> original = EntriesBySide(Path("in.ico"));

  const struct {
    QStringList args;
    std::vector<int> sides;
    std::vector<int> keptFromInput;
  } rows[] = {
      {{"export", "in.ico", "a.ico", "--all-sizes", "--sizes", "32,16"},
       {48, 32, 20, 16},
       {48, 32, 20}},
      {{"apply", "in.ico", "a.ico", "--all-sizes"}, {48, 32, 24, 20, 16}, {48, 32, 20}},
      {{"export", "in.ico", "a.ico", "--sizes", "32,16"}, {32, 16}, {}},
      // Not an icon file: opened as without the option.
      {{"export", "p.png", "a.ico", "--all-sizes", "--sizes", "48,24"}, {48, 24}, {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.args.join(' ').toStdString());
    // Removing the previous output stops a failed run from being judged on an earlier file.
    QFile::remove(Path("a.ico"));
    const CliRun run = Cli(row.args, dir.path());
    ASSERT_EQ(run.status, 0) << run.err.constData();
    const std::map<int, OriginalIconEntry> out = EntriesBySide(Path("a.ico"));
    std::vector<int> sides;
    // The map is ascending, so reverse iteration yields the sides largest first.
    for (auto it = out.rbegin(); it != out.rend(); ++it) sides.push_back(it->first);
    EXPECT_EQ(sides, row.sides);
    for (int side : row.keptFromInput) {
      // count guards at(), which would throw on an absent side.
      EXPECT_TRUE(out.count(side) && out.at(side) == original.at(side)) << side;
    }
  }

  // A zero size is a command line fault (1), and nothing is written.
  const CliRun bad = Cli({"export", "in.ico", "b.ico", "--sizes", "16,0"}, dir.path());
  EXPECT_EQ(bad.status, 1);
  EXPECT_FALSE(QFile::exists(Path("b.ico")));
}
