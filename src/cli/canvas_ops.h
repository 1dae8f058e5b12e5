#pragma once

#include <QString>

#include <optional>

#include "core/commands/drawing_colors.h"
#include "core/icon_document.h"
#include "tools/tool_engine.h"

// The drawing settings of the canvas-tool OPs, kept for the whole run like the window's; they
// start as a first start of the window has them.
ToolSettings& ApplyOpToolSettings();

// The OPs of `apply` that work the canvas tools: the drawing settings (swatch=, fill=,
// line-width=, fill-opacity=, brush=), nudge=, and the tools driven by pointer gestures on a
// canvas that shows the page at zoom 1 with its corner at (0, 0). Nothing when `name` is none of
// them; otherwise whether it ran, with the reason in *error.
std::optional<bool> RunCanvasOp(IconDocument& doc, DrawingColors& colors, const QString& name,
                                const QString& value, QString* error, bool* refused);

// select-none: a click of the rectangle selection tool, which ends any selection.
bool RunSelectNone(IconDocument& doc, DrawingColors& colors);
