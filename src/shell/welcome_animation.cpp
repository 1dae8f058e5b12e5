/*
 * Steps the welcome panel's strength and paints the panel. Each Tick adds WelcomeStep to Tag.
 * Rising by 10, Tag takes 25 Draw ticks to reach 250, then Holds through 1990. At 2000 it drops to
 * 230, turns the step to -10 and asks for the first tip. It then Draws again while falling, and
 * Stops once Tag goes below 0. DrawWelcomePanel paints at that strength.
 */
#include "welcome_animation.h"

#include <QImage>
#include <QPainter>

#include "controls/artwork_ratio.h"
#include "imaging/caption_text.h"
#include "imaging/rounding.h"

namespace {

constexpr int kWelcomeEnd = 2000;

}  // namespace

WelcomeAnimation::Action WelcomeAnimation::Tick() {
  Tag += WelcomeStep;
  if (Tag < 0) return Action::Stop;
  if (Tag <= kFull) return Action::Draw;
  if (Tag >= kWelcomeEnd) {
    // The next tick lowers Tag to 220, which is within the Draw range, so the fade-out starts
    // right after the tip.
    Tag = 230;
    WelcomeStep = -10;
    return Action::ShowFirstTip;
  }
  return Action::Hold;
}

QString WelcomeBody() {
  return QStringLiteral(
             "\"To be familiar with using the Glyphsmithy quickly, we recommend you to try each "
             "function or tool, then our artificial intelligence help system will guide you how "
             "to use each function or tool.") +
         QStringLiteral("\" - the Glyphsmithy team");
}

void DrawWelcomePanel(QPainter& p, QSize canvas, int t) {
  p.fillRect(QRect(QPoint(0, 0), canvas), QColor(128, 128, 128));
  // The text block sits at half of (width - 280) across and half of (height - 80) down; the title
  // goes 30 pixels above it.
  const int a = RoundHalfEven(canvas.width() - 280.0);
  const int y0 = RoundHalfEven(canvas.height() - 80.0) / 2;
  const int x0 = a / 2;
  // The board appears at once halfway through the fade (t / 250 rounded to tenths, then round).
  const double tenth = RoundToDecimals(t / 250.0, 1);
  if (RoundHalfEven(tenth) >= 1) {
    p.drawImage(QRect(x0 - 60, y0 - 30, 40, 40),
                LoadArtwork(QStringLiteral(":/pictures/Board.png"), PainterRatio(p)));
  }
  DrawCaptionText(p, QStringLiteral("Welcome to Use Glyphsmithy!"), x0, y0 - 30,
                  QStringLiteral("Verdana"), 11, MakeARGB(t, 255, 255, 255), FontBold, false, 350,
                  true);
  DrawCaptionText(p, WelcomeBody(), x0, y0, QStringLiteral("Verdana"), 10,
                  MakeARGB(t, 200, 200, 200), FontRegular, false, 350, true);
}
