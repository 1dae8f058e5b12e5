#pragma once

#include <QImage>
#include <QPainterPath>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <optional>
#include <span>
#include <vector>

// The platform templates the canvas can show over the page: where a platform expects the icon's
// body and what it cuts away. Pure geometry in page pixels; the canvas draws it, Fit to Template
// fits layers into the body, and the icon set export cuts images to it.

enum class IconTemplate : int {
  None = 0,
  MacOS,
  WindowsPlate,
  WindowsTile,
  Gnome,
  Maskable,
  Ios,
};

struct IconTemplateName {
  IconTemplate Kind;
  const char* Key;      // stored in the settings
  const char* Caption;  // the View > Template item
};

// Every template, None first, in menu order.
std::span<const IconTemplateName> IconTemplateNames();
QString IconTemplateKey(IconTemplate kind);
// nullopt for a key no template has.
std::optional<IconTemplate> IconTemplateFromKey(const QString& key);

// A convex body: a rectangle whose corners are quarter superellipses. The corner's curve starts
// `Extent` before each corner along both sides and follows |u|^Exponent + |v|^Exponent = 1.
// Extent 0 is a plain rectangle; a square with Extent = half its side and Exponent 2 is a circle;
// an exponent above 2 gives a corner whose curvature grows from zero where it leaves the side
// (a continuous corner, no kink in the curvature as a circular arc has).
struct BodyShape {
  QRectF Box;
  double Extent = 0;
  double Exponent = 2;

  bool Contains(QPointF p) const;
  // Half the body's width on the horizontal line at `y`; negative where the line misses it.
  double HalfWidthAt(double y) const;
  // The outline as a closed polygon (corners sampled finely enough for any page up to 1024).
  QPainterPath Outline() const;
  // The largest rectangle of `content`'s proportions centred in the body and inside it.
  QRectF FitInside(QSizeF content) const;
};

struct TemplateGeometry {
  // The template's own square: the page's shorter side, centred on the page.
  QRectF Square;
  // Where the icon belongs; Fit to Template fits into it and the canvas dims what lies outside.
  BodyShape Body;
  // True when Fit to Template keeps content inside the body's shape (a safe circle); otherwise
  // content fills the body's box, as the platform expects its artwork to fill the grid square.
  bool FitToShape = false;
  // Thin guide lines drawn over the page (keylines, grid, the plate, the shadow zone).
  std::vector<QPainterPath> Guides;
  // Fainter guide lines (a fine grid).
  std::vector<QPainterPath> FineGuides;
};

// The geometry for a page of `page` pixels; an empty body for None or an empty page.
TemplateGeometry TemplateGeometryFor(IconTemplate kind, QSizeF page);

// The share of `pixel` (a unit square at integer coordinates) that lies inside the body, 0..1.
// Exact across, 16 samples down.
double BodyCoverage(const BodyShape& body, int x, int y);

// A copy of `image` (straight ARGB32) cut to the template's body for an image of its size:
// pixels outside become transparent, pixels on the edge keep the share of their alpha the body
// covers, pixels inside are untouched. `image` itself for None.
QImage CutToTemplate(const QImage& image, IconTemplate kind);
