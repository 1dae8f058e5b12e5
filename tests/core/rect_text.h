#pragma once

#include <QRect>
#include <string>

// A rectangle as "x,y wxh", for naming a step of a table in a failure message.
inline std::string RectText(const QRect& r) {
  return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) +
         "x" + std::to_string(r.height());
}
