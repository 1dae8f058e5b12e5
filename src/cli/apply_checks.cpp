/*
 * Turns each precondition of an apply OP into refusal text, empty when it is met. The checks nest:
 * NeedsEditableLayer runs NeedsVisibleLayer, which runs NeedsLayer, so the wording of the first
 * unmet condition wins.
 */
#include "cli/apply_checks.h"

QString NeedsLayer(const IconDocument& doc) {
  return doc.Selected() ? QString() : QStringLiteral("no layer is selected");
}

QString NeedsVisibleLayer(const IconDocument& doc) {
  if (!doc.Selected()) return NeedsLayer(doc);
  return doc.Selected()->Visible ? QString() : QStringLiteral("the selected layer is hidden");
}

QString NeedsEditableLayer(const IconDocument& doc) {
  const QString reason = NeedsVisibleLayer(doc);
  if (!reason.isEmpty()) return reason;
  return doc.Selected()->ClipAbove ? QStringLiteral("the selected layer is an IOS tile")
                                   : QString();
}

QString NeedsAnyLayer(const IconDocument& doc) {
  return doc.LayerCount() > 0 ? QString() : QStringLiteral("the document has no layers");
}

bool Fail(QString* error, const QString& message) {
  // A null error drops the message, but false is still returned.
  if (error) *error = message;
  return false;
}
