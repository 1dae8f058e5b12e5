/*
 * Drives the editor's Copy, Cut, Paste and Delete menu items against the real system clipboard and
 * checks both sides of each trip: what another program would read (PNG bytes and image data, never
 * text) and what comes back into the document as a layer, an undo step or a message. Each test
 * starts from a fresh MainWindow whose one layer holds a 12 x 10 picture at (5, 6) on a 32 x 32
 * page, and messages are collected in a list rather than shown. Hand-built PNGs whose header
 * claims a false size let the refusal limits be tested without allocating the claimed pixels.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QMimeData>
#include <QTemporaryDir>

#include "core/commands/command_support.h"
#include "shell/edit_menus.h"
#include "shell/file_commands.h"
#include "shell/main_window.h"
#include "shell/settings_store.h"
#include "shell/system_clipboard.h"

namespace {

// Every pixel differs and the alpha runs through partial values.
QImage Translucent(int w, int h) {
  // ARGB32 keeps straight alpha, so pixels compare exactly after a PNG round trip; at (0, 0) the
  // alpha is 0, at (1, 0) it is 37.
  QImage img(w, h, QImage::Format_ARGB32);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) img.setPixel(x, y, qRgba(x * 9, y * 11, 200, (x * 37 + y) % 256));
  }
  return img;
}

// Encodes into an in-memory buffer, so no file is touched.
QByteArray Png(const QImage& img) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  img.save(&buffer, "PNG");
  return bytes;
}

// Bitwise CRC, low bit first: 0u - (crc & 1u) is all ones when the low bit is set and zero
// otherwise, so the polynomial is XORed in only then, without a branch; it starts from all ones
// and returns the complement, the form PNG chunk checksums take.
uint32_t Crc32(const char* data, int length) {
  uint32_t crc = 0xFFFFFFFFu;
  for (int i = 0; i < length; ++i) {
    crc ^= static_cast<uint8_t>(data[i]);
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

void PutBigEndian(QByteArray& bytes, int at, uint32_t v) {
  // Most significant byte first, the byte order of PNG header fields; the array must already hold
  // at + 4 bytes.
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(v >> (24 - 8 * i));
}

// A small PNG whose header claims w x h: the size must be refused before any pixel is decoded.
QByteArray PngClaiming(uint32_t w, uint32_t h) {
  // Starts from a real, decodable 2 x 2 PNG, so only the claimed size is wrong.
  QByteArray bytes = Png(Translucent(2, 2));
  PutBigEndian(bytes, 16, w);  // IHDR data starts after the 8-byte signature and 8-byte chunk head
  PutBigEndian(bytes, 20, h);
  // The checksum covers the 4-byte chunk type at 12 plus the 13 data bytes, 17 in all, and sits
  // right after them at 29; left stale, the file would be refused as corrupt rather than as too
  // large.
  PutBigEndian(bytes, 29, Crc32(bytes.constData() + 12, 17));
  return bytes;
}

class ClipboardTest : public ::testing::Test {
 protected:
  // Clearing first keeps a picture left by an earlier test from reaching Paste; MirrorState runs
  // last so the window reflects the finished layer.
  void SetUp() override {
    clipboard()->clear();
    window.Files().StartNewDocument(32, 32);
    IconLayer& layer = *doc().Selected();
    layer.SetImage(Translucent(12, 10));
    layer.Bounds = LayerBounds{5, 6, 12, 10};
    layer.BaseBounds = layer.Bounds;
    layer.HitRegion = HitRegionAt(layer.Image, 5, 6);
    // Collecting messages keeps a refusal from opening a box and lets each test count them.
    menus()->ShowMessage = [this](const QString& m) { messages << m; };
    window.MirrorState();
  }

  static QClipboard* clipboard() { return QGuiApplication::clipboard(); }
  IconDocument& doc() { return window.Document(); }
  EditMenus* menus() { return window.Menus(); }
  // setMimeData takes ownership of the QMimeData, which is why callers allocate it with new and
  // never delete it.
  void Put(QMimeData* data) { clipboard()->setMimeData(data); }

  // Built in declaration order: the temporary folder, then the settings file inside it, then the
  // window that reads those settings.
  QTemporaryDir dir;
  SettingsStore settings{dir.filePath("settings.ini")};
  MainWindow window{settings};
  QStringList messages;
};

TEST_F(ClipboardTest, CopyPutsPngImageAndMarkerAndPasteBringsBackOurLayer) {
  menus()->Action("m_Copy")->trigger();
  const QMimeData* data = clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  // No text flavour: pasting into a text program brings nothing of ours.
  EXPECT_FALSE(data->hasText());
  for (const QString& format : data->formats()) {
    EXPECT_FALSE(format.startsWith("text/")) << format.toStdString();
  }
  // Paste compares this content to decide that a picture is one of its own layers; the strangers
  // below show that a merely similar marker is not enough.
  EXPECT_EQ(data->data("application/x-glyphsmithy-layer"), ClipboardBridge::MarkerContent());
  ASSERT_TRUE(data->hasFormat("image/png"));
  QImage fromPng;
  ASSERT_TRUE(fromPng.loadFromData(data->data("image/png"), "PNG"));
  // Another program reading the PNG sees the layer's alpha unchanged.
  EXPECT_EQ(fromPng.convertToFormat(QImage::Format_ARGB32), Translucent(12, 10));
  // Image data is offered as well, for programs that read an image object rather than PNG bytes.
  EXPECT_EQ(qvariant_cast<QImage>(data->imageData()).size(), QSize(12, 10));

  // Pasting our own layer must add exactly one undo step.
  const int steps = doc().Snapshots.UndoPosition();
  menus()->Action("m_Paste")->trigger();
  ASSERT_EQ(doc().LayerCount(), 2);
  // The pasted layer is selected, above the original at index 0.
  EXPECT_EQ(doc().Model.SelectedIndex(), 1);
  EXPECT_EQ(doc().Snapshots.UndoPosition(), steps + 1);
  // Our own layer comes back where it was copied from.
  EXPECT_EQ(doc().Model.Layers()[1].Bounds, (LayerBounds{5, 6, 12, 10}));
  EXPECT_EQ(doc().Model.Layers()[1].Image, Translucent(12, 10));
  EXPECT_TRUE(messages.isEmpty());
}

TEST_F(ClipboardTest, CutLeavesTheLayerOnTheClipboardOnly) {
  // Cut removes the only layer, so the count drops to zero while its pixels stay on the clipboard.
  menus()->Action("m_Cut")->trigger();
  EXPECT_EQ(doc().LayerCount(), 0);
  QImage fromPng;
  ASSERT_TRUE(fromPng.loadFromData(clipboard()->mimeData()->data("image/png"), "PNG"));
  EXPECT_EQ(fromPng.convertToFormat(QImage::Format_ARGB32), Translucent(12, 10));
}

TEST_F(ClipboardTest, AnOutsidePictureBecomesANewLayerAtTheOrigin) {
  const struct {
    const char* name;
    bool png;
  } flavours[] = {{"PNG bytes", true}, {"image only", false}};
  // Both ways another program may offer a picture: encoded PNG bytes or a decoded image.
  for (const auto& f : flavours) {
    auto* data = new QMimeData;
    if (f.png) data->setData("image/png", Png(Translucent(7, 9)));
    else data->setImageData(Translucent(7, 9));
    Put(data);
    const int layers = doc().LayerCount();
    menus()->Action("m_Paste")->trigger();
    ASSERT_EQ(doc().LayerCount(), layers + 1) << f.name;
    const IconLayer& pasted = *doc().Selected();
    EXPECT_EQ(pasted.Bounds, (LayerBounds{0, 0, 7, 9})) << f.name;
    EXPECT_EQ(pasted.Image, Translucent(7, 9)) << f.name;
    // The full 7 x 9 rectangle, even though pixel (0, 0) has alpha 0.
    EXPECT_EQ(pasted.HitRegion, QRegion(0, 0, 7, 9)) << f.name;
  }
  // Only our own marker makes a picture our layer: not a text that reads like a marker, nor the
  // marker of another running editor, whose internal layer we do not hold.
  menus()->Action("m_Copy")->trigger();
  // The document now holds a copied layer of its own, so a wrong match would paste that 12 x 10
  // layer at (5, 6) instead of the 3 x 3 picture.
  ASSERT_TRUE(doc().Clipboard.Has());
  const struct {
    const char* name;
    const char* format;
    QByteArray content;
  } strangers[] = {
      {"text", "text/plain", "glyphsmithy"},
      {"another editor's marker", "application/x-glyphsmithy-layer", "glyphsmithy 1"},
  };
  for (const auto& stranger : strangers) {
    auto* data = new QMimeData;
    data->setData("image/png", Png(Translucent(3, 3)));
    data->setData(stranger.format, stranger.content);
    Put(data);
    menus()->Action("m_Paste")->trigger();
    EXPECT_EQ(doc().Selected()->Image, Translucent(3, 3)) << stranger.name;
    EXPECT_EQ(doc().Selected()->Bounds, (LayerBounds{0, 0, 3, 3})) << stranger.name;
  }
  EXPECT_TRUE(messages.isEmpty());
}

// Decoding a document sets nothing that later stops a picture from pasting: a large picture
// pastes after a small document was opened, whatever size that document was.
TEST_F(ClipboardTest, LargePicturesPasteAfterASmallDocumentWasOpened) {
  // Saved once and reopened on each pass, so whatever decoding the small file leaves behind is in
  // place when the big picture is pasted.
  const QString small = dir.filePath("small.lumx");
  window.Files().Ask.ChooseFile = [&](const QString&, auto) { return small; };
  ASSERT_EQ(window.Files().SaveCommand(), FileCommands::SaveOutcome::Saved);
  // 8000 x 8000 is 64,000,000 pixels, inside the pixel budget, and 8000 is under the side limit.
  for (const int side : {1500, 8000}) {
    SCOPED_TRACE(side);
    ASSERT_TRUE(window.Files().ShellOpenFile(small));
    ASSERT_EQ(doc().LayerCount(), 1);
    QImage big(side, side, QImage::Format_ARGB32);
    big.fill(0x80336699u);
    auto* data = new QMimeData;
    data->setData("image/png", Png(big));
    // Releases this copy of the pixels before the paste decodes its own.
    big = QImage();
    Put(data);
    menus()->Action("m_Paste")->trigger();
    EXPECT_TRUE(messages.isEmpty()) << messages.join("; ").toStdString();
    ASSERT_EQ(doc().LayerCount(), 2);
    EXPECT_EQ(doc().Selected()->Image.size(), QSize(side, side));
    EXPECT_EQ(doc().Selected()->Image.pixel(side - 1, side - 1), 0x80336699u);
    // Keeps the big picture from lingering into the next pass.
    clipboard()->clear();
    doc().Modified = false;  // the next open needs no prompt
  }
}

TEST_F(ClipboardTest, RefusedDataChangesNothingAndSaysWhy) {
  // One pixel wider than the side limit, given as a decoded image, so the side check is reached
  // without PNG parsing.
  QImage wide(ClipboardBridge::kMaxSide + 1, 1, QImage::Format_ARGB32);
  wide.fill(0xFF000000u);
  const struct {
    const char* name;
    std::function<QMimeData*()> make;
  } cases[] = {
      {"text", [] {
         auto* d = new QMimeData;
         d->setText("hello");
         return d;
       }},
      {"broken PNG", [] {
         auto* d = new QMimeData;
         d->setData("image/png", QByteArray("\x89PNG\r\n\x1a\n-not-a-picture"));
         return d;
       }},
      {"PNG over the pixel budget", [] {
         auto* d = new QMimeData;
         // 8192 passes the side limit, but 8192 x 8192 = 67,108,864 pixels exceeds the pixel
         // budget.
         d->setData("image/png", PngClaiming(8192, 8192));
         return d;
       }},
      {"PNG over the side budget", [] {
         auto* d = new QMimeData;
         // 9000 x 4 is far under the pixel budget, so only the side check can refuse it.
         d->setData("image/png", PngClaiming(9000, 4));
         return d;
       }},
      {"image over the side budget", [wide] {
         auto* d = new QMimeData;
         d->setImageData(wide);
         return d;
       }},
  };
  for (const auto& c : cases) {
    Put(c.make());
    // Cleared after Put, so only this paste's messages are counted.
    messages.clear();
    const int steps = doc().Snapshots.UndoPosition();
    const bool modified = doc().Modified;
    menus()->Paste();  // as a stale shortcut would: the item itself is disabled for most of these
    EXPECT_EQ(doc().LayerCount(), 1) << c.name;
    // A refusal must add no undo step and leave the modified flag as it was.
    EXPECT_EQ(doc().Snapshots.UndoPosition(), steps) << c.name;
    EXPECT_EQ(doc().Modified, modified) << c.name;
    ASSERT_EQ(messages.size(), 1) << c.name;
    EXPECT_FALSE(messages[0].isEmpty());
  }
  // An empty clipboard is simply nothing to paste.
  clipboard()->clear();
  messages.clear();
  menus()->Paste();
  EXPECT_TRUE(messages.isEmpty());
  EXPECT_EQ(doc().LayerCount(), 1);
}

TEST_F(ClipboardTest, WithASelectionCopyTakesThePieceAndDeleteTakesThePixels) {
  // While selection is true, CropSelection returns this 6 x 4 piece at (9, 8) and DeleteSelection
  // counts its calls; once it is false, both report that there is no selection.
  const QImage piece = Translucent(20, 10).copy(0, 0, 6, 4);
  int selectionDeletes = 0;
  bool selection = true;
  menus()->CropSelection = [&]() -> std::optional<CropPiece> {
    if (!selection) return std::nullopt;
    return CropPiece{piece, QPoint(9, 8)};
  };
  menus()->DeleteSelection = [&] {
    if (!selection) return false;
    ++selectionDeletes;
    return true;
  };
  menus()->Action("m_Copy")->trigger();
  QImage fromPng;
  ASSERT_TRUE(fromPng.loadFromData(clipboard()->mimeData()->data("image/png"), "PNG"));
  EXPECT_EQ(fromPng.convertToFormat(QImage::Format_ARGB32), piece);
  menus()->Action("m_Paste")->trigger();
  ASSERT_EQ(doc().LayerCount(), 2);
  EXPECT_EQ(doc().Model.Layers()[1].Bounds, (LayerBounds{9, 8, 6, 4}));  // where it was copied from

  menus()->Action("m_Del")->trigger();
  // With a selection, Delete clears pixels through DeleteSelection and the layer count stays 2.
  EXPECT_EQ(selectionDeletes, 1);
  EXPECT_EQ(doc().LayerCount(), 2);
  menus()->Action("m_Cut")->trigger();
  // Cut with a selection also goes through DeleteSelection instead of removing the layer.
  EXPECT_EQ(selectionDeletes, 2);
  EXPECT_EQ(doc().LayerCount(), 2);
  // Without a selection the same items act on the whole layer.
  selection = false;
  menus()->Action("m_Del")->trigger();
  // Without a selection, Delete removes the selected layer (2 becomes 1) and DeleteSelection is
  // not called.
  EXPECT_EQ(doc().LayerCount(), 1);
  EXPECT_EQ(selectionDeletes, 2);
}

TEST(ClipboardBudget, SidesAndPixelsAreBothBounded) {
  // 8192 x 7812 = 63,995,904 pixels passes and 8192 x 8192 = 67,108,864 fails, so the pixel limit
  // lies between them; a side of 8192 passes and 8193 fails.
  EXPECT_TRUE(ClipboardBridge::WithinBudget(QSize(8192, 7812)));
  EXPECT_FALSE(ClipboardBridge::WithinBudget(QSize(8192, 8192)));  // 67 million pixels
  EXPECT_FALSE(ClipboardBridge::WithinBudget(QSize(8193, 1)));
  // An empty size is refused as well.
  EXPECT_FALSE(ClipboardBridge::WithinBudget(QSize(0, 5)));
}

}  // namespace
