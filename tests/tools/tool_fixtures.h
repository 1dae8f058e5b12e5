#pragma once

#include <QImage>

#include "core/icon_document.h"
#include "imaging/shape_builders.h"

// A document of `width` x `height` shown at `zoom` on a canvas whose page origin is (ox, oy): the
// scroll bars stand at the middle, so the canvas is twice the origin wider than the page.
inline void ShowPage(IconDocument& doc, double zoom, int ox = 0, int oy = 0) {
  doc.View.Zoom = zoom;
  doc.View.Hs1.Max = 10;
  doc.View.Hs1.Value = 5;
  doc.View.Vs1.Max = 10;
  doc.View.Vs1.Value = 5;
  doc.View.SceneWidth = int(doc.Model.PageWidth() * zoom) + 2 * ox;
  doc.View.SceneHeight = int(doc.Model.PageHeight() * zoom) + 2 * oy;
}

inline void NewPage(IconDocument& doc, int width, int height, bool withLayer = true) {
  doc.InitDocument(width, height, withLayer);
  doc.View.Animating = false;
  ShowPage(doc, 1.0);
}

// Adds a layer at (x, y) whose image is `image`, selected, with a hit region from its pixels.
inline IconLayer& AddLayer(IconDocument& doc, const QImage& image, float x, float y) {
  IconLayer layer;
  layer.SetImage(image);
  layer.Bounds = LayerBounds{x, y, float(image.width()), float(image.height())};
  layer.BaseBounds = layer.Bounds;
  layer.HitRegion = CreateRegion(image, 1).translated(int(x), int(y));
  doc.Model.Layers().push_back(layer);
  doc.Model.Select(doc.LayerCount() - 1);
  doc.RebuildComposite(false);
  return doc.Model.Layers().back();
}

inline QImage Filled(int w, int h, QRgb color) {
  QImage image(w, h, QImage::Format_ARGB32);
  image.fill(color);
  return image;
}

#include "tools/tool_engine.h"

// A document, the two drawing colours and the tool engine over them.
struct ToolHarness {
  IconDocument doc;
  DrawingColors colors{{0xFFFF0000u, 0xFF0000FFu}, 0};
  ToolEngine tools{doc, colors};

  // Press at (x1, y1), move through the midpoint to (x2, y2), release there.
  void Drag(float x1, float y1, float x2, float y2, int shift = 0) {
    tools.PointerDown(1, shift, x1, y1);
    tools.PointerMove(1, shift, (x1 + x2) / 2, (y1 + y2) / 2);
    tools.PointerMove(1, shift, x2, y2);
    tools.PointerUp(1, shift, x2, y2);
  }
  // A tool-bar click: the selection and eraser buttons choose what their fly-out bar last chose.
  void ClickToolButton(ToolMode tool) { tools.SelectTool(tools.ButtonTool(tool)); }
  void Click(float x, float y, int button = 1) {
    tools.PointerDown(button, 0, x, y);
    tools.PointerUp(button, 0, x, y);
  }
};
