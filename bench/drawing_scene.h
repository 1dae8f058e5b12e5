#pragma once

#include <QImage>
#include <QPainter>

#include "bench_document.h"
#include "core/icon_document.h"
#include "tools/tool_engine.h"

// A side x side page of `count` visible layers, the top one selected, shown at zoom 1 on a canvas
// that renders into an image on every canvas change, as the window's paint would.
struct DrawingScene {
  IconDocument doc;
  DrawingColors colors{{0xFFFF0000u, 0x800000FFu}, 0};
  ToolEngine tools{doc, colors};
  QImage canvas;

  DrawingScene(int side, int count)
      : canvas(side + 40, side + 40, QImage::Format_ARGB32_Premultiplied) {
    doc.InitDocument(side, side, false);
    doc.View.Animating = false;
    doc.View.Zoom = 1.0;
    doc.View.SceneWidth = canvas.width();
    doc.View.SceneHeight = canvas.height();
    FillWithMixedLayers(doc, side, count);
    doc.Hooks.CanvasChanged = [this](bool) {
      QPainter p(&canvas);
      doc.View.RenderCanvas(p, doc.Pages.Shown(), doc.Model.Background(), doc.Selected(), 1.0f,
                            &doc.Edit.Crop());
    };
    // The window repaints only the changed part of the canvas: its paint is clipped to it.
    doc.Hooks.CanvasAreaChanged = [this](const QRect& area) {
      QPainter p(&canvas);
      p.setClipRect(area);
      doc.View.RenderCanvas(p, doc.Pages.Shown(), doc.Model.Background(), doc.Selected(), 1.0f,
                            &doc.Edit.Crop());
    };
  }
  DrawingScene(const DrawingScene&) = delete;
  DrawingScene& operator=(const DrawingScene&) = delete;
};
