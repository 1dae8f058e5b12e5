/*
 * Connects the frame's scroll bars, page-size boxes and sliders to the document, and mirrors the
 * document back into them. The showing_ flag is the shared guard: Show and the slider value
 * refresh set it while they write into the controls, and every handler returns early while it is
 * set, so those writes never come back as edits. Each slider runs press, change, release: press
 * marks the batch as dragging, change applies the value and refreshes the value boxes, and release
 * finishes inside a HostCommand, ends the drag and reports the change to the host.
 */
#include "shell/frame_controls.h"

#include <QScrollBar>

#include "core/commands/adjustment_commands.h"
#include "core/commands/layer_sliders.h"
#include "core/icon_document.h"
#include "core/window_state.h"
#include "shell/change_batch.h"
#include "shell/color_swatch.h"
#include "shell/editor_host.h"
#include "shell/window_frame.h"

FrameControls::FrameControls(EditorHost& host, ChangeBatch& batch, WindowFrame* frame,
                             QObject* parent)
    : QObject(parent), host_(host), batch_(batch), frame_(frame) {
  // The lambdas below capture this document by reference, so they rely on host_.Document() being
  // the same object for as long as these connections live.
  IconDocument& doc = host_.Document();
  connect(frame_->Hs1, &QScrollBar::valueChanged, this,
          [this, &doc](int v) { ScrollBarMoved(doc.View.Hs1, v); });
  connect(frame_->Vs1, &QScrollBar::valueChanged, this,
          [this, &doc](int v) { ScrollBarMoved(doc.View.Vs1, v); });
  connect(frame_->PageWidthBox, &CtlScroll::Change, this, [this, &doc] {
    if (showing_) return;
    // The page-size edit runs while a HostCommand object is alive, as do the scroll and
    // slider-release edits below.
    HostCommand command(host_);
    doc.SetPageWidth(frame_->PageWidthBox->ColorValue());
  });
  connect(frame_->PageHeightBox, &CtlScroll::Change, this, [this, &doc] {
    if (showing_) return;
    HostCommand command(host_);
    doc.SetPageHeight(frame_->PageHeightBox->ColorValue());
  });
  WireSliders();
  // Only these five sliders hand focus back after a button 1 release; ScaleScroll keeps it.
  // Keyboard stepping leaves focus where it is.
  for (CtlScroll2* slider : {frame_->CtlScroll21, frame_->HUEscroll, frame_->SaturationScroll,
                             frame_->BrightnessScroll, frame_->ContrastScroll}) {
    connect(slider, &CtlScroll2::MouseUp, this, [this, slider](int button, int, float, float) {
      if (button == 1 && FocusCanvas && !slider->KeyStepping()) FocusCanvas();
    });
  }
}

void FrameControls::WireSlider(CtlScroll2* slider, std::function<void()> press,
                               std::function<void(int)> change, std::function<void()> release) {
  connect(slider, &CtlScroll2::MouseDown, this, [this, press](int button, int, float, float) {
    // Only button 1 starts a drag, and a press caused by Show's own update is ignored.
    if (button != 1 || showing_) return;
    batch_.SetDragging(true);
    press();
  });
  connect(slider, &CtlScroll2::Change, this, [this, slider, change](bool) {
    if (showing_) return;
    change(slider->Value());
    // The value boxes beside the sliders follow the drag; the rest of the panel waits.
    const bool was = std::exchange(showing_, true);
    frame_->ShowSliderValues(ComputeWindowState(host_.Document()));
    showing_ = was;
  });
  connect(slider, &CtlScroll2::MouseUp, this, [this, release](int button, int, float, float) {
    if (button != 1 || showing_) return;
    // The HostCommand spans the release and the DocumentChanged report; dragging ends before the
    // rest of the window is told.
    HostCommand command(host_);
    release();
    batch_.SetDragging(false);
    host_.DocumentChanged(kCommandChanges);
  });
}

void FrameControls::WireSliders() {
  IconDocument& d = host_.Document();
  WireSlider(frame_->CtlScroll21, [&d] { OpacitySliderPressed(d); },
             [&d](int v) { OpacitySliderChanged(d, v); }, [&d] { OpacitySliderReleased(d); });
  WireSlider(frame_->ScaleScroll, [&d] { ScaleSliderPressed(d); },
             [&d](int v) { ScaleSliderChanged(d, v); }, [&d] { ScaleSliderReleased(d); });
  const std::pair<CtlScroll2*, AdjustmentSlider> adjustments[] = {
      {frame_->HUEscroll, AdjustmentSlider::Hue},
      {frame_->SaturationScroll, AdjustmentSlider::Saturation},
      {frame_->BrightnessScroll, AdjustmentSlider::Brightness},
      {frame_->ContrastScroll, AdjustmentSlider::Contrast}};
  for (const auto& [slider, which] : adjustments) {
    // Copied into a plain variable so each lambda can capture it by value; the lambdas run long
    // after the loop ends.
    const AdjustmentSlider kind = which;
    WireSlider(slider, [&d, kind] { AdjustmentSliderPressed(d, kind); },
               [&d, kind](int v) { AdjustmentSliderChanged(d, kind, v); },
               [&d, kind] { AdjustmentSliderReleased(d, kind); });
  }
}

void FrameControls::ScrollBarMoved(ScrollBarModel& model, int value) {
  if (showing_) return;
  HostCommand command(host_);
  model.Value = value;
  IconDocument& doc = host_.Document();
  // While the view is zooming, the scroll value is stored but the canvas is not redrawn here.
  if (!doc.View.Zooming) doc.RenderCanvas(true);
}

void FrameControls::ShowScrollBar(QScrollBar* bar, const ScrollBarModel& model) {
  // A disabled bar still draws its thumb in most styles, which reads as "scrollable"; with
  // nothing to scroll it shows an empty track. The model keeps its range for the page position.
  bar->setRange(0, model.Enabled ? std::max(model.Max, 0) : 0);
  // The page step is kept at 1 or more even when the model's LargeChange is zero or negative.
  bar->setPageStep(std::max(model.LargeChange, 1));
  bar->setValue(model.Enabled ? model.Value : 0);
  bar->setEnabled(model.Enabled);
}

void FrameControls::Show() {
  const IconDocument& doc = host_.Document();
  // The guard is restored rather than cleared, so a Show called from inside another guarded
  // section leaves that section's guard on.
  const bool was = std::exchange(showing_, true);
  frame_->ShowState(ComputeWindowState(doc));
  frame_->WhiteColor->SetColour(doc.Model.Background());
  ShowScrollBar(frame_->Hs1, doc.View.Hs1);
  ShowScrollBar(frame_->Vs1, doc.View.Vs1);
  showing_ = was;
}
