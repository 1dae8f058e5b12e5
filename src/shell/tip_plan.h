#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include "tools/tool_modes.h"

class IconDocument;

// The window geometry the tips are placed by, in pixels of the window's client area (the frame)
// unless noted.
struct TipGeometry {
  QRect client;  // balloons stay inside it; empty: no limit
  int commandBarBottom = 0;
  QRect bottomPanel;
  QRect swatch0;     // within the bottom panel
  QRect brushPanel;  // within the bottom panel, where it stands when open
  int propertiesTitleHeight = 0;
  QRect rightPanel;
  QRect layerToolBar;   // within the right panel
  QRect opacitySlider;  // within the right panel
  QRect toolBar;
  QPoint pageOnScreen;  // the page's top-left on the canvas plus the canvas's origin
  // The balloons' sizes as they stand, for a tip that keeps a balloon's text.
  QSize balloon1Now{185, 97};
  QSize balloon2Now{185, 97};
  // The size a balloon of the direction takes for a text; unset: the size as it stands.
  std::function<QSize(int direction, const QString& text)> balloonSize;
};

struct TipRequest {
  int tip = 0;
  bool showLayerTips = false;
  ToolMode toolMode = MoveTool;  // tip 4 depends on the active tool
  int layerCount = 0;
  bool layerListVisible = false;
  QPoint anchor;  // near the selected layer's centre
  int pageWidth = 0;
  int pageHeight = 0;
  int randomChoice = 0;  // 0 or 1: which of tip 3's two texts
};

// What one ShowTips call does to the two balloons. Unset fields leave the balloon as it was.
struct TipPlan {
  std::optional<QString> text1;
  std::optional<QPoint> pos1;
  bool show1 = false;  // CtlTips1 is always shown or hidden
  std::optional<QString> text2;
  std::optional<QPoint> pos2;
  std::optional<bool> show2;
};

// Texts and places for one ShowTips call. Each balloon goes where its tip asks, then moves as
// little as needed to lie wholly inside the client area and to keep off the control it points at
// (its pointer's apex ends one pixel short of that control).
TipPlan PlanTip(const TipRequest& request, const TipGeometry& geometry);
// The top-left for a balloon of `size` that wants `wanted`; `target` may be empty.
QPoint FitBalloon(QPoint wanted, QSize size, int direction, QRect client, QRect target);
// Timer2 ticks a balloon stays up: time to read every shown text at four words a second, and at
// least the 300 ticks (1.5 s) that any tip gets.
int BalloonLifeTicks(const QStringList& shownTexts);
// How long a notice stays in the tip bar, by the same reading pace; a few seconds at least.
int NoticeMillis(const QString& text);
// Window coordinates near the centre of the selected layer; (0, 0) without a selected layer.
QPoint TipAnchor(const IconDocument& document, QRect scene);
