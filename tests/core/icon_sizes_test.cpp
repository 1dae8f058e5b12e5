#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/document_limits.h"
#include "core/icon_document.h"
#include "imaging/icon_downscale.h"

namespace {

using icon_sizes::ExportedSizes;
using icon_sizes::ParseIcoSizeList;

TEST(IcoSizeLists, ParseTypedLists) {
  const struct {
    const char* text;
    std::vector<int> sizes;  // empty: refused
  } cases[] = {
      {"16,32,48", {48, 32, 16}},
      {" 256 , 16,16 ", {256, 16}},
      {"1", {1}},
      {"", {}},
      {"16,,32", {}},
      {"0", {}},
      {"257", {}},
      {"-16", {}},
      {"16;32", {}},
      {"1e2", {}},
      {"99999999999999999999", {}},
  };
  for (const auto& c : cases) {
    QString error;
    const auto parsed = ParseIcoSizeList(QString::fromLatin1(c.text), &error);
    if (c.sizes.empty()) {
      EXPECT_FALSE(parsed.has_value()) << c.text;
      EXPECT_FALSE(error.isEmpty()) << c.text;
    } else {
      ASSERT_TRUE(parsed.has_value()) << c.text << ": " << error.toStdString();
      EXPECT_EQ(*parsed, c.sizes) << c.text;
    }
  }
  // More sizes than an icon holds, and a text too long to be a list.
  QStringList many;
  for (int i = 1; i <= icon_sizes::kMaxIcoSizes + 1; ++i) many << QString::number(i);
  EXPECT_FALSE(ParseIcoSizeList(many.join(QLatin1Char(','))).has_value());
  EXPECT_FALSE(ParseIcoSizeList(QString(10000, QLatin1Char('1'))).has_value());
  EXPECT_EQ(icon_sizes::FormatIcoSizeList({48, 32, 16}), QStringLiteral("48,32,16"));
}

TEST(IcoSizeLists, ExportedSizesJoinTheListUpToThePageWithEveryDrawnSize) {
  auto drawn = [](std::initializer_list<int> sides) {
    DrawnSizes sizes;
    for (int side : sides) sizes[side] = DrawnSize{};
    return sizes;
  };
  const auto& standard = icon_sizes::DefaultIcoSizes();
  const struct {
    int width, height;
    DrawnSizes drawn;
    std::vector<int> expected;
  } cases[] = {
      {512, 512, {}, {256, 128, 64, 48, 32, 24, 16}},
      {40, 20, {}, {32, 24, 16}},  // the larger side counts
      {10, 10, {}, {}},
      {10, 10, drawn({16}), {16}},               // a drawn size is written whatever the page
      {512, 512, drawn({20, 16}), {256, 128, 64, 48, 32, 24, 20, 16}},
      {512, 512, drawn({512}), {256, 128, 64, 48, 32, 24, 16}},  // no ICO entry holds 512
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ExportedSizes(standard, c.width, c.height, c.drawn), c.expected)
        << c.width << "x" << c.height;
  }
  EXPECT_EQ(icon_sizes::IcoSizes(icon_sizes::IcoSizeChoice::WindowsAll, {}).size(), 15u);
  EXPECT_EQ(icon_sizes::IcoSizes(icon_sizes::IcoSizeChoice::Custom, {16, 48}),
            (std::vector<int>{48, 16}));
  EXPECT_EQ(icon_sizes::IcoSizes(icon_sizes::IcoSizeChoice::Custom, {}), standard);
}

QImage Solid(int w, int h, ARGB c) {
  QImage img(w, h, QImage::Format_ARGB32);
  img.fill(c);
  return img;
}

// A 64 x 64 page with one layer: a red square on transparency.
void NewRedPage(IconDocument& doc) {
  doc.InitDocument(64, 64, true);
  QImage image = Solid(64, 64, 0);
  for (int y = 8; y < 56; ++y) {
    for (int x = 8; x < 56; ++x) image.setPixel(x, y, 0xFFFF0000u);
  }
  doc.Model.Layers()[0].SetImage(image);
  doc.RebuildComposite(false);
  doc.ClearHistory();
}

// One step that paints the page being edited: a new layer filled with `colour`.
void PaintStep(IconDocument& doc, ARGB colour) {
  ASSERT_TRUE(doc.InsertBlankLayer(doc.Model.PageWidth(), doc.Model.PageHeight()));
  doc.Selected()->SetImage(Solid(doc.Model.PageWidth(), doc.Model.PageHeight(), colour));
  doc.RebuildComposite(false);
}

TEST(DrawnSizes, DetachStartsFromTheDownscaleAndEditsTheSize) {
  IconDocument doc;
  NewRedPage(doc);
  const QImage expected = IconDownscaler(doc.PageComposite()).RenderIcon(16);
  const std::vector<IconLayer> mainLayers = doc.Model.Layers();

  ASSERT_TRUE(doc.DetachSize(16));
  EXPECT_EQ(doc.EditedSize(), 16);
  EXPECT_EQ(doc.Model.PageWidth(), 16);
  EXPECT_EQ(doc.Model.PageHeight(), 16);
  ASSERT_EQ(doc.LayerCount(), 1);
  EXPECT_EQ(doc.Model.SelectedIndex(), 0);
  EXPECT_EQ(doc.PageComposite(), expected);
  EXPECT_EQ(doc.SizeImage(16), expected);
  // What the main page holds is untouched, and still what the other sizes come from.
  EXPECT_EQ(doc.Model.MainPage().Layers.size(), mainLayers.size());
  EXPECT_EQ(doc.SizeImage(32), IconDownscaler(doc.MainComposite()).RenderIcon(32));
  EXPECT_FALSE(doc.Model.ChangedSince(16));
  EXPECT_FALSE(doc.Model.DrawnAt(16)->HasOwnWork());

  // Refused: drawn already, out of range.
  EXPECT_FALSE(doc.DetachSize(16));
  EXPECT_FALSE(doc.DetachSize(0));
  EXPECT_FALSE(doc.DetachSize(icon_sizes::kMaxSide + 1));

  // One step: undo gives back the page without the size, on the main page.
  doc.Undo();
  EXPECT_EQ(doc.EditedSize(), 0);
  EXPECT_EQ(doc.Model.DrawnAt(16), nullptr);
  EXPECT_EQ(doc.Model.PageWidth(), 64);
  doc.Redo();
  ASSERT_NE(doc.Model.DrawnAt(16), nullptr);
  EXPECT_EQ(doc.SizeImage(16), expected);
}

// Steps of a scenario and the marks they leave: "changed since", "own work", which page is edited.
TEST(DrawnSizes, MarksFollowEditsAndTheHistory) {
  using Step = std::function<void(IconDocument&)>;
  const struct {
    const char* what;
    Step step;
    bool changedSince, ownWork;
    int edited;
  } script[] = {
      {"detach 16", [](IconDocument& d) { d.DetachSize(16); }, false, false, 16},
      {"paint the size", [](IconDocument& d) { PaintStep(d, 0xFF00FF00u); }, false, true, 16},
      {"undo the paint", [](IconDocument& d) { d.Undo(); }, false, false, 16},
      {"redo the paint", [](IconDocument& d) { d.Redo(); }, false, true, 16},
      {"back to the page", [](IconDocument& d) { d.EditSize(0); }, false, true, 0},
      {"paint the page", [](IconDocument& d) { PaintStep(d, 0x800000FFu); }, true, true, 0},
      {"undo the page paint", [](IconDocument& d) { d.Undo(); }, false, true, 0},
      {"redo it", [](IconDocument& d) { d.Redo(); }, true, true, 0},
      {"resize the page", [](IconDocument& d) { d.SetPageWidth(60); }, true, true, 0},
      {"edit the size", [](IconDocument& d) { d.EditSize(16); }, true, true, 16},
      // Undoing a step made on the main page goes to the main page.
      {"undo the page paint again", [](IconDocument& d) { d.Undo(); }, true, true, 0},
  };
  IconDocument doc;
  NewRedPage(doc);
  for (const auto& row : script) {
    row.step(doc);
    SCOPED_TRACE(row.what);
    ASSERT_NE(doc.Model.DrawnAt(16), nullptr);
    // The page width set without a step stays, so the page still differs from the detached one.
    EXPECT_EQ(doc.Model.ChangedSince(16), row.changedSince);
    EXPECT_EQ(doc.Model.DrawnAt(16)->HasOwnWork(), row.ownWork);
    EXPECT_EQ(doc.EditedSize(), row.edited);
  }
}

TEST(DrawnSizes, StepsOnASizeLeaveTheMainPageAlone) {
  IconDocument doc;
  NewRedPage(doc);
  const QImage page = doc.PageComposite();
  ASSERT_TRUE(doc.DetachSize(16));
  PaintStep(doc, 0xFF00FF00u);
  PaintStep(doc, 0xFF0000FFu);
  EXPECT_EQ(doc.LayerCount(), 3);
  EXPECT_EQ(doc.MainComposite(), page);
  EXPECT_EQ(doc.SizeImage(16), Solid(16, 16, 0xFF0000FFu));
  // Each paint is one step, and undo stays on the size.
  doc.Undo();
  EXPECT_EQ(doc.EditedSize(), 16);
  EXPECT_EQ(doc.SizeImage(16), Solid(16, 16, 0xFF00FF00u));
  ASSERT_TRUE(doc.EditSize(0));
  EXPECT_EQ(doc.LayerCount(), 1);
  EXPECT_EQ(doc.PageComposite(), page);
  // The sizes' pixels count towards the history's memory.
  EXPECT_GE(doc.Snapshots.OwnedBytes(), std::size_t(16 * 16 * 4));
}

TEST(DrawnSizes, DeriveDropsTheSizeAsOneStep) {
  IconDocument doc;
  NewRedPage(doc);
  ASSERT_TRUE(doc.DetachSize(32));
  PaintStep(doc, 0xFF00FF00u);
  EXPECT_FALSE(doc.DeriveSize(24));
  ASSERT_TRUE(doc.DeriveSize(32));
  EXPECT_EQ(doc.EditedSize(), 0);
  EXPECT_EQ(doc.Model.DrawnAt(32), nullptr);
  EXPECT_EQ(doc.SizeImage(32), IconDownscaler(doc.MainComposite()).RenderIcon(32));
  doc.Undo();
  ASSERT_NE(doc.Model.DrawnAt(32), nullptr);
  EXPECT_EQ(doc.SizeImage(32), Solid(32, 32, 0xFF00FF00u));
}

TEST(DrawnSizes, AnOriginalIsGoodOnlyWhileItsPageIsUnedited) {
  IconDocument doc;
  NewRedPage(doc);
  ASSERT_TRUE(doc.DetachSize(16));
  DrawnSize* size = doc.Model.DrawnAt(16);
  size->Page.Originals.push_back(OriginalIconEntry{16, 16, 0, 0, 1, 32, QByteArray("bytes")});
  size->Page.OriginalRevision = size->Page.Revision;
  EXPECT_TRUE(doc.Model.DrawnAt(16)->Page.Unedited());
  PaintStep(doc, 0xFF00FF00u);
  EXPECT_FALSE(doc.Model.DrawnAt(16)->Page.Unedited());
  doc.Undo();
  EXPECT_TRUE(doc.Model.DrawnAt(16)->Page.Unedited());
  // A step on the main page does not touch the size's original.
  doc.EditSize(0);
  PaintStep(doc, 0xFF0000FFu);
  EXPECT_TRUE(doc.Model.DrawnAt(16)->Page.Unedited());
}

TEST(DrawnSizes, TheDocumentLimitCountsEveryPage) {
  IconDocument doc;
  NewRedPage(doc);
  ASSERT_TRUE(doc.DetachSize(1024));
  EXPECT_EQ(doc.Model.TotalLayerPixels(), 64 * 64 + 1024 * 1024);
  QString refused;
  doc.Hooks.Refused = [&](const QString& message) { refused = message; };
  // Room for the main page's layers alone, but not with the size's pixels.
  const qint64 left = document_limits::kMaxDocumentPixels - doc.Model.TotalLayerPixels();
  EXPECT_TRUE(doc.HasRoomForPixels(left));
  EXPECT_FALSE(doc.HasRoomForPixels(left + 1));
  EXPECT_FALSE(refused.isEmpty());
}

TEST(DrawnSizes, OneSizeMoreThanTheDocumentHoldsIsRefusedWithAReason) {
  IconDocument doc;
  NewRedPage(doc);
  for (int size = 1; size <= icon_sizes::kMaxDrawn; ++size) ASSERT_TRUE(doc.DetachSize(size));
  QString refused;
  doc.Hooks.Refused = [&](const QString& message) { refused = message; };
  const int edited = doc.EditedSize();
  EXPECT_FALSE(doc.DetachSize(icon_sizes::kMaxDrawn + 1));
  EXPECT_EQ(refused, icon_sizes::kTooManyDrawnMessage);
  EXPECT_EQ(doc.Model.Drawn().size(), size_t(icon_sizes::kMaxDrawn));
  EXPECT_EQ(doc.EditedSize(), edited);
}

TEST(DrawnSizes, NewDocumentDropsTheSizes) {
  IconDocument doc;
  NewRedPage(doc);
  ASSERT_TRUE(doc.DetachSize(16));
  doc.InitDocument(32, 32, true);
  EXPECT_EQ(doc.EditedSize(), 0);
  EXPECT_TRUE(doc.Model.Drawn().empty());
  EXPECT_EQ(doc.Model.PageWidth(), 32);
}

}  // namespace
