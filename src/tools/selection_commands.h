#pragma once

#include <QImage>

#include <optional>

#include "core/commands/clipboard_commands.h"
#include "core/icon_document.h"

// The Edit menu's commands where a crop selection changes what they do. Each does nothing (and
// returns false or a null picture) when no layer is selected, whatever the selection.

// The selected pixels of the selected layer in their bounding box and its page position; nothing
// without a selection or a selected layer.
std::optional<CropPiece> SelectionPiece(const IconDocument& doc);

// Erases the selected pixels of the selected layer as one history step, then ends the selection.
bool DeleteSelection(IconDocument& doc);

// Edit > Delete: the selected pixels when a selection exists, otherwise the selected layer.
bool EditDelete(IconDocument& doc);
// Edit > Copy: the selection's piece of the selected layer, or the whole layer. Returns the
// picture for the system clipboard.
QImage EditCopy(IconDocument& doc);
// Edit > Cut: Copy, then the selected pixels are erased (or the layer deleted without a selection).
QImage EditCut(IconDocument& doc);
// Edit > Paste ends the selection first.
bool EditPaste(IconDocument& doc, const SystemClipboard& clipboard);
