// The command line's icon sizes: the size OPs of apply, the sizes info lists, and documents that
// keep hand-drawn sizes.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "cli_run.h"
#include "core/compositor.h"
#include "files/cls_store.h"

namespace {

// Each test starts from a.lumx, a 64 x 64 page with one layer holding a filled square over its
// top-left quarter. Apply always reads a.lumx and writes b.lumx, so every call starts from that
// same document.
class CliSizes : public ::testing::Test {
 protected:
  void SetUp() override {
    // A 64 x 64 page with one layer: a filled square in its top-left quarter.
    ASSERT_EQ(Cli({"new", "64", "64", "a.lumx"}, dir.path()).status, 0);
    // apply may write back to its own input file.
    ASSERT_EQ(Cli({"apply", "a.lumx", "a.lumx", "filled-rectangle=0,0,31,31"}, dir.path()).status,
              0);
  }
  QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
  CliRun Apply(const QStringList& ops) const {
    return Cli(QStringList{"apply", "a.lumx", "b.lumx"} + ops, dir.path());
  }
  // "16 drawn" / "16 drawn changed" / "16 derived" for every size info lists, largest first.
  QStringList Sizes(const char* file) const {
    const CliRun info = Cli({"info", file, "--json"}, dir.path());
    QStringList sizes;
    // A missing sizes array gives an empty list, which then fails the contains checks.
    for (const QJsonValue v : QJsonDocument::fromJson(info.out).object()["sizes"].toArray()) {
      const QJsonObject o = v.toObject();
      sizes << QStringLiteral("%1 %2%3")
                   .arg(o["size"].toInt())
                   .arg(o["kind"].toString())
                   .arg(o["changedSince"].toBool() ? " changed" : "");
    }
    return sizes;
  }
  QTemporaryDir dir;
};

TEST_F(CliSizes, SizeOpsDetachDeriveAndRefuse) {
  // The refusal given for any op that edits size 16 while it is still made from the page.
  const QString derived = QStringLiteral("Size 16 is made from the page: detach it first");
  // size=16 picks the size for the ops that follow, and size=page returns to the main page.
  // Drawing on the page after a detach marks 16 as changed, but drawing on the size does not.
  // Undoing a detach gives back the derived size, and redo repeats the detach. detach or derive
  // with no size chosen, and a size outside 1 to 1024 or not a number, are command line faults
  // (1).
  const struct {
    QStringList ops;
    int status;
    QString err;             // the whole standard error when status is 2, else empty
    QString sixteen;         // what info says of size 16 in b.lumx when written
  } rows[] = {
      {{"size=16", "detach"}, 0, "", "16 drawn"},
      {{"size=16", "detach", "size=page", "pencil=40,40"}, 0, "", "16 drawn changed"},
      {{"size=16", "detach", "pencil=1,1", "size=page"}, 0, "", "16 drawn"},
      {{"size=16", "detach", "derive"}, 0, "", "16 derived"},
      {{"size=16", "detach", "undo"}, 0, "", "16 derived"},
      {{"size=16", "detach", "undo", "redo"}, 0, "", "16 drawn"},
      {{"size=16", "detach", "size=page", "pencil=40,40", "undo"}, 0, "", "16 drawn"},
      {{"size=16", "pencil=1,1"}, 2, "pencil=1,1: " + derived + "\n", ""},
      {{"size=16", "delete"}, 2, "delete: " + derived + "\n", ""},
      {{"size=16", "detach", "derive", "select=0"}, 2, "select=0: " + derived + "\n", ""},
      {{"size=16", "import=a.lumx"}, 2, "import=a.lumx: " + derived + "\n", ""},
      {{"size=16", "derive"}, 2, "derive: Size 16 is made from the page already\n", ""},
      {{"size=16", "detach", "detach"}, 2, "detach: Size 16 is drawn by hand already\n", ""},
      {{"detach"}, 1, "", ""},
      {{"derive"}, 1, "", ""},
      {{"size=0"}, 1, "", ""},
      {{"size=1025"}, 1, "", ""},
      {{"size=sixteen"}, 1, "", ""},
      {{"size"}, 1, "", ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.ops.join(' ').toStdString());
    // Without removing it, the existence check could see b.lumx from an earlier row.
    QFile::remove(Path("b.lumx"));
    const CliRun r = Apply(row.ops);
    ASSERT_EQ(r.status, row.status) << r.err.constData();
    // b.lumx exists exactly when the run succeeded, so refusals write nothing.
    EXPECT_EQ(QFile::exists(Path("b.lumx")), row.status == 0);
    if (row.status == 2) {
      EXPECT_EQ(QString::fromUtf8(r.err), row.err);
    } else if (row.status == 1) {
      // The last op in each status 1 row is the one refused, and the message starts with its text.
      EXPECT_TRUE(r.err.startsWith(row.ops.back().toUtf8() + ": "));
    }
    if (row.status != 0) continue;
    const QStringList sizes = Sizes("b.lumx");
    // contains, not equality, because info also lists every other size.
    EXPECT_TRUE(sizes.contains(row.sixteen)) << sizes.join(", ").toStdString();
  }
}

TEST_F(CliSizes, OpsOnASizeUseItsPageAndLeaveTheMainPage) {
  const CliRun r = Apply({"size=16", "detach", "delete", "new-layer", "filled-rectangle=8,8,15,15",
                          "size=page", "size=16", "hide"});
  ASSERT_EQ(r.status, 0) << r.err.constData();
  const auto before = ClsStore().LoadDocument(Path("a.lumx"));
  const auto after = ClsStore().LoadDocument(Path("b.lumx"));
  ASSERT_TRUE(before && after);
  // The main page composes to the same pixels, so no op aimed at the size touched it.
  EXPECT_EQ(ComposeLayers(after->Layers, 64, 64), ComposeLayers(before->Layers, 64, 64));
  ASSERT_EQ(after->Sizes.size(), 1u);
  const StoredSize& size = after->Sizes[0];
  EXPECT_EQ(size.Side, 16);
  ASSERT_EQ(size.Layers.size(), 1u);
  EXPECT_FALSE(size.Layers[0].Visible);  // hide ran on the size, once it was chosen again
  // Made visible again so that composing shows the drawn pixels.
  std::vector<IconLayer> shown = size.Layers;
  shown[0].Visible = true;
  const QImage pixels = ComposeLayers(shown, 16, 16);
  EXPECT_EQ(qAlpha(pixels.pixel(12, 12)), 255);  // in the size's own coordinates
  // Scaled to 16 pixels, the page's square (0 to 31 of 64) would cover 0 to 7. A clear (4, 4)
  // therefore shows the detached copy was deleted and only the new layer remains.
  EXPECT_EQ(qAlpha(pixels.pixel(4, 4)), 0);

  // A picture written after OPs on a size is the main page.
  ASSERT_EQ(Cli({"apply", "b.lumx", "c.png", "size=16", "pencil=1,1"}, dir.path()).status, 0);
  // The output is 64 x 64, not 16 x 16.
  EXPECT_EQ(QImage(Path("c.png")).size(), QSize(64, 64));
}

TEST_F(CliSizes, InfoListsTheIcoSizesAndEveryDrawnSize) {
  // The page pencil runs after 300 and 20 are detached but before 32 is. So 300 and 20 are changed
  // since their detach, and 32 is not.
  ASSERT_EQ(Apply({"size=300", "detach", "size=20", "detach", "size=page", "pencil=50,50",
                   "size=32", "detach"})
                .status,
            0);
  // The default list up to the page's side, and the drawn 20 and 300; 300 has no ICO entry but
  // the document holds it.
  EXPECT_EQ(Sizes("b.lumx"),
            (QStringList{"300 drawn changed", "64 derived", "48 derived", "32 drawn",
                         "24 derived", "20 drawn changed", "16 derived"}));
  const CliRun plain = Cli({"info", "b.lumx"}, dir.path());
  ASSERT_EQ(plain.status, 0);
  // The plain listing counts the sizes and writes changedSince out as "changed since".
  EXPECT_TRUE(plain.out.contains("sizes: 7 (largest first)\n"
                                 "  300: drawn, changed since\n"
                                 "  64: derived\n"
                                 "  48: derived\n"
                                 "  32: drawn\n"))
      << plain.out.constData();
}

TEST_F(CliSizes, ADamagedSectionIsReportedAndTheMainPageStillWorks) {
  ASSERT_EQ(Apply({"size=16", "detach"}).status, 0);
  QFile file(Path("b.lumx"));
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  const QByteArray bytes = file.readAll();
  // Cutting the last 5 bytes damages the stored sizes while the main page still reads.
  ASSERT_TRUE(file.resize(bytes.size() - 5));
  file.close();

  const CliRun info = Cli({"info", "b.lumx"}, dir.path());
  EXPECT_EQ(info.status, 0);
  // A damaged sizes section is only a warning: status 0, with one line on standard error prefixed
  // by the file name.
  EXPECT_EQ(QString::fromUtf8(info.err),
            Path("b.lumx").section('/', -1) + ": " + ClsStore::kDamagedSizes + "\n");
  EXPECT_TRUE(info.out.contains("layers: 1"));
  // The lost drawn 16 falls back to derived, and the document can still be edited.
  EXPECT_TRUE(info.out.contains("  16: derived\n"));
  EXPECT_EQ(Cli({"apply", "b.lumx", "c.lumx", "pencil=1,1"}, dir.path()).status, 0);
}

// An SVG input is marked as the source of its layer and sizes until an op draws on it. Undoing
// that draw brings the mark back.
TEST(CliSvgSource, InfoTellsWhichLayersAndSizesComeFromTheSvgUntilItIsDrawnOn) {
  QTemporaryDir dir;
  {
    QFile svg(dir.filePath("drawing.svg"));
    ASSERT_TRUE(svg.open(QIODevice::WriteOnly));
    svg.write("<svg xmlns='http://www.w3.org/2000/svg' width='64' height='64'>"
              "<circle cx='32' cy='32' r='20' fill='#2040c0'/></svg>");
  }
  const struct {
    QStringList make;  // writes doc.lumx; empty: info reads the SVG itself
    bool fromSvg;
  } rows[] = {
      {{}, true},
      {{"export", "drawing.svg", "doc.lumx"}, true},
      {{"apply", "drawing.svg", "doc.lumx", "pencil=30,30"}, false},
      {{"apply", "drawing.svg", "doc.lumx", "pencil=30,30", "undo"}, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.make.join(' ').toStdString());
    if (!row.make.isEmpty()) {
      ASSERT_EQ(Cli(row.make, dir.path()).status, 0);
    }
    // Only the first row reads the SVG itself; the others read the document they wrote.
    const QString file = row.make.isEmpty() ? "drawing.svg" : "doc.lumx";
    const CliRun plain = Cli({"info", file}, dir.path());
    ASSERT_EQ(plain.status, 0);
    EXPECT_EQ(plain.out.contains(", visible, SVG source\n"), row.fromSvg) << plain.out.constData();
    EXPECT_EQ(plain.out.contains("  16: derived from SVG\n"), row.fromSvg);
    const QJsonObject json =
        QJsonDocument::fromJson(Cli({"info", file, "--json"}, dir.path()).out).object();
    // The first layer and the first, largest size carry the same flag as the plain listing.
    EXPECT_EQ(json["layers"].toArray()[0].toObject()["svgSource"].toBool(), row.fromSvg);
    EXPECT_EQ(json["sizes"].toArray()[0].toObject()["fromSvg"].toBool(), row.fromSvg);
  }
}

}  // namespace
