/*
 * Tests the icon set export command against a real temporary folder. Each test starts from the
 * fixture's 64 x 64 one-layer document and runs IconSetCommand with lambdas that answer the folder
 * prompt and, where given, the mask prompt. The Record hook collects failure messages and checks
 * that each one is shown against the fixture's parent widget. An empty folder answer or a
 * std::nullopt mask answer acts as a cancel. Exports are compared byte for byte through Files, and
 * the last test drives the mask dialog directly through its two check boxes.
 */
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <map>

#include <gtest/gtest.h>

#include "core/icon_document.h"
#include "files/icon_file_reader.h"
#include "shell/icon_set_command.h"

namespace {

// A document with one opaque 64 x 64 layer, as the window holds it after New.
struct IconSetFixture : ::testing::Test {
  // The layer is filled, handed back through SetImage and the composite rebuilt, so the export
  // sees the filled pixels; the first test reads that colour back from the written .ico.
  IconSetFixture() {
    doc.InitDocument(64, 64, true);
    doc.SceneExists = true;
    doc.Model.Layers()[0].Image.fill(0xFF2080C0u);
    doc.Model.Layers()[0].SetImage(doc.Model.Layers()[0].Image);
    doc.RebuildComposite(false);
  }
  IconDocument doc;
  QWidget parent;
  QTemporaryDir dir;
  std::vector<QString> reports;
  // The returned hook fails the test if a report is addressed to any widget but `parent`, and it
  // keeps each message so a test can count reports and search their text.
  IconSetFailureReport Record() {
    return [this](QWidget* p, const QString& m) {
      EXPECT_EQ(p, &parent);
      reports.push_back(m);
    };
  }
};

TEST_F(IconSetFixture, WritesTheSetNamedAfterTheDocumentIntoTheChosenFolder) {
  // The set takes the document's base name without its extension: "My Icon.lumx" gives "My
  // Icon.ico", "My Icon.icns" and "hicolor/64x64/apps/My Icon.png", where the size folder follows
  // the 64 x 64 page.
  doc.FileName = dir.filePath("My Icon.lumx");
  const bool modified = doc.Modified;
  const int layers = doc.LayerCount();
  QWidget* askedWith = nullptr;
  // The folder prompt receives the same parent the command was given, and its answer, an "out"
  // folder that does not exist yet, is where every file below is found.
  const bool done = IconSetCommand(
      &parent, doc, [&](QWidget* p) { askedWith = p; return dir.filePath("out"); }, Record());
  EXPECT_TRUE(done);
  EXPECT_EQ(askedWith, &parent);
  EXPECT_TRUE(reports.empty());
  const QDir out(dir.filePath("out"));
  for (const char* f : {"My Icon.ico", "My Icon.icns", "hicolor/64x64/apps/My Icon.png",
                        "favicon/favicon.ico", "favicon/site.webmanifest"}) {
    EXPECT_TRUE(QFile::exists(out.filePath(f))) << f;
  }
  const auto ico = LoadImageFromFile(out.filePath("My Icon.ico"));
  ASSERT_TRUE(ico);
  // The pixel read back through OfferedImage(0) must be the fill colour, which shows the layer's
  // pixels reached the file rather than an empty page.
  EXPECT_EQ(ico->OfferedImage(0).pixel(10, 10), 0xFF2080C0u);
  EXPECT_EQ(doc.Modified, modified);  // exporting leaves the document as it was
  EXPECT_EQ(doc.LayerCount(), layers);
}

TEST_F(IconSetFixture, AnUnsavedDocumentIsNamedIconAndACancelWritesNothing) {
  EXPECT_EQ(IconSetName(doc), "icon");
  // An empty folder answer is a cancel: the command returns false, writes nothing and reports
  // nothing.
  EXPECT_FALSE(IconSetCommand(&parent, doc, [](QWidget*) { return QString(); }, Record()));
  EXPECT_TRUE(QDir(dir.path()).isEmpty());
  EXPECT_TRUE(reports.empty());
  // With no file name the set is called "icon", so the .icns lands as icon.icns directly in the
  // chosen folder.
  ASSERT_TRUE(IconSetCommand(&parent, doc, [&](QWidget*) { return dir.path(); }, Record()));
  EXPECT_TRUE(QFile::exists(dir.filePath("icon.icns")));
}

TEST_F(IconSetFixture, AFailureIsReportedWithThePath) {
  QFile blocker(dir.filePath("hicolor"));  // a file where the folder must go
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  // Creating the hicolor folder fails on the blocking file, and the single report names that path.
  EXPECT_FALSE(IconSetCommand(&parent, doc, [&](QWidget*) { return dir.path(); }, Record()));
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_TRUE(reports[0].contains("hicolor")) << reports[0].toStdString();
}

TEST_F(IconSetFixture, APageBelowSixteenPixelsIsReported) {
  doc.InitDocument(12, 12, true);
  doc.SceneExists = true;
  // A 12 x 12 page is refused before anything is written: there is exactly one report, it mentions
  // 16, and the folder stays empty.
  EXPECT_FALSE(IconSetCommand(&parent, doc, [&](QWidget*) { return dir.path(); }, Record()));
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_TRUE(reports[0].contains("16")) << reports[0].toStdString();
  EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

// Every file below `folder` by its relative path, with its bytes.
std::map<QString, QByteArray> Files(const QString& folder) {
  // QDir::Files with Subdirectories visits regular files at any depth. The keys are relative to
  // `folder`, so two exports into different folders compare equal exactly when their files and
  // bytes match.
  std::map<QString, QByteArray> out;
  QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    QFile f(it.next());
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    out[QDir(folder).relativeFilePath(f.fileName())] = f.readAll();
  }
  return out;
}

// The template over the canvas is no part of what is exported.
TEST_F(IconSetFixture, AChosenTemplateChangesNoExportedByte) {
  ASSERT_TRUE(IconSetCommand(&parent, doc, [&](QWidget*) { return dir.filePath("plain"); }, Record()));
  // The template is set between two exports of the same document; equal maps show it never reaches
  // the written bytes.
  doc.SetTemplate(IconTemplate::MacOS);
  ASSERT_TRUE(IconSetCommand(&parent, doc, [&](QWidget*) { return dir.filePath("shown"); }, Record()));
  const auto plain = Files(dir.filePath("plain"));
  // Requiring icon.icns keeps the comparison from passing between two empty maps.
  EXPECT_TRUE(plain.count("icon.icns"));
  EXPECT_EQ(Files(dir.filePath("shown")), plain);
}

// The masks are asked before the folder: a cancel there writes nothing and asks no folder, and
// the chosen masks reach the files.
TEST_F(IconSetFixture, TheMasksAreAskedFirstAndApplied) {
  int folders = 0;
  auto folder = [&](const char* name) {
    return [&, name](QWidget*) {
      ++folders;
      return dir.filePath(name);
    };
  };
  auto masks = [](std::optional<IconSetMasks> answer) {
    return [answer](QWidget*) { return answer; };
  };
  // With the mask prompt cancelled, the folder lambda is never called, so `folders` stays 0 and
  // nothing is created.
  EXPECT_FALSE(IconSetCommand(&parent, doc, folder("cancelled"), Record(), {}, {},
                              masks(std::nullopt)));
  EXPECT_EQ(folders, 0);
  EXPECT_TRUE(QDir(dir.path()).isEmpty());
  ASSERT_TRUE(IconSetCommand(&parent, doc, folder("plain"), Record()));
  // Leaving the mask prompt out ("plain") and answering it with a default IconSetMasks{} ("none")
  // must produce the same files.
  ASSERT_TRUE(IconSetCommand(&parent, doc, folder("none"), Record(), {}, {},
                             masks(IconSetMasks{})));
  // IconSetMasks{true, false} turns on MacOS and leaves Maskable off, following the field order
  // used by the dialog test below.
  ASSERT_TRUE(IconSetCommand(&parent, doc, folder("cut"), Record(), {}, {},
                             masks(IconSetMasks{true, false})));
  const auto plain = Files(dir.filePath("plain"));
  EXPECT_EQ(Files(dir.filePath("none")), plain);
  const auto cut = Files(dir.filePath("cut"));
  for (const auto& [path, bytes] : plain) {
    // Under the macOS mask only icon.icns changes; every other file keeps its bytes because
    // Maskable is off.
    EXPECT_EQ(cut.at(path) == bytes, path != "icon.icns") << path.toStdString();
  }
}

TEST(IconSetMaskDialog, ShowsAndReturnsTheChoice) {
  for (const IconSetMasks start : {IconSetMasks{}, IconSetMasks{true, false},
                                   IconSetMasks{false, true}}) {
    const std::unique_ptr<QDialog> dialog = MakeIconSetMaskDialog(nullptr, start);
    EXPECT_EQ(MaskDialogChoice(*dialog), start);
    const QList<QCheckBox*> boxes = dialog->findChildren<QCheckBox*>();
    // The dialog holds exactly two check boxes, one for each field of IconSetMasks.
    ASSERT_EQ(boxes.size(), 2);
    // Clicking both boxes flips both fields, so the choice read back is the start inverted field
    // by field.
    for (QCheckBox* box : boxes) box->click();
    EXPECT_EQ(MaskDialogChoice(*dialog), (IconSetMasks{!start.MacOS, !start.Maskable}));
  }
}

}  // namespace
