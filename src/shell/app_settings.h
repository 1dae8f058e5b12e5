#pragma once

#include <QList>
#include <QRect>
#include <QString>

#include <array>
#include <cstdint>

#include "core/icon_templates.h"
#include "files/icon_set_export.h"
#include "imaging/argb.h"

class QWidget;
class SettingsStore;

// The editor window's stored settings as plain, validated values. Reading never fails: a value
// that is missing, of another type, out of range or hostile falls back to its default, so a
// broken settings file can neither stop the start nor put the window off every screen.
struct AppSettings {
  static constexpr int kTwipsPerPixel = 15;  // 1440 twips per inch at 96 pixels per inch

  // Window placement in twips as stored; 0 x 0 at 0, 0 means "never stored" (centre it).
  int32_t MainLeft = 0;
  int32_t MainTop = 0;
  int32_t MainWidth = 0;
  int32_t MainHeight = 0;
  // 0 normal, 2 maximised. A stored 1 (minimised) reads as 0: a window that starts minimised
  // cannot be reached where there is no task bar.
  int32_t MainState = 0;
  bool isQuick = false;   // the "Properties" panel is open
  // CtlTitle1, CtlTitle2, CtlTitle3, CtlTitle5, CtlTitle6: the right panel's sections open. On
  // a first start the Layer section (CtlTitle5) is open, so the window is never bare.
  std::array<bool, 5> CtlTitle{false, false, false, true, false};
  // The "Sizes" section is open; open on a first start, where it shows what the icon gives.
  bool SizesOpen = true;
  // The ICO size list: "default", "windows-all" or a custom list as typed ("48,32,16").
  QString IcoSizes = QStringLiteral("default");
  int32_t CtlScroll22 = 0;  // brush opacity
  int32_t CtlScroll23 = 0;  // brush size
  int32_t TipsControl = 1;  // 1 on, 0 off; on for a first start, whose welcome promises guidance
  // The two drawing colours as read: each component replaces the window's colour only where the
  // stored text gave it, so these hold the components found (or -1 for "keep").
  std::array<std::array<int, 4>, 2> ForeColor{{{-1, -1, -1, -1}, {-1, -1, -1, -1}}};
  // The canvas's pixel grid: stored -1 or 1 is on, 0 off; anything else reads as the default, on.
  bool PixelGrid = true;
  // The template shown over the page; stored by its key, an unknown key reads as none.
  IconTemplate Template = IconTemplate::None;

  bool operator==(const AppSettings&) const = default;
};

AppSettings ReadAppSettings(const SettingsStore& store);

// Writes every value; the placement only when the window is not maximised.
void WriteAppSettings(SettingsStore& store, const AppSettings& values, bool maximised);

// The icon set export's masks, chosen each time the set is exported and kept from one export to
// the next (stored at once, apart from the values the window writes when it closes). Each is off
// unless stored as a number other than 0.
IconSetMasks ReadIconSetMasks(const SettingsStore& store);
void WriteIconSetMasks(SettingsStore& store, const IconSetMasks& masks);

// Parses "alpha,red,green,blue" (decimal bytes). A short text gives fewer components (the rest
// stay -1); text that is not a list of at most four whole numbers from 0 to 255 gives none.
std::array<int, 4> ParseColorText(const QString& text);
QString FormatColorText(ARGB color);
// Applies parsed components onto a colour, keeping those that were not given.
ARGB MergeColor(ARGB current, const std::array<int, 4>& components);
// The Fill Color Opacity slider for an alpha: alpha / 2.55, rounded.
int OpacityForAlpha(int alpha);

// Where the window goes, in pixels (frame top-left and client size), for stored twips on these
// screens (available areas, the primary first). The size is at least `minimum` and at most the
// largest screen; a window whose top strip lies on no screen, or one never stored, is centred
// on the primary screen.
QRect PlaceWindow(const AppSettings& values, const QList<QRect>& screens, QSize minimum);

// The window's part of the load routine: placement and maximised state, applied to an unshown
// window; `screens` as for PlaceWindow. The panels apply and capture their own values.
void ApplyWindowPlacement(QWidget& window, const AppSettings& values, const QList<QRect>& screens);
// The placement the unload routine stores; kept as it was while the window is maximised.
void CaptureWindowPlacement(const QWidget& window, AppSettings& values);
// The available areas of the connected screens, the primary first.
QList<QRect> AvailableScreens();
