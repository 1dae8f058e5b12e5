/*
 * Tips are on only when TipsControl is 1; capturing writes back 1 or 0.
 */
#include "shell/app_settings.h"
#include "shell/help_tips.h"

void HelpTips::ApplySettings(const AppSettings& values) { SetTipsEnabled(values.TipsControl == 1); }

void HelpTips::CaptureSettings(AppSettings& values) const { values.TipsControl = TipsEnabled() ? 1 : 0; }
