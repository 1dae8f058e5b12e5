#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

#include "core/icon_document.h"
#include "files/cls_store.h"
#include "files/file_result.h"

// The document side of File > Open, Import, Save: turning files into documents and layers and
// documents into files. No dialogs here: the caller asks the questions (save prompt, chooser,
// overwrite) and passes the answers in.

// One image an icon file offers to the format chooser.
struct OfferedImageInfo {
  int Width = 0;
  int Height = 0;
  int BitCount = 0;
};

// The text after the last "." of a path (the whole path when it has none).
QString PathExtension(const QString& path);
// The name Save gives a chosen path: ".lumx" added when the file name has no extension.
QString WithDocumentExtension(const QString& path);
// A native document: extension "lumx" in any letter case.
bool IsNativeDocumentPath(const QString& path);
// An icon file for the chooser: extension exactly "ico" (".ICO" is read as an ordinary picture).
bool IsIconFilePath(const QString& path);

// What a file holds, decided by its first bytes whatever its name.
enum class FileKind { Document, IconFile, Picture };
// The document magic makes a document; an icon or cursor header (reserved 0, type 1 or 2) an icon
// file, as does an old type-0 header in a file named ".ico"; anything else is a picture for the
// decoders to recognise. Fails (with the system's reason, or what the path is instead of a
// regular file) when it cannot be read; nothing is ever opened that could block.
FileResultOr<FileKind> RecognizeFile(const QString& path);

// A picture read from a file for Open or Import.
struct PictureFile {
  QImage Image;  // straight ARGB32; null when refused
  // An SVG's drawing, which the layer made of Image keeps as its source.
  std::shared_ptr<const VectorSource> Source;
  bool IsIconFile = false;
  std::vector<OfferedImageInfo> Offered;  // icon files: what the chooser offers
  int Preselected = -1;
  FileResult Status;  // why it was refused
};

// Reads a picture (PNG, GIF, JPEG, BMP through Qt) or, for an icon or cursor file (by content),
// the offered image at `iconIndex` (the preselected one when not given). Status has the system's
// reason when the file cannot be read, "Invalid File" when its content is no picture. An SVG (by
// content) is drawn fitted into `svgFitInto` when that is valid (Import into a page), otherwise at
// its own size, no side longer than IconDocument::kMaxPageSide (Open).
PictureFile ReadPictureFile(const QString& path, std::optional<int> iconIndex,
                            QSize svgFitInto = QSize());

// Puts a picture into the document as Open and Import do: a new one-layer document of the
// picture's size when no document exists yet (SceneExists false), otherwise a snapshot and
// a new layer above the selected one (or on top), centred on the page. With `source` (what the
// picture was rendered from) the layer keeps it. Returns false (changing nothing) when
// PictureRefusal names a reason.
bool PlacePicture(IconDocument& doc, const QImage& picture, bool isImport,
                  std::shared_ptr<const VectorSource> source = nullptr);
// Why PlacePicture would refuse `picture` (the stack is full, or the document would pass its pixel
// limit); empty when it fits.
QString PictureRefusal(const IconDocument& doc, const QImage& picture);

// Loads a native document into `doc`. A refused file leaves `doc` exactly as it was and fails
// with "Invalid File"; on success FileName is `path`, Modified false, the main page edited with
// its top layer selected. A damaged sizes or sources section still loads the main page:
// *warning (when given) says so.
FileResult LoadDocumentIntoEditor(IconDocument& doc, const QString& path,
                                  QString* warning = nullptr);
// Its two halves. Reading touches no document, so the window may run it off its own thread;
// ShowLoadedDocument then puts what was read into `doc`: every page with fresh revisions (a size
// recorded as changed since its detach stays marked so, originals stay good until an edit).
FileResultOr<StoredDocument> ReadDocumentFile(const QString& path);
void ShowLoadedDocument(IconDocument& doc, const QString& path, StoredDocument stored);

// OpenOrImport after the chooser: a .lumx path is loaded as a document, anything else read as a
// picture and placed with PlacePicture. A refusal leaves the document unchanged.
FileResult OpenOrImport(IconDocument& doc, const QString& path, bool isImport,
                        std::optional<int> iconIndex = std::nullopt);

// File > Open after the save prompt and the chooser: the file replaces the document (a picture
// starts a new one); a refused file leaves the document as it was.
FileResult OpenFile(IconDocument& doc, const QString& path,
                    std::optional<int> iconIndex = std::nullopt);

// Saves the document to `path`. On success FileName and the caption name the file and Modified is
// cleared; on failure (the system's message) the document is untouched and still modified.
FileResult SaveDocument(IconDocument& doc, const QString& path);
// Its two halves: writing a copy of the document's pages (the main page and every size drawn by
// hand, whichever is being edited; no document touched, so it may run off the window's thread),
// then naming the saved file in the document.
FileResult WriteDocumentFile(const QString& path, ARGB background, const PageContent& main,
                             const DrawnSizes& drawn);
void MarkDocumentSaved(IconDocument& doc, const QString& path);

// Opens any file into a fresh document, as File > Open would in a new window.
struct FileOpenResult {
  std::unique_ptr<IconDocument> Document;  // null when refused
  bool IsIconFile = false;
  std::vector<OfferedImageInfo> Offered;
  FileResult Status;
  QString Warning;  // what was opened with a loss (a damaged sizes section)
};
// `composeOnDemand` makes the document with its page made on demand
// (PageImages::SetComposeOnDemand).
FileOpenResult LoadAnyFile(const QString& path, std::optional<int> iconIndex = std::nullopt,
                           bool composeOnDemand = false);

inline const QString kNoIconImageMessage =
    QStringLiteral("The icon file holds no image that can be opened.");
inline const QString kFullStackMessage = QStringLiteral("The document cannot hold more layers.");
