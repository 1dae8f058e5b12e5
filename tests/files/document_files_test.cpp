/*
 * Tests for opening, importing, recognising and saving documents, run against real files in a
 * temporary directory. Helpers write a picture or raw bytes under any name, so a file's name can
 * disagree with its content. Each test drives OpenFile, OpenOrImport, LoadAnyFile, RecognizeFile
 * or SaveDocument on an IconDocument. It then checks the page size, the layer stack, the
 * selection, the Modified flag and the undo position. The refusal tests check that every failed
 * result carries a message and the path it concerns, and that the document is left unchanged.
 */
#include "core/window_state.h"
#include "files/document_files.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "file_result_support.h"

#include "core/commands/layer_sliders.h"
#include "core/window_state.h"
#include "core/document_limits.h"
#include "files/cls_store.h"
#include "files/file_names.h"
#include "files/safe_write.h"
#include "files/picture_export.h"
#include "files/png_codec.h"
#include "imaging/shape_builders.h"
#include "test_support.h"

using namespace testing_files;

namespace {

// Always encodes as PNG, whatever extension the name has; a failed save is recorded by EXPECT
// rather than aborting, so the path is returned either way.
QString SavePicture(const QTemporaryDir& dir, const QString& name, const QImage& image) {
  const QString path = dir.filePath(name);
  EXPECT_TRUE(image.save(path, "png"));
  return path;
}

// Writes the bytes unchanged so tests can give a file content its name does not suggest; the QFile
// closes when the function returns, so the bytes are on disk before the path is used.
QString WriteBytes(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
  const QString path = dir.filePath(name);
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
  return path;
}

}  // namespace

// The native check ignores case but the icon check does not; PathExtension takes everything after
// the last dot even across a slash ("/a.b/c" gives "b/c"), and with no dot it returns the whole
// name.
TEST(PathRules, ExtensionsDecideTheReader) {
  EXPECT_TRUE(IsNativeDocumentPath("/a/PICTURE.LUMX"));
  EXPECT_TRUE(IsIconFilePath("/a/icon.ico"));
  EXPECT_FALSE(IsIconFilePath("/a/ICON.ICO"));
  EXPECT_EQ(PathExtension("/a.b/c"), "b/c");
  EXPECT_EQ(PathExtension("noext"), "noext");
}

// Modified is set first to show that opening clears it; FileName stays empty because a picture is
// not saved back to its own path.
TEST(OpenOrImport, OpenOfAPictureMakesAOneLayerDocumentOfItsSize) {
  QTemporaryDir dir;
  const QImage picture = RandomImage(48, 30, 1);
  IconDocument doc;
  doc.Modified = true;
  ASSERT_TRUE(Succeeded(OpenFile(doc, SavePicture(dir, "p.png", picture))));
  EXPECT_EQ(doc.Model.PageWidth(), 48);
  EXPECT_EQ(doc.Model.PageHeight(), 30);
  ASSERT_EQ(doc.LayerCount(), 1);
  EXPECT_EQ(doc.Model.SelectedIndex(), 0);
  EXPECT_TRUE(doc.FileName.isEmpty());
  EXPECT_FALSE(doc.Modified);
  EXPECT_EQ(doc.Model.Layers()[0].Image, picture);
  EXPECT_EQ(doc.Model.Layers()[0].HitRegion, CreateRegion(picture, 1));
  EXPECT_TRUE(doc.SceneExists);
}

// Centring halves truncate toward zero: 48 on a 32 page gives (32-48)/2 = -8, and 33 on a 16 page
// gives (16-33)/2 = -17/2 = -8, not the floored -9.
TEST(OpenOrImport, ImportCentresWithTruncatingHalvesAndGoesAboveTheSelection) {
  QTemporaryDir dir;
  const QString p48 = SavePicture(dir, "p48.png", RandomImage(48, 48, 2));
  const QString p33 = SavePicture(dir, "p33.png", RandomImage(33, 33, 3));
  IconDocument doc;
  doc.InitDocument(32, 32, true);
  doc.SceneExists = true;
  ASSERT_TRUE(Succeeded(OpenOrImport(doc, p48, true)));
  EXPECT_EQ(doc.Model.Layers()[1].Bounds, (LayerBounds{-8, -8, 48, 48}));
  EXPECT_TRUE(doc.Modified);

  IconDocument small;
  small.InitDocument(16, 16, true);
  small.SceneExists = true;
  ASSERT_TRUE(Succeeded(OpenOrImport(small, p33, true)));
  EXPECT_EQ(small.Model.Layers()[1].Bounds.X, -8.0f);
  EXPECT_EQ(small.Model.Layers()[1].Bounds.Y, -8.0f);

  // Three layers, layer 1 selected: the picture goes to index 2, the old layer 2 to index 3.
  doc.InsertBlankLayer(32, 32);
  // Kept so the test can show that the layer which was on top moves up one index unchanged.
  const QImage oldTop = doc.Model.Layers()[2].Image;
  doc.Model.Select(1);
  // An import must add exactly one undo step.
  const int undoBefore = doc.Snapshots.UndoPosition();
  ASSERT_TRUE(Succeeded(OpenOrImport(doc, p33, true)));
  ASSERT_EQ(doc.LayerCount(), 4);
  EXPECT_EQ(doc.Model.SelectedIndex(), 2);
  EXPECT_EQ(doc.Model.Layers()[2].ImageWidth, 33);
  EXPECT_EQ(doc.Model.Layers()[3].Image, oldTop);
  EXPECT_EQ(doc.Snapshots.UndoPosition(), undoBefore + 1);

  // The new layer ends a selection made on the old stack.
  doc.Edit.Crop().CreateCrop();
  // A crop selection made before the import must not survive it.
  doc.Edit.Crop().SetCropDatas(1, 1, 9, 9, 0);
  ASSERT_TRUE(doc.Edit.Crop().SelectionOK());
  ASSERT_TRUE(Succeeded(OpenOrImport(doc, p48, true)));
  EXPECT_FALSE(doc.Edit.Crop().SelectionOK());
}

// Three files with unusable content and one that does not exist are each tried through both entry
// points.
TEST(OpenOrImport, RefusedFilesLeaveTheDocumentAsItWas) {
  QTemporaryDir dir;
  IconDocument doc;
  doc.InitDocument(32, 32, true);
  doc.SceneExists = true;
  doc.Modified = true;
  const int undo = doc.Snapshots.UndoPosition();
  const QString garbage = WriteBytes(dir, "bad.png", "this is not a picture");
  const QString badDoc = WriteBytes(dir, "bad.lumx", "LUMX not really");
  const QString noImages = WriteBytes(dir, "pal.ico", QByteArray("\0\0\1\0\1\0", 6) +
                                                         QByteArray(16, '\0'));
  // Each path is tried with OpenFile and with OpenOrImport in import mode.
  for (const QString& path : {garbage, badDoc, noImages, dir.filePath("missing.png")}) {
    SCOPED_TRACE(path.toStdString());
    // Every refusal has a message and names the file it concerns.
    for (const FileResult& refused : {OpenFile(doc, path), OpenOrImport(doc, path, true)}) {
      EXPECT_FALSE(refused);
      EXPECT_FALSE(refused.Message().isEmpty());
      EXPECT_EQ(refused.File(), path);
    }
    // After every refusal the document keeps one 32-wide layer, stays modified and has the same
    // undo position.
    EXPECT_EQ(doc.LayerCount(), 1);
    EXPECT_EQ(doc.Model.PageWidth(), 32);
    EXPECT_TRUE(doc.Modified);
    EXPECT_EQ(doc.Snapshots.UndoPosition(), undo);
  }
  // A file that starts like a native document but is not one gets this specific message.
  EXPECT_EQ(OpenFile(doc, badDoc).Message(), "Invalid File");
}

// ExportPicture writes an icon file offering four images; the first is 48 wide and the fourth is
// 32 bits per pixel.
TEST(OpenOrImport, IconFilesUseTheChosenOrPreselectedImage) {
  QTemporaryDir dir;
  const QImage page = RandomImage(48, 48, 4);
  const QString ico = dir.filePath("icon.ico");
  ASSERT_TRUE(Succeeded(ExportPicture(page, 0, ico)));
  // With no index given, the first offered image becomes the page.
  const FileOpenResult first = LoadAnyFile(ico);
  ASSERT_TRUE(first.Document) << first.Status.Message().toStdString();
  EXPECT_TRUE(first.IsIconFile);
  ASSERT_EQ(first.Offered.size(), 4u);
  EXPECT_EQ(first.Offered[0].Width, 48);
  EXPECT_EQ(first.Offered[3].BitCount, 32);
  EXPECT_EQ(first.Document->Model.PageWidth(), 48);
  EXPECT_EQ(first.Document->Model.Layers()[0].Image, page);

  // Index 2 picks the third image, which is 24 wide; index 4 is one past the last and is refused
  // with a message and the file's path.
  const FileOpenResult third = LoadAnyFile(ico, 2);
  ASSERT_TRUE(third.Document);
  EXPECT_EQ(third.Document->Model.PageWidth(), 24);
  const FileOpenResult outOfRange = LoadAnyFile(ico, 4);
  EXPECT_FALSE(outOfRange.Document);
  EXPECT_FALSE(outOfRange.Status.Message().isEmpty());
  EXPECT_EQ(outOfRange.Status.File(), ico);

  // The content decides: an icon file named in capitals is still an icon file.
  QFile::copy(ico, dir.filePath("UPPER.ICO"));
  const FileOpenResult upper = LoadAnyFile(dir.filePath("UPPER.ICO"));
  ASSERT_TRUE(upper.Document) << upper.Status.Message().toStdString();
  EXPECT_TRUE(upper.IsIconFile);
}

// Each row writes real bytes under a misleading name; RecognizeFile must report the kind from the
// content, and LoadAnyFile must open it to a 16-wide page whose last layer is the original
// picture.
TEST(RecognizeFile, TheFirstBytesDecideWhateverTheName) {
  QTemporaryDir dir;
  const QImage page = RandomImage(16, 16, 9);
  QByteArray icon;
  {
    const QString ico = dir.filePath("made.ico");
    ASSERT_TRUE(Succeeded(ExportPicture(page, 0, ico)));
    QFile f(ico);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    icon = f.readAll();
  }
  // Copied so the icon bytes stay as written; only the cursor copy has its byte changed.
  QByteArray cursor = icon;
  cursor[2] = 2;  // a cursor: the same images, a hot spot in the directory
  // The document bytes come from saving what the icon opened to, so its last layer also equals
  // page.
  ASSERT_TRUE(Succeeded(
      SaveDocument(*LoadAnyFile(dir.filePath("made.ico")).Document, dir.filePath("d.lumx"))));
  QFile docFile(dir.filePath("d.lumx"));
  ASSERT_TRUE(docFile.open(QIODevice::ReadOnly));
  const QByteArray document = docFile.readAll();
  QByteArray png;
  {
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(page.save(&buffer, "png"));
  }
  const struct {
    const char* name;
    QByteArray bytes;
    FileKind kind;
  } rows[] = {
      {"document.png", document, FileKind::Document},
      {"document", document, FileKind::Document},
      {"icon.png", icon, FileKind::IconFile},
      {"ICON.ICO", icon, FileKind::IconFile},
      {"cursor.ico", cursor, FileKind::IconFile},
      {"cursor.cur", cursor, FileKind::IconFile},
      {"picture.lumx", png, FileKind::Picture},
      {"picture.ico", png, FileKind::Picture},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const QString path = WriteBytes(dir, QString::fromLatin1(row.name), row.bytes);
    const FileResultOr<FileKind> kind = RecognizeFile(path);
    ASSERT_TRUE(Succeeded(kind));
    EXPECT_EQ(*kind, row.kind);
    const FileOpenResult opened = LoadAnyFile(path);
    ASSERT_TRUE(opened.Document) << opened.Status.Message().toStdString();
    // IsIconFile is set only for the icon-file kind, including the cursor rows.
    EXPECT_EQ(opened.IsIconFile, row.kind == FileKind::IconFile);
    EXPECT_EQ(opened.Document->Model.PageWidth(), 16);
    EXPECT_EQ(opened.Document->Model.Layers().back().Image, page);
  }
}

// A named pipe, a device, a link to a device, a folder and a missing path are each refused with a
// reason; a link to a regular picture opens, which the empty reason marks.
TEST(RecognizeFile, OnlyRegularFilesAreOpenedAndTheReasonIsNamed) {
  QTemporaryDir dir;
  const QString fifo = dir.filePath("pipe.lumx");
  // mkfifo is POSIX; encodeName gives the path in the local file-system encoding.
  ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const QString toDevice = dir.filePath("zero.png");
  ASSERT_TRUE(QFile::link("/dev/zero", toDevice));
  const QString picture = SavePicture(dir, "p.png", RandomImage(4, 4, 1));
  const QString toPicture = dir.filePath("link.png");
  ASSERT_TRUE(QFile::link(picture, toPicture));
  const struct {
    QString path;
    QString reason;  // empty: opens
  } rows[] = {
      {fifo, "Is a named pipe, not a file"},
      {"/dev/zero", "Is a device, not a file"},
      {toDevice, "Is a device, not a file"},
      {dir.path(), "Is a folder, not a file"},
      {dir.filePath("missing.lumx"), "No such file or directory"},
      {toPicture, ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.path.toStdString());
    IconDocument doc;
    // OpenFile, LoadAnyFile and ReadWholeFile must all give the same reason for each row.
    EXPECT_EQ(OpenFile(doc, row.path).Message(), row.reason);
    EXPECT_EQ(LoadAnyFile(row.path).Status.Message(), row.reason);
    // The cap is 1 << 20 = 1048576 bytes, far above the tiny picture that is expected to read.
    const FileResultOr<QByteArray> bytes = ReadWholeFile(row.path, 1 << 20);
    EXPECT_EQ(bytes.Ok(), row.reason.isEmpty());
    EXPECT_EQ(bytes.Message(), row.reason);
    // The file path is checked only on failure, since a success carries no path to compare.
    if (!bytes) {
      EXPECT_EQ(bytes.File(), row.path);
    }
  }
}

// An extension is added only when the last path part has none: the dot in "/a.d" is in a folder,
// so "/a.d/icon" gets ".lumx". A name already ending in any case of the document extension, or in
// another extension, is kept, and an empty name stays empty.
TEST(PathRules, SaveAddsTheDocumentExtensionOnlyToANameWithoutOne) {
  const struct {
    const char* chosen;
    const char* saved;
  } rows[] = {
      {"/a/b/icon", "/a/b/icon.lumx"},
      {"/a.d/icon", "/a.d/icon.lumx"},
      {"/a/icon.lumx", "/a/icon.lumx"},
      {"/a/icon.LUMX", "/a/icon.LUMX"},
      {"/a/icon.png", "/a/icon.png"},
      {"", ""},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(WithDocumentExtension(row.chosen), row.saved) << row.chosen;
  }
}

// Valid UTF-8 counts as exact and is shown as is; any invalid byte is shown as a \xHH escape. This
// includes a lone high byte, a truncated sequence, and an encoded surrogate that looks well
// formed.
TEST(PathRules, NamesThatAreNotUtf8AreShownByteForByte) {
  const struct {
    QByteArray raw;
    bool exact;
    const char* shown;
  } rows[] = {
      {"plain name \"quoted\".lumx", true, "plain name \"quoted\".lumx"},
      {"caf\xC3\xA9.lumx", true, "caf\xC3\xA9.lumx"},
      {"icon-\xE9.lumx", false, "icon-\\xE9.lumx"},
      {"icon-\xE8.lumx", false, "icon-\\xE8.lumx"},
      {"\xC3", false, "\\xC3"},
      {"\xED\xA0\x80", false, "\\xED\\xA0\\x80"},  // an encoded surrogate
  };
  for (const auto& row : rows) {
    EXPECT_EQ(IsExactFileName(row.raw), row.exact) << row.shown;
    EXPECT_EQ(ShownFileName(row.raw), QString::fromUtf8(row.shown));
  }
}

TEST(LoadDocumentIntoEditor, LoadsTheStackAndSelectsTheTopLayer) {
  QTemporaryDir dir;
  // The extension in capitals still opens as a native document.
  const QString path = dir.filePath("doc.LUMX");
  std::vector<IconLayer> layers{MakeLayer(RandomImage(8, 8, 1), 0, 0),
                                MakeLayer(RandomImage(4, 4, 2), 2, 2)};
  layers[1].Opacity = 0.25f;
  layers[1].Visible = false;
  // Written straight through ClsStore: an 8x8 page with this background and two layers, the second
  // offset by 2,2, at a quarter opacity and hidden.
  ASSERT_TRUE(Succeeded(ClsStore().SaveDocument(path, 8, 8, 0xFF00FF00u, layers)));

  // The target starts as a different, modified document with a crop selection, so the test can see
  // that each of these is replaced or cleared.
  IconDocument doc;
  doc.InitDocument(32, 32, true);
  doc.SceneExists = true;
  doc.Modified = true;
  doc.Edit.Crop().CreateCrop();
  doc.Edit.Crop().SetCropDatas(1, 1, 9, 9, 0);
  ASSERT_TRUE(Succeeded(OpenFile(doc, path)));
  EXPECT_FALSE(doc.Edit.Crop().SelectionOK());
  EXPECT_EQ(doc.FileName, path);
  EXPECT_FALSE(doc.Modified);
  EXPECT_EQ(doc.LayerCount(), 2);
  // The top layer is selected, and the panel shows its opacity as a percentage, 0.25 becoming 25.
  EXPECT_EQ(doc.Model.SelectedIndex(), 1);
  EXPECT_EQ(doc.Model.Background(), 0xFF00FF00u);
  EXPECT_EQ(doc.Panel.Opacity, 25);
  EXPECT_FALSE(ComputeWindowState(doc).LayerBar[LayerHide].Pressed);
  // A freshly loaded document has nothing to undo, a zero zoom and an 8x8 composite.
  EXPECT_FALSE(doc.CanUndo());
  EXPECT_EQ(doc.View.Zoom, 0.0);
  EXPECT_EQ(doc.Pages.LastComposite().size(), QSize(8, 8));
  EXPECT_EQ(ComputeWindowState(doc).Caption, IconDocument::CaptionFor(path));
}

// The picture is centred: (1500-8)/2 = 746 and (1200-8)/2 = 596, so the compared pixel is the
// picture's top-left corner in both composites.
TEST(SaveDocument, APageLargerThanItsLayersOpensAgain) {
  // A large page holding one small layer: the file is tiny, yet it is a document we wrote.
  QTemporaryDir dir;
  IconDocument doc;
  doc.InitDocument(1500, 1200, false);
  doc.SceneExists = true;
  ASSERT_TRUE(PlacePicture(doc, RandomImage(8, 8, 3), true));
  const QString path = dir.filePath("large.lumx");
  ASSERT_TRUE(Succeeded(SaveDocument(doc, path)));
  ASSERT_LT(QFile(path).size(), 4096);

  IconDocument reopened;
  ASSERT_TRUE(Succeeded(LoadDocumentIntoEditor(reopened, path)));
  EXPECT_EQ(reopened.Model.PageWidth(), 1500);
  EXPECT_EQ(reopened.Model.PageHeight(), 1200);
  ASSERT_EQ(reopened.LayerCount(), 1);
  EXPECT_EQ(reopened.Pages.LastComposite().pixel(746, 596),
            doc.Pages.LastComposite().pixel(746, 596));
}

// kMaxPageSide is expected to be 1024, as the page-size boxes confirm after reopening.
TEST(SaveDocument, APageOfTheLargestBoxSizeOpensWhole) {
  QTemporaryDir dir;
  IconDocument doc;
  doc.InitDocument(IconDocument::kMaxPageSide, IconDocument::kMaxPageSide, false);
  doc.SceneExists = true;
  ASSERT_TRUE(PlacePicture(doc, RandomImage(1024, 1024, 8), true));
  ASSERT_TRUE(PlacePicture(doc, RandomImage(300, 700, 9), true));
  const QString path = dir.filePath("page1024.lumx");
  ASSERT_TRUE(Succeeded(SaveDocument(doc, path)));

  IconDocument reopened;
  ASSERT_TRUE(Succeeded(LoadDocumentIntoEditor(reopened, path)));
  EXPECT_EQ(QSize(reopened.Model.PageWidth(), reopened.Model.PageHeight()), QSize(1024, 1024));
  ASSERT_EQ(reopened.LayerCount(), 2);
  EXPECT_EQ(reopened.Model.Layers()[0].Image, doc.Model.Layers()[0].Image);
  EXPECT_EQ(reopened.Pages.LastComposite(), doc.Pages.LastComposite());
  const WindowState state = ComputeWindowState(reopened);
  EXPECT_EQ(state.PageWidthBox.Value, 1024);
  EXPECT_EQ(state.PageHeightBox.Value, 1024);
}

namespace {

// A document whose layers hold exactly the document limit, all sharing one blank image.
IconDocument DocumentAtTheLimit() {
  // Layers are pushed directly onto the model, skipping the document's own growth checks so the
  // stack can reach the limit exactly.
  IconDocument doc;
  doc.InitDocument(1000, 1024, false);
  QImage blank(1000, 1024, QImage::Format_ARGB32);
  blank.fill(0);
  // The number of layers is the limit divided by one layer's pixels; the EXPECT proves the
  // division leaves no remainder.
  const qint64 layers = document_limits::kMaxDocumentPixels / (1000 * 1024);
  EXPECT_EQ(layers * 1000 * 1024, document_limits::kMaxDocumentPixels);
  for (qint64 i = 0; i < layers; ++i) doc.Model.Layers().push_back(MakeLayer(blank, 0, 0));
  // Hidden, so recompositing does not make a premultiplied copy of every layer.
  for (IconLayer& l : doc.Model.Layers()) l.Visible = false;
  // Selects the top layer and sets the ready flags the editor commands check.
  doc.Model.Select(doc.LayerCount() - 1);
  doc.SceneExists = true;
  doc.DocumentReady = true;
  return doc;
}

}  // namespace

// Builds a document exactly at the pixel limit, shows that it saves and passes the read checks,
// then shows that every way of growing it is refused with the same message and leaves it
// unchanged.
TEST(DocumentLimit, ADocumentAtTheLimitSavesAndOpensAndNothingMayPassIt) {
  QTemporaryDir dir;
  IconDocument doc = DocumentAtTheLimit();
  QStringList refusals;
  // Collects each refusal so the test can count how many operations were turned away.
  doc.Hooks.Refused = [&refusals](const QString& message) { refusals << message; };
  const QString path = dir.filePath("full.lumx");
  ASSERT_TRUE(Succeeded(SaveDocument(doc, path)));
  // The reader takes what was written: every check it makes before decoding passes. (Decoding a
  // whole gigabyte of pixels is left out to keep this quick; decoding is tested on its own.)
  const FileResultOr<QByteArray> written = ReadWholeFile(path, ClsStore::kMaxFileBytes);
  ASSERT_TRUE(Succeeded(written));
  EXPECT_TRUE(ClsStore::FitsReadLimits(*written));

  // One pixel more is refused wherever the document would grow, and nothing changes.
  const int count = doc.LayerCount();
  const int undo = doc.Snapshots.UndoPosition();
  const QString dot = SavePicture(dir, "dot.png", RandomImage(1, 1, 5));
  // A 1x1 blank layer is the smallest growth possible, and it is still refused.
  EXPECT_FALSE(doc.InsertBlankLayer(1, 1));
  EXPECT_EQ(refusals, QStringList{document_limits::kTooLargeMessage});
  EXPECT_EQ(OpenOrImport(doc, dot, true).Message(), document_limits::kTooLargeMessage);
  EXPECT_EQ(doc.LayerCount(), count);
  EXPECT_EQ(doc.Snapshots.UndoPosition(), undo);
  // Resizing the top layer larger keeps its size and place.
  ASSERT_TRUE(ScaleSliderPressed(doc));
  // Changing the scale and releasing the slider must be refused as the second message, with the
  // layer's image and bounds unchanged.
  ScaleSliderChanged(doc, 60);
  ScaleSliderReleased(doc);
  EXPECT_EQ(doc.Selected()->Image.size(), QSize(1000, 1024));
  EXPECT_EQ(doc.Selected()->Bounds.Width, 1000.0f);
  EXPECT_EQ(refusals.size(), 2);

  // A document past the limit (made by hand) is not written: the file on disk stays.
  const QByteArray before = [&] {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }();
  // Pushing a layer by hand puts the document past the limit, which only a save can then detect.
  doc.Model.Layers().push_back(MakeLayer(RandomImage(1, 1, 6), 0, 0));
  EXPECT_EQ(SaveDocument(doc, path).Message(), document_limits::kTooLargeMessage);
  QFile after(path);
  ASSERT_TRUE(after.open(QIODevice::ReadOnly));
  EXPECT_EQ(after.readAll(), before);
}

// Pictures are told apart by their first bytes and decoded by that format's reader alone, so a
// format Qt could read but Open does not offer stays refused, and a picture's name never matters.
TEST(OpenPicture, TheFirstBytesChooseTheReader) {
  // Each row names the file with a different extension than its content; the expected format is
  // the one PictureFormatOf must return.
  QTemporaryDir dir;
  const QImage pixels = RandomImage(5, 3, 7);
  const auto bytesOf = [&](const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(pixels.save(&buffer, format)) << format;
    return bytes;
  };
  const struct {
    QByteArray bytes;
    const char* format;  // nullptr: refused
    QString name;
  } rows[] = {
      {bytesOf("png"), "png", "a.jpg"},
      {bytesOf("bmp"), "bmp", "b.png"},
      {bytesOf("jpeg"), "jpeg", "c.gif"},
      {QByteArray("GIF87a"), "gif", "d.gif"},
      {QByteArray("GIF89a"), "gif", "e.gif"},
      {bytesOf("ppm"), nullptr, "f.png"},
      {bytesOf("xpm"), nullptr, "g.png"},
      {QByteArray("\x89PNG\r\n\x1a", 7), nullptr, "h.png"},
      {QByteArray(), nullptr, "i.png"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name.toStdString());
    const char* format = PictureFormatOf(row.bytes);
    EXPECT_STREQ(format ? format : "none", row.format ? row.format : "none");
    // Rows of six bytes or fewer are bare headers or empty; only the format guess is checked for
    // them. The seven-byte row is still written and opened.
    if (row.bytes.size() <= 6) continue;
    QFile file(dir.filePath(row.name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(row.bytes);
    file.close();
    const FileOpenResult opened = LoadAnyFile(file.fileName());
    // Content that no offered reader accepts is refused with ClsStore's invalid-file message,
    // whatever the file's name.
    if (!row.format) {
      EXPECT_EQ(opened.Status.Message(), ClsStore::kInvalidFile);
      continue;
    }
    ASSERT_TRUE(opened.Document);
    EXPECT_EQ(opened.Document->Model.Layers().at(0).Image.size(), pixels.size());
  }
}
