#pragma once

#include <QImage>

#include <optional>

#include "core/commands/clipboard_commands.h"
#include "core/commands/layer_commands.h"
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

// Edit > Crop to Selection: the page becomes the selection's bounding box, as one history step
// (its undo puts the page size back). Every layer keeps all its pixels and moves with the page,
// so a layer wholly outside the box stays, off the page, to be dragged back. The selection ends.
// False without a selection or when its box holds no page pixel.
bool CropToSelection(IconDocument& doc);

// Edit > Flip and Rotate: with a selection, the selected pixels of the selected layer turn
// within their box (a quarter turn about its centre) as one history step, the layer growing
// where they reach past it, and the selection turns with them; without one, the whole layer.
bool EditFlipRotate(IconDocument& doc, FlipRotate mode);
