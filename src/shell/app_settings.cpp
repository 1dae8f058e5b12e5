/*
 * Turns the main window's placement, its control flags and its colours into stored values and
 * back, and puts the window on screen again from them. ReadAppSettings and WriteAppSettings go
 * through a SettingsStore one key at a time. Positions and sizes are stored in twips and converted
 * to and from pixels with AppSettings::kTwipsPerPixel. At start, ApplyWindowPlacement uses
 * PlaceWindow on the AvailableScreens list; on the way out, CaptureWindowPlacement fills the
 * placement fields that WriteAppSettings then stores.
 */
#include "app_settings.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

#include <QWidget>

#include "core/window_state.h"
#include "imaging/rounding.h"
#include "shell/settings_store.h"

namespace {

// Key i holds CtlTitle[i]; the read and write loops both run over these five in the same order.
const char* const kTitleNames[5] = {"CtlTitle1", "CtlTitle2", "CtlTitle3", "CtlTitle5",
                                    "CtlTitle6"};
// The only MainState value kept; reading turns any other stored number into 0.
constexpr int32_t kMaximised = 2;
// A window counts as reachable when this much of its top strip (where the caption is) shows.
constexpr int kReachableWidth = 100;
constexpr int kReachableHeight = 20;

// True is stored as -1 and false as 0; reads take any nonzero number as true.
int32_t Bool(bool value) { return value ? -1 : 0; }

// The division truncates toward zero, so a negative position also moves toward zero.
int TwipsToPixels(int32_t twips) {
  return static_cast<int>(static_cast<int64_t>(twips) / AppSettings::kTwipsPerPixel);
}

// The product is taken in 64 bits and clamped, so a huge pixel value saturates at the int32 limits
// instead of wrapping.
int32_t PixelsToTwips(int pixels) {
  const int64_t twips = static_cast<int64_t>(pixels) * AppSettings::kTwipsPerPixel;
  return static_cast<int32_t>(std::clamp<int64_t>(twips, INT32_MIN, INT32_MAX));
}

}  // namespace

// Components not given stay -1: "10, 20" gives {10, 20, -1, -1}. Blank text, more than four parts,
// or any part that is not a whole number in 0..255 gives all -1, including an empty part as in
// "10,,20".
std::array<int, 4> ParseColorText(const QString& text) {
  std::array<int, 4> out{-1, -1, -1, -1};
  if (text.trimmed().isEmpty()) return out;
  const QStringList parts = text.split(QLatin1Char(','));
  if (parts.size() > 4) return out;
  std::array<int, 4> parsed{-1, -1, -1, -1};
  for (int i = 0; i < parts.size(); ++i) {
    bool ok = false;
    const int v = parts[i].trimmed().toInt(&ok);
    if (!ok || v < 0 || v > 255) return out;  // one bad component spoils the whole text
    parsed[i] = v;
  }
  return parsed;
}

// Bytes are written from the highest down, in decimal: 0x80FF0000 becomes "128,255,0,0".
QString FormatColorText(ARGB color) {
  return QStringLiteral("%1,%2,%3,%4")
      .arg(color >> 24)
      .arg((color >> 16) & 0xFF)
      .arg((color >> 8) & 0xFF)
      .arg(color & 0xFF);
}

// Each component that is 0 or more replaces its byte, the first being the highest; -1 keeps the
// byte. For example, 0xFF000000 with {-1, 255, -1, -1} gives 0xFFFF0000.
ARGB MergeColor(ARGB current, const std::array<int, 4>& c) {
  const int shifts[4] = {24, 16, 8, 0};
  for (int i = 0; i < 4; ++i) {
    if (c[i] < 0) continue;
    current = (current & ~(ARGB(0xFF) << shifts[i])) | (ARGB(c[i]) << shifts[i]);
  }
  return current;
}

// Maps alpha 0..255 to 0..100 with half-even rounding: 128 gives 50.196, so 50, and 255 gives 100.
int OpacityForAlpha(int alpha) { return RoundHalfEven(alpha / 2.55); }

AppSettings ReadAppSettings(const SettingsStore& store) {
  AppSettings v;
  v.MainLeft = store.ReadRegistryNumber(QStringLiteral("MainLeft"));
  v.MainTop = store.ReadRegistryNumber(QStringLiteral("MainTop"));
  v.MainWidth = store.ReadRegistryNumber(QStringLiteral("MainWidth"));
  v.MainHeight = store.ReadRegistryNumber(QStringLiteral("MainHeight"));
  v.MainState =
      store.ReadRegistryNumber(QStringLiteral("MainState")) == kMaximised ? kMaximised : 0;
  v.isQuick = store.ReadRegistryNumber(QStringLiteral("isQuick")) != 0;
  // A value never stored keeps its first-start default; a stored one counts as it reads.
  for (int i = 0; i < 5; ++i) {
    const QString name = QString::fromLatin1(kTitleNames[i]);
    if (store.Contains(name)) v.CtlTitle[i] = store.ReadRegistryNumber(name) != 0;
  }
  if (store.Contains(QStringLiteral("SizesSection"))) {
    v.SizesOpen = store.ReadRegistryNumber(QStringLiteral("SizesSection")) != 0;
  }
  if (store.Contains(QStringLiteral("IcoSizes"))) {
    v.IcoSizes = store.ReadRegistryString(QStringLiteral("IcoSizes")).trimmed();
  }
  v.CtlScroll22 = store.ReadRegistryNumber(QStringLiteral("CtlScroll22"));
  v.CtlScroll23 = store.ReadRegistryNumber(QStringLiteral("CtlScroll23"));
  if (store.Contains(QStringLiteral("TipsControl"))) {
    v.TipsControl = store.ReadRegistryNumber(QStringLiteral("TipsControl")) == 1 ? 1 : 0;
  }
  if (store.Contains(QStringLiteral("PixelGrid"))) {
    // Read as text: a number reader would turn "yes" into 0, which is off.
    bool ok = false;
    const int grid = store.ReadRegistryString(QStringLiteral("PixelGrid")).trimmed().toInt(&ok);
    // Accepts -1, 0 and 1; -1 is what Bool writes for true.
    if (ok && grid >= -1 && grid <= 1) v.PixelGrid = grid != 0;
  }
  // An empty or unknown key falls back to no template.
  v.Template = IconTemplateFromKey(store.ReadRegistryString(QStringLiteral("Template")).trimmed())
                   .value_or(IconTemplate::None);
  v.ForeColor[0] = ParseColorText(store.ReadRegistryString(QStringLiteral("ForeColor0")));
  v.ForeColor[1] = ParseColorText(store.ReadRegistryString(QStringLiteral("ForeColor1")));
  return v;
}

void WriteAppSettings(SettingsStore& store, const AppSettings& v, bool maximised) {
  // While maximised, the last normal placement already stored is left as it is.
  if (!maximised) {
    store.WriteRegistryNumber(QStringLiteral("MainLeft"), v.MainLeft);
    store.WriteRegistryNumber(QStringLiteral("MainTop"), v.MainTop);
    store.WriteRegistryNumber(QStringLiteral("MainWidth"), v.MainWidth);
    store.WriteRegistryNumber(QStringLiteral("MainHeight"), v.MainHeight);
  }
  store.WriteRegistryNumber(QStringLiteral("MainState"), v.MainState);
  store.WriteRegistryNumber(QStringLiteral("isQuick"), Bool(v.isQuick));
  store.WriteRegistryNumber(QStringLiteral("TipsControl"), v.TipsControl);
  for (int i = 0; i < 5; ++i) {
    store.WriteRegistryNumber(QString::fromLatin1(kTitleNames[i]), Bool(v.CtlTitle[i]));
  }
  store.WriteRegistryNumber(QStringLiteral("SizesSection"), Bool(v.SizesOpen));
  store.WriteRegistryString(QStringLiteral("IcoSizes"), v.IcoSizes);
  store.WriteRegistryNumber(QStringLiteral("CtlScroll22"), v.CtlScroll22);
  store.WriteRegistryNumber(QStringLiteral("CtlScroll23"), v.CtlScroll23);
  store.WriteRegistryNumber(QStringLiteral("PixelGrid"), Bool(v.PixelGrid));
  store.WriteRegistryString(QStringLiteral("Template"), IconTemplateKey(v.Template));
  for (int i = 0; i < 2; ++i) {
    ARGB color = 0;
    // Packs the components highest byte first; a -1 left by text that did not parse is clamped to
    // 0 and stored as 0.
    for (int c : v.ForeColor[i]) color = (color << 8) | ARGB(std::clamp(c, 0, 255));
    store.WriteRegistryString(QStringLiteral("ForeColor%1").arg(i), FormatColorText(color));
  }
  // Called only after every key has been written.
  store.Sync();
}

IconSetMasks ReadIconSetMasks(const SettingsStore& store) {
  return IconSetMasks{store.ReadRegistryNumber(QStringLiteral("IconSetMacMask")) != 0,
                           store.ReadRegistryNumber(QStringLiteral("IconSetWebMask")) != 0};
}

void WriteIconSetMasks(SettingsStore& store, const IconSetMasks& masks) {
  store.WriteRegistryNumber(QStringLiteral("IconSetMacMask"), Bool(masks.MacOS));
  store.WriteRegistryNumber(QStringLiteral("IconSetWebMask"), Bool(masks.Maskable));
  store.Sync();
}

QRect PlaceWindow(const AppSettings& v, const QList<QRect>& screens, QSize minimum) {
  // With no screens, a 1024 by 768 area at the origin stands in for the primary screen.
  const QRect primary = screens.isEmpty() ? QRect(0, 0, 1024, 768) : screens.first();
  QSize largest(0, 0);
  for (const QRect& s : screens) largest = largest.expandedTo(s.size());
  if (largest.isEmpty()) largest = primary.size();

  // Sizes are clamped in 64 bits first: a stored 2^31 must not wrap into a small window.
  int w = std::max(TwipsToPixels(std::max(v.MainWidth, 0)), minimum.width());
  int h = std::max(TwipsToPixels(std::max(v.MainHeight, 0)), minimum.height());
  // The size is capped at the largest screen but never drops below the minimum, so the minimum
  // wins when the two conflict.
  w = std::max(std::min(w, largest.width()), minimum.width());
  h = std::max(std::min(h, largest.height()), minimum.height());

  // When the window is larger than the primary screen, the offset clamps to 0 and the window sits
  // at the screen's top-left.
  auto centred = [&] {
    return QRect(primary.left() + std::max((primary.width() - w) / 2, 0),
                 primary.top() + std::max((primary.height() - h) / 2, 0), w, h);
  };
  // A stored position of (0, 0) is taken as never placed and centres the window.
  if (v.MainLeft == 0 && v.MainTop == 0) return centred();
  const QRect placed(TwipsToPixels(v.MainLeft), TwipsToPixels(v.MainTop), w, h);
  const QRect topStrip(placed.left(), placed.top(), placed.width(), kReachableHeight);
  for (const QRect& s : screens) {
    const QRect shown = s.intersected(topStrip);
    // For example, a window 80 wide needs only 80 pixels of its strip shown, while a wider one
    // needs 100. The strip has to show on a single screen; pieces spread over two screens do not
    // add up.
    if (shown.width() >= std::min(kReachableWidth, w) && shown.height() >= kReachableHeight) {
      return placed;
    }
  }
  return centred();
}

// The primary screen is listed first because PlaceWindow centres on the first entry.
QList<QRect> AvailableScreens() {
  QList<QRect> out;
  if (QScreen* primary = QGuiApplication::primaryScreen()) out << primary->availableGeometry();
  for (QScreen* s : QGuiApplication::screens()) {
    if (s != QGuiApplication::primaryScreen()) out << s->availableGeometry();
  }
  return out;
}

void ApplyWindowPlacement(QWidget& window, const AppSettings& v, const QList<QRect>& screens) {
  // Each dimension takes the larger of the size hint and the set minimum.
  const QSize minimum = window.minimumSizeHint().expandedTo(window.minimumSize());
  const QRect place = PlaceWindow(v, screens, minimum);
  window.resize(place.size());
  window.move(place.topLeft());
  // The normal geometry is set before maximising, so restoring the window returns it to that
  // place.
  if (v.MainState == kMaximised) {
    window.setWindowState(window.windowState() | Qt::WindowMaximized);
  }
}

void CaptureWindowPlacement(const QWidget& window, AppSettings& v) {
  const bool maximised = window.isMaximized();
  if (!maximised) {
    v.MainLeft = PixelsToTwips(window.pos().x());
    v.MainTop = PixelsToTwips(window.pos().y());
    v.MainWidth = PixelsToTwips(window.width());
    v.MainHeight = PixelsToTwips(window.height());
  }
  v.MainState = maximised ? kMaximised : 0;  // minimised is never stored
}
