/*
 * Moves documents and pictures between files and an IconDocument. RecognizeFile reads a file's
 * first bytes to choose a route. Native documents are read by ClsStore and installed by
 * ShowLoadedDocument. Icon files, SVGs and other pictures are turned into a single image by
 * ReadPictureFile, and PlacePicture then makes that image a new document or an inserted layer.
 * doc.SceneExists decides between those two outcomes, so OpenFile clears it for the call and
 * LoadAnyFile starts from a fresh IconDocument. Saving writes through ClsStore first and marks the
 * document saved only after the write succeeded.
 */
#include "files/document_files.h"

#include <QFileInfo>

#include <algorithm>

#include "core/commands/command_support.h"
#include "core/document_limits.h"
#include "files/cls_store.h"
#include "files/icon_file_reader.h"
#include "files/png_codec.h"
#include "files/safe_write.h"
#include "files/svg_picture.h"
#include "imaging/bitmap_copy.h"
#include "imaging/rounding.h"
#include "imaging/shape_builders.h"

namespace {

// 512 MiB, passed to ReadWholeFile as the most a raster picture file may hold before it is
// decoded.
constexpr qint64 kMaxPictureFileBytes = qint64(512) << 20;

}  // namespace

// The search covers the whole path, not only the file name: "a/pic.PNG" gives "PNG", and a path
// with no dot at all comes back unchanged.
QString PathExtension(const QString& path) {
  const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
  return dot < 0 ? path : path.mid(dot + 1);
}

// Only the file name is checked, so dots in folder names do not count: "/tmp/v1.0/icon" becomes
// "/tmp/v1.0/icon.lumx", while "icon.png" is kept as it is.
QString WithDocumentExtension(const QString& path) {
  if (path.isEmpty()) return path;
  const QString name = QFileInfo(path).fileName();
  return name.contains(QLatin1Char('.')) ? path : path + QStringLiteral(".lumx");
}

bool IsNativeDocumentPath(const QString& path) {
  return PathExtension(path).toLower() == QLatin1String("lumx");
}

bool IsIconFilePath(const QString& path) { return PathExtension(path) == QLatin1String("ico"); }

FileResultOr<FileKind> RecognizeFile(const QString& path) {
  const FileResultOr<QByteArray> read = ReadFileHead(path, 8);
  if (!read) return read.Status();
  const QByteArray& head = *read;
  // The document magic is five bytes and only eight are read; a shorter file simply fails
  // startsWith and falls through to the later tests.
  if (head.startsWith(QByteArray(ClsStore::kMagic, 5))) return FileKind::Document;
  if (LooksLikeIconFile(head)) return FileKind::IconFile;
  // An old-style header (type 0) is still read as an icon when the name says so.
  if (IsIconFilePath(path) && head.startsWith(QByteArray("\0\0\0\0", 4))) {
    return FileKind::IconFile;
  }
  // Everything else, including an empty file, is left for the picture decoders to accept or
  // refuse.
  return FileKind::Picture;
}

// Tries the routes in order (icon file by content, SVG by sniffed head, then any raster format),
// and each route fills Status itself. The result's Status stays the default success unless a step
// fails.
PictureFile ReadPictureFile(const QString& path, std::optional<int> iconIndex, QSize svgFitInto) {
  PictureFile result;
  const FileResultOr<FileKind> kind = RecognizeFile(path);
  if (!kind) {
    result.Status = kind.Status();
    return result;
  }
  result.IsIconFile = *kind == FileKind::IconFile;
  if (result.IsIconFile) {
    const FileResultOr<IconFileContents> icon = LoadImageFromFile(path);
    if (!icon) {
      result.Status = icon.Status();
      return result;
    }
    // Offered holds indices into Records. The chooser list is built in the same order, copying
    // only the size and bit depth of each record.
    for (int index : icon->Offered) {
      const IconImageRecord& r = icon->Records[index];
      result.Offered.push_back({r.Width, r.Height, r.BitCount});
    }
    result.Preselected = icon->Preselected;
    // With no explicit choice the icon's own preselected image is used.
    const int chosen = iconIndex.value_or(icon->Preselected);
    result.Image = icon->OfferedImage(chosen);
    // A null image is a failure. The message says the file has nothing openable when it offers no
    // images, and otherwise names the requested index.
    if (result.Image.isNull()) {
      result.Status = FileResult::Failure(
          path, icon->Offered.empty()
                    ? kNoIconImageMessage
                    : QStringLiteral("The icon file offers no image %1.").arg(chosen));
    }
    return result;
  }
  // An SVG, plain or compressed, is drawn at the size it is wanted at rather than decoded.
  if (const FileResultOr<QByteArray> head = ReadFileHead(path, svg_limits::kSniffBytes);
      head && LooksLikeSvg(*head)) {
    // An invalid svgFitInto (default QSize) draws the SVG at its own size, capped at kMaxPageSide;
    // a valid one fits it into the page being imported into.
    FileResultOr<SvgFileImage> svg = ReadSvgFile(path, svgFitInto, IconDocument::kMaxPageSide);
    if (svg) {
      result.Image = std::move(svg->Image);
      result.Source = std::move(svg->Source);
    }
    // Copied whether or not rendering worked, so a failed SVG returns its own reason with a null
    // image.
    result.Status = svg.Status();
    return result;
  }
  const FileResultOr<QByteArray> bytes = ReadWholeFile(path, kMaxPictureFileBytes);
  if (!bytes) {
    result.Status = bytes.Status();
    return result;
  }
  QString reason;
  result.Image = DecodePicture(*bytes, &reason);
  // Any decoder refusal is reported with ClsStore's invalid-file message for this path.
  if (result.Image.isNull()) result.Status = FileResult::Failure(path, ClsStore::kInvalidFile);
  return result;
}

QString PictureRefusal(const IconDocument& doc, const QImage& picture) {
  // Without a scene the picture will become the whole document, so neither the layer limit nor the
  // pixel limit is checked here.
  if (!doc.SceneExists) return QString();
  if (doc.LayerCount() >= IconDocument::kMaxLayers) return kFullStackMessage;
  // Counted in qint64 because one side product alone can exceed int: 50000 × 50000 is 2.5e9.
  const qint64 total =
      document_limits::LayerPixels(doc.Model.Layers()) + qint64(picture.width()) * picture.height();
  return total > document_limits::kMaxDocumentPixels ? document_limits::kTooLargeMessage
                                                     : QString();
}

bool PlacePicture(IconDocument& doc, const QImage& picture, bool isImport,
                  std::shared_ptr<const VectorSource> source) {
  const bool exists = doc.SceneExists;
  // Checked before anything is touched, so a refusal returns false with the document unchanged.
  if (!PictureRefusal(doc, picture).isEmpty()) return false;
  BusyScope busy(doc);
  // A new layer ends the canvas selection, as every other layer-stack change does.
  doc.Edit.Crop().ClearCrop();
  // A new layer goes just above the selection: with layer 2 selected it lands at 3, with none
  // selected on top, and in a new document at 0.
  int slot = 0;
  if (exists) {
    // The edit is begun before the stack changes, so the insertion can be undone as one step.
    doc.BeginEdit();
    slot = doc.Model.SelectedIndex() >= 0 ? doc.Model.SelectedIndex() + 1 : doc.LayerCount();
  } else {
    // A fresh document takes the picture's own size, so its layer fills the page.
    doc.InitDocument(picture.width(), picture.height(), false);
  }
  IconLayer layer = LayerFromPicture(picture, doc.Model.PageWidth(), doc.Model.PageHeight());
  // Sizes drawn by hand are drawn at their own size: only the main page's layers keep a source.
  if (doc.Model.ActiveSize() == 0) layer.AttachSource(std::move(source));
  doc.Model.Layers().insert(doc.Model.Layers().begin() + slot, std::move(layer));
  // The new layer is selected and its adjustments reset before the panel shows them.
  doc.Model.Select(slot);
  doc.ResetLayerAdjustments(slot);

  doc.Panel.Opacity = 100;
  doc.Panel.Scale = 50;
  doc.Panel.ScaleText = QStringLiteral("0");
  doc.ShowLayerAdjustments(slot);

  doc.RebuildComposite(true);
  if (doc.Hooks.LayerPanelChanged) doc.Hooks.LayerPanelChanged();
  // Tips appear only for Import, never for Open.
  if (isImport && doc.Hooks.ShowTips) doc.Hooks.ShowTips(3, true);
  doc.SceneExists = true;
  return true;
}

// Reading happens before doc is touched, so a failed read returns with the document exactly as it
// was.
FileResult LoadDocumentIntoEditor(IconDocument& doc, const QString& path, QString* warning) {
  BusyScope busy(doc);
  FileResultOr<StoredDocument> stored = ReadDocumentFile(path);
  if (!stored) return stored.Status();
  // Problems() is copied even when it is empty, so the caller's warning is always overwritten.
  if (warning) *warning = stored->Problems();
  ShowLoadedDocument(doc, path, std::move(*stored));
  return FileResult();
}

FileResultOr<StoredDocument> ReadDocumentFile(const QString& path) {
  return ClsStore().LoadDocument(path);
}

// Crop and history are cleared first because both refer to the pages about to be replaced.
void ShowLoadedDocument(IconDocument& doc, const QString& path, StoredDocument stored) {
  doc.Edit.Crop().ClearCrop();
  doc.ClearHistory();
  // Revisions are the model's own: fresh ones tell what was recorded as changed.
  PageContent& main = doc.Model.MainPage();
  main.Layers = std::move(stored.Layers);
  // A stored side of 0 or less becomes 1, so the page never has an empty size.
  main.Width = std::max(1, stored.PageWidth);
  main.Height = std::max(1, stored.PageHeight);
  main.Revision = doc.Model.NewRevision();
  main.Originals = std::move(stored.Originals);
  // OriginalRevision matches the page only when originals were stored; an edit gives a new
  // revision, and the originals then stop matching.
  main.OriginalRevision = main.Originals.empty() ? 0 : main.Revision;
  DrawnSizes drawn;
  for (StoredSize& size : stored.Sizes) {
    DrawnSize d;
    // Hand-drawn sizes are square, Side × Side, and are keyed by that side.
    d.Page.Width = size.Side;
    d.Page.Height = size.Side;
    d.Page.Layers = std::move(size.Layers);
    d.Page.Selected = size.Selected;
    d.Page.Revision = doc.Model.NewRevision();
    d.Page.Originals = std::move(size.Originals);
    d.Page.OriginalRevision = d.Page.Originals.empty() ? 0 : d.Page.Revision;
    // A size not recorded as changed is tied to the main page's fresh revision, so it counts as in
    // step with the loaded main page; a changed one gets 0 instead.
    d.DetachedFrom = size.ChangedSince ? 0 : main.Revision;
    drawn.emplace(size.Side, std::move(d));
  }
  // Edits the main page from here on, whichever page was edited before.
  doc.SetDrawnSizes(std::move(drawn));
  doc.Model.SetBackground(stored.BackgroundColor);
  doc.FileName = path;
  doc.Modified = false;

  doc.View.StartOpeningAnimation();  // zoom 0, saved zoom 1, limit 20, animation towards 1
  doc.Model.Select(doc.LayerCount() - 1);
  // Page-size handlers are held off while the view and panel are filled in, and released just
  // before the composite is rebuilt.
  doc.SuppressPageSizeEvents = true;
  doc.DocumentReady = true;

  doc.Panel.Scale = 50;
  if (const IconLayer* top = doc.Selected()) {
    // Opacity is stored as 0..1 and shown as a percentage, rounded half to even: 0.125 gives 12,
    // 0.375 gives 38.
    doc.Panel.Opacity = RoundHalfEven(top->Opacity * 100.0);
  }
  // Each scrollbar is enabled only when the page is larger than the scene along that axis.
  doc.View.Hs1.Enabled = doc.Model.PageWidth() > doc.View.SceneWidth;
  doc.View.Vs1.Enabled = doc.Model.PageHeight() > doc.View.SceneHeight;
  doc.SetAdjustmentSliders(0, 50, 40, 50);

  doc.View.ZoomInEnabled = true;
  doc.View.ZoomOutEnabled = true;
  doc.View.OriginalSizePressed = true;

  doc.SuppressPageSizeEvents = false;
  doc.RebuildComposite(false);
  if (doc.Hooks.LayerPanelChanged) doc.Hooks.LayerPanelChanged();
  if (doc.Hooks.ShowTips) doc.Hooks.ShowTips(1, false);
  doc.SceneExists = true;
}

// Native documents replace doc whole, ignoring isImport and iconIndex. Pictures are read and then
// placed.
FileResult OpenOrImport(IconDocument& doc, const QString& path, bool isImport,
                        std::optional<int> iconIndex) {
  const FileResultOr<FileKind> kind = RecognizeFile(path);
  if (!kind) return kind.Status();
  if (*kind == FileKind::Document) return LoadDocumentIntoEditor(doc, path);
  // With a page present, an SVG is fitted into its size; without one, the invalid QSize lets it
  // keep its own size.
  const QSize page =
      doc.SceneExists ? QSize(doc.Model.PageWidth(), doc.Model.PageHeight()) : QSize();
  const PictureFile picture = ReadPictureFile(path, iconIndex, page);
  if (picture.Image.isNull()) return picture.Status;
  // Checked here as well as inside PlacePicture so the refusal reaches the caller as a failure
  // naming the path.
  const QString refusal = PictureRefusal(doc, picture.Image);
  if (!refusal.isEmpty()) return FileResult::Failure(path, refusal);
  PlacePicture(doc, picture.Image, isImport, picture.Source);
  return FileResult();
}

FileResult OpenFile(IconDocument& doc, const QString& path, std::optional<int> iconIndex) {
  // Open always starts over: without the document marker a picture makes a new document.
  const bool hadScene = doc.SceneExists;
  // Clearing the flag makes OpenOrImport treat any picture as a new document rather than a layer
  // for the current one.
  doc.SceneExists = false;
  const FileResult result = OpenOrImport(doc, path, false, iconIndex);
  if (result) doc.Modified = false;
  // On failure the previous flag is restored, so a refused file leaves the scene as it was.
  doc.SceneExists = hadScene || result.Ok();
  return result;
}

FileResult SaveDocument(IconDocument& doc, const QString& path) {
  BusyScope busy(doc);
  // Writes from the model's live pages; the document's name and flag change only after the whole
  // write reports success.
  const FileResult result =
      WriteDocumentFile(path, doc.Model.Background(), doc.Model.MainPage(), doc.Model.Drawn());
  if (result) MarkDocumentSaved(doc, path);  // only once the file is complete
  return result;
}

FileResult WriteDocumentFile(const QString& path, ARGB background, const PageContent& main,
                             const DrawnSizes& drawn) {
  return ClsStore().SaveDocument(path, background, main, drawn);
}

void MarkDocumentSaved(IconDocument& doc, const QString& path) {
  doc.FileName = path;
  doc.Modified = false;
}

// Builds a separate IconDocument, so the caller's open document is never touched.
FileOpenResult LoadAnyFile(const QString& path, std::optional<int> iconIndex,
                           bool composeOnDemand) {
  FileOpenResult result;
  auto doc = std::make_unique<IconDocument>();
  // Set before anything loads, so the pages are built in that mode from the start.
  doc->Pages.SetComposeOnDemand(composeOnDemand);
  const FileResultOr<FileKind> kind = RecognizeFile(path);
  if (!kind) {
    result.Status = kind.Status();
  } else if (*kind == FileKind::Document) {
    result.Status = LoadDocumentIntoEditor(*doc, path, &result.Warning);
  } else {
    // No fit size is given, so an SVG is drawn at its own size, as Open does.
    const PictureFile picture = ReadPictureFile(path, iconIndex);
    result.IsIconFile = picture.IsIconFile;
    result.Offered = picture.Offered;
    result.Status = picture.Status;
    if (!picture.Image.isNull()) {
      PlacePicture(*doc, picture.Image, false, picture.Source);
      // A picture that has just been opened counts as unmodified, though placing it began an edit.
      doc->Modified = false;
      doc->SceneExists = true;
    }
  }
  // The document is handed out only on success; on failure the unique_ptr destroys it here.
  if (result.Status) result.Document = std::move(doc);
  return result;
}
