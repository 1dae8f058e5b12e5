#pragma once

#include <QString>

#include "core/commands/drawing_colors.h"
#include "core/icon_document.h"

// The OPs of `glyphsmithy-cli apply` (all but import=PATH, which the file layer runs). Each OP
// runs the command its menu item, button or slider runs in the window, on the selected layer,
// with the same history steps; a slider OP is one press, one change to the position and one
// release.
//
// An OP is refused (false, with the reason in *error, the document unchanged) when it is unknown
// or malformed, or when the window would not offer it: no layer selected, the selected layer
// hidden (styles, effects, flips, order, merge), an IOS tile selected (flips), nothing below to
// merge into, a move past the end of the stack, nothing to undo or redo, or a full stack.

// The drawing colours that color0= and color1= set and the Origami and IOS styles read, kept for
// the whole run like the window's; they start as a first start of the window has them.
DrawingColors& ApplyOpColors();

// *refused (when given) tells a well-formed OP that the document itself refuses (a drawing OP on
// a page without layers, with the window's notice as the reason) from a usage error.
bool RunApplyOp(IconDocument& doc, DrawingColors& colors, const QString& op, QString* error,
                bool* refused = nullptr);

// Uses ApplyOpColors().
bool RunApplyOp(IconDocument& doc, const QString& op, QString* error, bool* refused = nullptr);

// The size the OPs of one run work on: 0 for the main page, else a side of 1 to 1024, drawn by
// hand or made from the page. size=N and size=page set it; every later OP (undo and redo
// included, which may change the page being edited) works on it. While it is a size made from
// the page, an OP that would change the document is refused ("Size N is made from the page:
// detach it first"); detach makes it a page of its own and derive drops it again.
struct ApplyTarget {
  int size = 0;
};

// The whole run's OPs go through this one: the overloads above work on the page being edited.
bool RunApplyOp(IconDocument& doc, DrawingColors& colors, ApplyTarget& target, const QString& op,
                QString* error, bool* refused = nullptr);
// Before each OP: edits the target's page if it is drawn by hand (else the main page), and returns
// the refusal for `op` while the target is a size made from the page (empty when it may run).
// The file layer's import= runs it too.
QString PrepareForOp(IconDocument& doc, const ApplyTarget& target, const QString& op);
