#pragma once

#include <QString>

#include <memory>
#include <optional>
#include <vector>

#include "cli/document_info.h"
#include "core/icon_document.h"
#include "files/file_result.h"

// What the command line needs of the file layer: open FILE as File > Open would, and write OUT by
// its extension as Save or Export would.
struct OpenedFile {
  std::unique_ptr<IconDocument> document;  // null when refused
  bool isIconFile = false;
  std::vector<OfferedIcon> offered;  // for icon files: the images the chooser offers
  FileResult status;  // the message the window would show, and the file it concerns
  QString warning;    // opened with a loss the user is told of (a damaged sizes section)
};

inline const QString kDocumentImportRefusal = QStringLiteral(
    "a .lumx document cannot be imported as a layer; give it as FILE to open it");

// With `allSizes` an icon file is opened with every size it holds (OpenIconFileWhole); any other
// file opens as without it. `icoSizes` (when given) becomes the document's ICO size list.
OpenedFile OpenForCli(const QString& path, std::optional<int> iconIndex, bool allSizes = false,
                      const std::optional<std::vector<int>>& icoSizes = std::nullopt);
// File > Import: the picture or preselected icon image at `path` as a new layer; fails when the
// file is refused. A .lumx document is refused: it cannot become a layer.
FileResult ImportForCli(IconDocument& doc, const QString& path);
// Writes OUT by its extension; a failure carries the system's description of it.
FileResult WriteForCli(IconDocument& doc, const QString& out, int gifThreshold);
// export-set: every platform's icon files for the page into `folder`, named `name` (the base name
// of `file` when empty). A failure names the failing path.
FileResult WriteIconSetForCli(IconDocument& doc, const QString& file, const QString& folder,
                              const QString& name);
// A failure as one line of the command line's error output: "FILE: message", or the message alone
// when it concerns no file.
QString FailureLine(const FileResult& failure);
