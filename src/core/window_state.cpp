/*
 * Derives every widget state of the window from the document in one pass: ComputeWindowState fills
 * a fresh WindowState with the panel sliders and texts, the page size boxes, both tool bars and
 * the menus, then returns it. The helpers only read the document and write into the state they are
 * given. Nothing is kept between calls, so the window refreshes after each command by calling it
 * again.
 */
#include "window_state.h"

#include "core/icon_document.h"

namespace {

void ShowPanel(WindowState& s, const PanelValues& p, bool layerSelected) {
  const struct {
    SliderState& slider;
    int value;
  } sliders[] = {{s.CtlScroll21, p.Opacity},       {s.HUEscroll, p.Hue},
                 {s.BrightnessScroll, p.Brightness}, {s.SaturationScroll, p.Saturation},
                 {s.ContrastScroll, p.Contrast},     {s.ScaleScroll, p.Scale}};
  // The six layer sliders change the selected layer, so they work exactly while there is one.
  for (const auto& row : sliders) row.slider = SliderState{row.value, layerSelected};
  // The value texts are copied even when no layer is selected and the sliders beside them are
  // disabled.
  s.HueValue = p.HueText;
  s.BrightnessValue = p.BrightnessText;
  s.SaturationValue = p.SaturationText;
  s.ContrastValue = p.ContrastText;
  s.ScaleValue = p.ScaleText;
}

void ShowCommandBar(WindowState& s, const IconDocument& doc) {
  const bool open = doc.DocumentReady;
  auto& bar = s.CommandBar;
  bar[CmdImport].Enabled = open;
  // A document open with zero layers still leaves Save disabled.
  bar[CmdSave].Enabled = open && doc.Model.LayerCount() > 0;
  // Undo and Redo follow the history alone, not whether a document is open.
  bar[CmdUndo].Enabled = doc.CanUndo();
  bar[CmdRedo].Enabled = doc.CanRedo();
  bar[CmdZoomIn].Enabled = open && doc.View.ZoomInEnabled;
  bar[CmdZoomOut].Enabled = open && doc.View.ZoomOutEnabled;
  // The open check on Pressed means a closed document never shows this button pressed, whatever
  // the view flag holds.
  bar[CmdOriginalSize] = ButtonState{open, open && doc.View.OriginalSizePressed};
}

void ShowLayerBar(WindowState& s, const IconDocument& doc) {
  const IconLayer* layer = doc.Model.Selected();
  // With no selection, visible is false, so every button gated on it below is disabled.
  const bool visible = layer && layer->Visible;
  auto& bar = s.LayerBar;
  bar[LayerNew].Enabled = doc.DocumentReady;
  bar[LayerRemove].Enabled = layer != nullptr;
  // Hide stays enabled on a hidden layer, shown released, so the layer can be shown again.
  bar[LayerHide] = ButtonState{layer != nullptr, visible};
  bar[LayerSetOrder].Enabled = visible && doc.Model.LayerCount() >= 2;
  // A selected index of 0 leaves Merge Down disabled.
  bar[LayerMergeDown].Enabled = visible && doc.Model.SelectedIndex() >= 1;
}

}  // namespace

WindowState ComputeWindowState(const IconDocument& doc) {
  WindowState s;
  s.Caption = doc.DocumentReady ? IconDocument::CaptionFor(doc.FileName)
                                : QStringLiteral("Vorkel Glyphsmithy 7");
  ShowPanel(s, doc.Panel, doc.Model.Selected() != nullptr);
  const bool open = doc.DocumentReady;
  // A hand-drawn size keeps its square; only the main page is resized.
  const bool resizable = open && doc.EditedSize() == 0;
  // With no document open both boxes show 0 and are disabled.
  s.PageWidthBox = SliderState{open ? doc.Model.PageWidth() : 0, resizable};
  s.PageHeightBox = SliderState{open ? doc.Model.PageHeight() : 0, resizable};
  ShowCommandBar(s, doc);
  ShowLayerBar(s, doc);
  s.Menus = MenuState{open, doc.CanUndo(), doc.CanRedo(), doc.View.Template};
  return s;
}
