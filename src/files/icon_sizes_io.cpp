#include "files/icon_sizes_io.h"

#include <algorithm>
#include <set>
#include <utility>

#include "core/document_limits.h"
#include "files/document_files.h"
#include "files/icon_file_reader.h"

IconSizeSource IconSizeSource::FromPage(const QImage& page) {
  IconSizeSource source;
  source.Main =
      page.format() == QImage::Format_ARGB32 ? page : page.convertToFormat(QImage::Format_ARGB32);
  source.IcoSizes =
      icon_sizes::ExportedSizes(icon_sizes::DefaultIcoSizes(), page.width(), page.height(), {});
  return source;
}

IconSizeSource CaptureIconSizes(IconDocument& doc) {
  IconSizeSource source;
  source.Main = doc.MainComposite();
  source.IcoSizes = doc.ExportedIcoSizes();
  const PageContent& main = doc.Model.MainPage();
  if (doc.SizesFromSources()) {
    source.FromSources = std::make_shared<const SourceSizes>(main.Layers, main.Width, main.Height,
                                                             doc.SourceRenders());
  }
  if (main.Unedited() && main.Width == main.Height) source.Originals[main.Width] = main.Originals;
  for (const auto& [size, drawn] : doc.Model.Drawn()) {
    source.Drawn[size] = doc.SizeImage(size);
    // A hand-drawn size hides the main page's entries of the same side.
    if (drawn.Page.Unedited()) {
      source.Originals[size] = drawn.Page.Originals;
    } else {
      source.Originals.erase(size);
    }
  }
  return source;
}

QImage IconSizeImages::Image(int size) const {
  const auto drawn = drawn_.find(size);
  if (drawn != drawn_.end()) return drawn->second;
  return fromSources_ ? fromSources_->Image(size) : downscaler_.RenderIcon(size);
}

namespace {

int Side(const IconImageRecord& r) { return std::max(r.Width, r.Height); }

// True when `a` should stand for its size rather than `b` (ties keep the earlier one).
bool Preferred(const IconImageRecord& a, const IconImageRecord& b) {
  if (Side(a) != Side(b)) return Side(a) > Side(b);
  if (a.BitCount != b.BitCount) return a.BitCount > b.BitCount;
  return a.IsPng && !b.IsPng;
}

// The directory's width or height: 0 stands for 256.
int DirectorySide(quint8 v) { return v == 0 ? 256 : v; }

// Every entry of the file at width x height, in file order; empty when one of them kept no bytes
// (it could not be written back, so the page is written from its pixels instead).
std::vector<OriginalIconEntry> EntriesAt(const IconFileContents& contents, int width, int height) {
  std::vector<OriginalIconEntry> entries;
  // A cursor's directory holds its hot spot where an icon's holds planes and bit count: its
  // entries are written from their pixels instead.
  if (contents.IsPicture || contents.Type != 1) return entries;
  for (const IconImageRecord& r : contents.Records) {
    const bool match = r.Image.isNull() ? DirectorySide(r.Original.Width) == width &&
                                              DirectorySide(r.Original.Height) == height
                                        : r.Width == width && r.Height == height;
    if (!match) continue;
    if (r.Original.Data.isEmpty()) return {};
    entries.push_back(r.Original);
  }
  return entries;
}

}  // namespace

int OfferedSizeCount(const IconFileContents& contents) {
  std::set<std::pair<int, int>> sizes;
  for (int index : contents.Offered) {
    sizes.emplace(contents.Records[index].Width, contents.Records[index].Height);
  }
  return static_cast<int>(sizes.size());
}

FileResult OpenIconContentsWhole(IconDocument& doc, const IconFileContents& contents,
                                 const QString& path) {
  if (contents.Offered.empty()) return FileResult::Failure(path, kNoIconImageMessage);
  const IconImageRecord* main = nullptr;
  std::map<int, const IconImageRecord*> squares;  // the image standing for each square side
  for (int index : contents.Offered) {
    const IconImageRecord& r = contents.Records[index];
    if (!main || Preferred(r, *main)) main = &r;
    if (r.Width != r.Height) continue;
    const IconImageRecord*& best = squares[r.Width];
    if (!best || Preferred(r, *best)) best = &r;
  }
  // The main page's own side is no hand-drawn size.
  if (main->Width == main->Height) squares.erase(main->Width);

  qint64 pixels = qint64(main->Width) * main->Height;
  for (const auto& [side, record] : squares) pixels += qint64(side) * side;
  if (static_cast<int>(squares.size()) > icon_sizes::kMaxDrawn) {
    return FileResult::Failure(path, kTooManySizesMessage);
  }
  if (pixels > document_limits::kMaxDocumentPixels) {
    return FileResult::Failure(path, document_limits::kTooLargeMessage);
  }

  // The main page as Open makes it of a picture: a new one-layer document.
  const bool hadScene = doc.SceneExists;
  doc.SceneExists = false;
  if (!PlacePicture(doc, main->Image, false)) {
    doc.SceneExists = hadScene;
    return FileResult::Failure(path, kFullStackMessage);
  }
  doc.SceneExists = true;
  doc.Modified = false;
  PageContent& page = doc.Model.MainPage();
  page.Originals = EntriesAt(contents, main->Width, main->Height);
  page.OriginalRevision = page.Revision;

  DrawnSizes drawn;
  for (const auto& [side, record] : squares) {
    DrawnSize size;
    size.Page.Layers.push_back(LayerFromPicture(record->Image, side, side));
    size.Page.Selected = 0;
    size.Page.Width = side;
    size.Page.Height = side;
    size.Page.Revision = doc.Model.NewRevision();
    size.Page.Originals = EntriesAt(contents, side, side);
    size.Page.OriginalRevision = size.Page.Revision;
    size.DetachedFrom = page.Revision;
    size.StartRevision = 0;  // the file's own pixels: dropping them asks first
    drawn.emplace(side, std::move(size));
  }
  doc.SetDrawnSizes(std::move(drawn));
  return FileResult();
}

FileResult OpenIconFileWhole(IconDocument& doc, const QString& path) {
  const FileResultOr<IconFileContents> contents = LoadImageFromFile(path);
  if (!contents) return contents.Status();
  return OpenIconContentsWhole(doc, *contents, path);
}
