#pragma once

#include "core/icon_document.h"

// Edit > Fit to Template: scales layers so their opaque pixels fit the chosen template's body on
// the page being edited, keeping proportions, centred in it, as one step. With a layer selected
// only that layer moves; with none, every layer moves together as one picture (the opaque pixels
// of the visible layers are what must fit, hidden layers keep their place relative to them).
// A page that is not square takes the template on its shorter side, centred.

// The menu rule: a template is chosen and there is something to fit (a visible selected layer
// that is not an IOS tile and has opaque pixels; without a selection, any visible layer with
// opaque pixels). The pixel scan stops at the first pixel that is not transparent, which on
// a drawn layer comes early.
bool CanFitToTemplate(const IconDocument& doc);

// Returns false, changing nothing, when the rule above does not hold, when the body is smaller
// than a pixel, or when the scaled layers would pass the document's pixel limit (the Refused
// hook hears why). Each moved layer is trimmed to its opaque pixels and resampled smoothly, as
// the Icon Resize slider resamples, onto whole pixels inside the body.
bool FitToTemplate(IconDocument& doc);
