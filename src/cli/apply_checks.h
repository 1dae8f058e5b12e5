#pragma once

#include <QString>

#include "core/icon_document.h"

// What the OPs of `apply` need of the document before they run: the empty string when the OP can
// run, else the reason it is refused, worded for the command line.
QString NeedsLayer(const IconDocument& doc);
QString NeedsVisibleLayer(const IconDocument& doc);
// Visible, and no IOS tile (the flips leave a tile alone).
QString NeedsEditableLayer(const IconDocument& doc);
QString NeedsAnyLayer(const IconDocument& doc);

// A refusal: `message` into *error (when given), and false.
bool Fail(QString* error, const QString& message);
