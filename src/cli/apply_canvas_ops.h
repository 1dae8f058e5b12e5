#pragma once

#include <QString>

#include <optional>

#include "core/commands/drawing_colors.h"
#include "core/icon_document.h"
#include "tools/tool_engine.h"

// The canvas-tool OPs of `apply`: the tool settings (swatch, fill, line-width, fill-opacity,
// brush), nudges, and the strokes of the drawing, erasing, picking, dragging and selection tools.
// They run through the window's tool engine on a canvas that shows the page at zoom 1, so a point
// of an OP is a page pixel. `settings` are the tools' settings, read before and kept after.

// Runs `name`=`value`; nothing when `name` is no canvas-tool OP. Refusals are those of
// RunApplyOp: false with the reason in *error, *refused set when the document refuses.
std::optional<bool> RunCanvasOp(IconDocument& doc, DrawingColors& colors, ToolSettings& settings,
                                const QString& name, const QString& value, QString* error,
                                bool* refused);

// select-none: one click of the rectangle selection tool at the page's corner.
bool RunSelectNone(IconDocument& doc, DrawingColors& colors, ToolSettings& settings);
