/*
 * Evaluates menu enablement from the current document without changing it. Edit entries mostly
 * need a visible selected layer without ClipAbove; ordering entries also need a neighbour in that
 * direction, and Merge Down needs a visible layer below but ignores ClipAbove. Paste, Crop and Fit
 * to Template are evaluated before the selection check, so they still apply with no layer
 * selected.
 */
#include "menu_states.h"

#include "core/commands/template_commands.h"

EditMenuState ComputeEditMenu(const IconDocument& doc, bool clipboardHasBitmap) {
  EditMenuState m;
  m.Paste = doc.DocumentReady && clipboardHasBitmap;
  m.CropToSelection =
      doc.DocumentReady && doc.EditedSize() == 0 && doc.Edit.Crop().SelectionOK();
  m.FitToTemplate = CanFitToTemplate(doc);
  const IconLayer* layer = doc.Selected();
  if (!layer) return m;
  const bool e = !layer->ClipAbove && layer->Visible;
  const int s = doc.Model.SelectedIndex();
  const int count = doc.LayerCount();
  m.Cut = m.Copy = m.Delete = e;
  m.FlipHorizontal = m.FlipVertical = m.Rotate90CW = m.Rotate90CWW = e;
  m.ToBack = m.BackOne = e && count >= 2 && s > 0;
  m.ToFront = m.ForwardOne = e && count > 1 && s < count - 1;
  m.MergeDown = s > 0 && layer->Visible && doc.Model.Layers()[s - 1].Visible;
  return m;
}

StyleMenuState ComputeStyleMenu(const IconDocument& doc) {
  StyleMenuState m;
  m.DisabledState = m.HotState = doc.LayerCount() > 0;
  const IconLayer* layer = doc.Selected();
  const bool on = layer && layer->Visible;
  m.Ios = m.Origami = m.Mac = m.Vista = m.Crystal = on;
  m.Blur = m.Sharpen = m.Irradiation = m.Shade = m.Reflection = m.DropShadow = on;
  return m;
}
