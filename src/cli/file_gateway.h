#pragma once

#include <QString>

#include <memory>
#include <optional>
#include <vector>

#include "cli/document_info.h"
#include "core/icon_document.h"

// What the command line needs of the file layer: open FILE as File > Open would, and write OUT by
// its extension as Save or Export would.
struct OpenedFile {
  std::unique_ptr<IconDocument> document;  // null when refused
  bool isIconFile = false;
  std::vector<OfferedIcon> offered;  // for icon files: the images the chooser offers
  QString error;  // the message the window would show
};

inline const QString kDocumentImportRefusal = QStringLiteral(
    "a .lumx document cannot be imported as a layer; give it as FILE to open it");

OpenedFile OpenForCli(const QString& path, std::optional<int> iconIndex);
// File > Import: the picture or preselected icon image at `path` as a new layer; false with the
// message when the file is refused. A .lumx document is refused: it cannot become a layer.
bool ImportForCli(IconDocument& doc, const QString& path, QString* error);
// Returns the empty string on success, else the system's description of the failure.
QString WriteForCli(IconDocument& doc, const QString& out, int gifThreshold);
// export-set: every platform's icon files for the page into `folder`, named `name` (the base name
// of `file` when empty). Returns the empty string, or the failing path and the reason.
QString WriteIconSetForCli(IconDocument& doc, const QString& file, const QString& folder,
                           const QString& name);
