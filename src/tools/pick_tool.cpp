/*
 * Implements the colour picker. Activating it hides the selection band and ends any crop
 * selection. A press stores, in the active swatch, the page colour that ShownColorAt reads by
 * mapping the canvas point back through the zoomed page rectangle.
 */
#include "pick_tool.h"

#include <algorithm>

#include "imaging/rounding.h"
#include "tools/color_panel.h"

void PickTool::Activate() {
  ctx_.SelectedShape.Visible = false;
  ctx_.Doc.Edit.Crop().ClearCrop();
}

void PickTool::Press(const PointerEvent& e) {
  ctx_.Colors.PickActive(ShownColorAt(ctx_.Doc, e.X, e.Y));
}

ARGB PickTool::ShownColorAt(IconDocument& doc, float x, float y) {
  const CanvasView& v = doc.View;
  const int shownW = RoundHalfEven(doc.Model.PageWidth() * v.Zoom);
  const int shownH = RoundHalfEven(doc.Model.PageHeight() * v.Zoom);
  const QPoint origin = v.PageOrigin(shownW, shownH);
  const int cx = RoundHalfEven(x), cy = RoundHalfEven(y);
  const QImage& page = doc.PageComposite();
  const bool onCanvas = cx >= 0 && cy >= 0 && cx < v.SceneWidth && cy < v.SceneHeight;
  // Points off the scene, and points outside the page's shown rectangle, both give transparent.
  if (!onCanvas || page.isNull() || shownW <= 0 || shownH <= 0 || cx < origin.x() ||
      cy < origin.y() || cx >= origin.x() + shownW || cy >= origin.y() + shownH) {
    return 0;
  }
  // The nearest-neighbour sample the canvas shows at that pixel's centre.
  const int px =
      std::clamp(int((cx - origin.x() + 0.5) * page.width() / shownW), 0, page.width() - 1);
  const int py =
      std::clamp(int((cy - origin.y() + 0.5) * page.height() / shownH), 0, page.height() - 1);
  // For example, a 16-pixel-wide page at zoom 4 shows 64 pixels wide, so a point 10 pixels right
  // of the origin samples column int(10.5 * 16 / 64) = 2.
  const ARGB picked = page.pixel(px, py);
  return AlphaOf(picked) == 0 ? 0 : picked;
}
