#pragma once

#include <functional>

class CanvasInput;
class EditMenus;
class FileCommands;
class IconDocument;
class HelpLinks;
class HelpTips;
class QObject;

// Connects the Help menu's items to what they open: the Tips switch, the samples, the guide's
// pages and the About splash. `context` owns the connections.
void WireHelpMenu(EditMenus& menus, HelpTips& tips, HelpLinks& links, QObject* context,
                  const std::function<void()>& showAbout);

// Tips follow the commands, the file commands and the canvas tools.
void WireTips(IconDocument& doc, FileCommands& files, CanvasInput& input, HelpTips& tips);
