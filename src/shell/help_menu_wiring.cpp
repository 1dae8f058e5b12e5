/*
 * Connects the Help menu and the tip machinery to the objects that act on them. WireHelpMenu binds
 * menu actions to HelpTips, HelpLinks and the About callback. WireTips fills the callback slots of
 * the document, the file commands, the canvas input and the tool engine with lambdas that forward
 * to HelpTips. These lambdas hold their targets by reference, so HelpTips, HelpLinks and the tool
 * engine must outlive the objects that keep them.
 */
#include "shell/help_menu_wiring.h"

#include <QAction>

#include "core/icon_document.h"
#include "shell/canvas_input.h"
#include "shell/edit_menus.h"
#include "shell/file_commands.h"
#include "shell/help_links.h"
#include "shell/help_tips.h"

void WireHelpMenu(EditMenus& menus, HelpTips& tips, HelpLinks& links, QObject* context,
                  const std::function<void()>& showAbout) {
  QAction* tipsItem = menus.HelpAction(EditMenus::HelpTips);
  // The check mark is set before the connections exist, so the first state triggers no toggled
  // handler. The two-way link cannot loop: SetTipsEnabled returns early when nothing changed, and
  // setChecked with the same state emits no toggled.
  tipsItem->setChecked(tips.TipsEnabled());
  QObject::connect(tipsItem, &QAction::toggled, &tips, &HelpTips::SetTipsEnabled);
  QObject::connect(&tips, &HelpTips::TipsEnabledChanged, tipsItem, &QAction::setChecked);
  QObject::connect(menus.HelpAction(EditMenus::HelpSamples), &QAction::triggered, context,
                   [&links] { links.OpenSamples(); });
  const std::pair<EditMenus::HelpItem, HelpLinks::Page> pages[] = {
      {EditMenus::HelpDownloadSample, HelpLinks::Page::DownloadSamples},
      {EditMenus::HelpGetIcons, HelpLinks::Page::GetIcons},
      {EditMenus::HelpWeb, HelpLinks::Page::Website}};
  for (const auto& [item, page] : pages) {
    // The page is copied into a plain local because a structured binding cannot be captured by a
    // lambda before C++20.
    const HelpLinks::Page target = page;
    QObject::connect(menus.HelpAction(item), &QAction::triggered, context,
                     [&links, target] { links.OpenGuidePage(target); });
  }
  // The connection keeps its own copy of showAbout, so the caller's function object need not
  // outlive this call.
  QObject::connect(menus.HelpAction(EditMenus::HelpAbout), &QAction::triggered, context,
                   showAbout);
}

void WireTips(IconDocument& doc, FileCommands& files, CanvasInput& input, HelpTips& tips) {
  doc.Hooks.ShowTips = [&tips](int tip, bool showLayerTips) {
    // New and Open (tip 1) end the welcome panel.
    if (tip == 1) tips.StopWelcome();
    tips.ShowTips(tip, showLayerTips);
  };
  // Used by the file commands: it ends the welcome panel and hides a showing upper balloon.
  files.StopTips = [&tips] {
    tips.StopWelcome();
    tips.DismissOnPress();
  };
  files.ShowNotice = [&tips](const QString& text) { tips.ShowNotice(text); };
  input.ShowNotice = [&tips](const QString& text) { tips.ShowNotice(text); };
  // The lambdas below hold this reference, so the tool engine must live as long as HelpTips and
  // the hooks.
  ToolEngine& tools = input.Tools();
  tips.CurrentToolMode = [&tools] { return tools.Mode(); };
  tools.Hooks().DismissTip = [&tips] { tips.DismissOnPress(); };
  tools.Hooks().HideTip = [&tips] { tips.HideUpperBalloon(); };
}
