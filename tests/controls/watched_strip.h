#pragma once

#include <QPaintEvent>
#include <QRegion>

#include "controls/ctl_sizes.h"

// The strip with the region of every paint it got.
class WatchedStrip : public CtlSizes {
 public:
  QRegion Painted;

 protected:
  void paintEvent(QPaintEvent* event) override {
    Painted += event->region();
    CtlSizes::paintEvent(event);
  }
};
