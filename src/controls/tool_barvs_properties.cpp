// The bar's stored properties, its button list and the per-button methods the window calls.
#include "tool_barvs.h"

#include <QCoreApplication>
#include <QDir>
#include <QMessageBox>

#include <algorithm>

#include "controls/artwork_ratio.h"
#include "controls/button_face.h"
#include "controls/painted_accessible.h"
#include "controls/ctl_title.h"
#include "imaging/argb.h"

namespace {

// Builds a path in the Qt resource system under the skins prefix, e.g. "StyleNormal.png" becomes
// ":/skins/StyleNormal.png".
QString SkinPath(const char* name) { return QStringLiteral(":/skins/") + QLatin1String(name); }

}  // namespace
// ---- stored properties ----

void ToolBarvs::ReadProperties(const PropertyBag& bag) {
  // Each key falls back to a default when the bag lacks it, so a bag with no keys gives an
  // enabled, horizontal, empty bar with 32x32 cells.
  setEnabled(bag.ReadBool(QStringLiteral("ENB"), true));
  backColor_ = bag.ReadInt32(QStringLiteral("BackColor"), backColor_);
  direction_ = bag.ReadInt16(QStringLiteral("DEC"), 0);
  buttonCounts_ = std::max(0, bag.ReadInt16(QStringLiteral("BC"), 0));
  if (auto f = bag.ReadFont(QStringLiteral("FONT"))) font_ = *f;
  fontColor_ = bag.ReadInt32(QStringLiteral("FCOL"), 0);
  styles_ = bag.ReadInt16(QStringLiteral("STY"), 0);
  icoSizeW_ = bag.ReadInt16(QStringLiteral("ISW"), 32);
  icoSizeH_ = bag.ReadInt16(QStringLiteral("ISH"), 32);
  addImage_ = bag.ReadString(QStringLiteral("FILE"), QString());
  // Both spec lists are emptied first, so reading a smaller count leaves no entries from an
  // earlier load.
  buttonSpecs_.clear();
  menuSpecs_.clear();
  for (int i = 0; i < buttonCounts_; ++i) {
    const QString spec = bag.ReadString(QStringLiteral("BUTA%1").arg(i), QString());
    buttonSpecs_ << spec;
    QStringList items;
    // A button's menu keys join the button index times ten with the item index: button 0, item 2
    // reads "MUTA02"; button 1, item 3 reads "MUTA103".
    const int count = ToolButton::Parse(spec).ItemCount;
    for (int j = 0; j < count; ++j) {
      items << bag.ReadString(QStringLiteral("MUTA%1%2").arg(i * 10).arg(j), QString());
    }
    menuSpecs_ << items;
  }
  // The strip is cleared and given the cell size before the stored bytes load, so the picture is
  // cut at the icon size just read.
  strip_.Clear();
  strip_.GetImageSize(icoSizeW_, icoSizeH_);
  if (auto img = bag.ReadBytes(QStringLiteral("IMG"))) strip_.LoadStream(*img);
  strip_.LoadHighRatio(QStringLiteral("toolbar"), addImage_.split(QLatin1Char(',')));
  // The title strip is shown only in Direction 1, and it is placed before the buttons are built
  // and drawn.
  title_->setVisible(direction_ == 1);
  PlaceTitle();
  BuildButtons();
  Redraw();
}

PropertyBag ToolBarvs::WriteProperties() const {
  PropertyBag bag;
  bag.WriteBool(QStringLiteral("ENB"), isEnabled());
  bag.WriteInt32(QStringLiteral("BackColor"), backColor_);
  bag.WriteInt16(QStringLiteral("STY"), styles_);
  bag.WriteInt16(QStringLiteral("DEC"), direction_);
  bag.WriteInt16(QStringLiteral("BC"), buttonCounts_);
  bag.WriteInt16(QStringLiteral("ISW"), icoSizeW_);
  bag.WriteInt16(QStringLiteral("ISH"), icoSizeH_);
  bag.WriteFont(QStringLiteral("FONT"), font_);
  bag.WriteInt32(QStringLiteral("FCOL"), fontColor_);
  bag.WriteString(QStringLiteral("FILE"), addImage_);
  // A bar without buttons stores neither the picture nor any BUTA or MUTA keys.
  if (buttonCounts_ <= 0) return bag;
  bag.WriteBytes(QStringLiteral("IMG"), nImage());
  for (int i = 0; i < buttonCounts_; ++i) {
    const QString spec = i < buttonSpecs_.size() ? buttonSpecs_[i] : QString();
    // buttons_ can be shorter than buttonCounts_, because SetButtonCounts does not rebuild; such a
    // button writes no menu items.
    const int count = i < buttons_.size() ? buttons_[i].ItemCount : 0;
    // The spec is rewritten with the live item count when either side has items, so it matches the
    // MUTA keys below. For example, a spec that declares 2 items on a button now holding 0 is
    // saved with 0.
    bag.WriteString(QStringLiteral("BUTA%1").arg(i),
                    count > 0 || ToolButton::Parse(spec).ItemCount > 0
                        ? ToolButton::WithItemCount(spec, count)
                        : spec);
    for (int j = 0; j < count; ++j) {
      bag.WriteString(QStringLiteral("MUTA%1%2").arg(i * 10).arg(j),
                      buttons_[i].Items[j].ToString());
    }
  }
  return bag;
}

// ---- building ----

void ToolBarvs::BuildButtons() {
  // Both lists are cleared before the early return, so a count of zero leaves no buttons.
  buttons_.clear();
  buttonRects_.clear();
  if (buttonCounts_ <= 0) return;
  LoadSkins();
  for (int i = 0; i < buttonCounts_; ++i) {
    // Buttons beyond the spec list are parsed from an empty string, and missing menu strings give
    // a default MenuItem.
    ToolButton b = ToolButton::Parse(i < buttonSpecs_.size() ? buttonSpecs_[i] : QString());
    const QStringList items = i < menuSpecs_.size() ? menuSpecs_[i] : QStringList();
    for (int j = 0; j < b.ItemCount; ++j) {
      const QString s = j < items.size() ? items[j] : QString();
      b.Items << (s.isEmpty() ? MenuItem() : MenuItem::Parse(s));
    }
    buttons_ << b;
    // One empty rectangle per button keeps buttonRects_ index-aligned with buttons_.
    buttonRects_ << QRectF();
  }
  // The old hover index may point past the rebuilt list.
  hoverIndex_ = -1;
  // Buttons built while the bar has the focus: the keyboard needs one to stand on.
  if (hasFocus() && !ButtonFocusable(focusIndex_)) MoveFocus(buttons_.size() - 1, 1);
}

// The 1x skins load as plain images and the 2x partners through LoadArtwork at ratio 2; style 0
// uses a stronger highlight alpha (200) than styles 1 and 2 (100).
void ToolBarvs::LoadSkins() {
  switch (styles_) {
    case 0:
      normalSkin_ = QImage(SkinPath("StyleNormal.png"));
      pressedSkin_ = QImage(SkinPath("StyleNormalDown.png"));
      normalSkin2x_ = LoadArtwork(SkinPath("StyleNormal.png"), 2);
      pressedSkin2x_ = LoadArtwork(SkinPath("StyleNormalDown.png"), 2);
      highlight_ = QColor(255, 255, 255, 200);
      break;
    case 1:
      normalSkin_ = QImage(SkinPath("StyleVista.png"));
      pressedSkin_ = QImage(SkinPath("StyleVistaDown.png"));
      normalSkin2x_ = LoadArtwork(SkinPath("StyleVista.png"), 2);
      pressedSkin2x_ = LoadArtwork(SkinPath("StyleVistaDown.png"), 2);
      highlight_ = QColor(255, 255, 255, 100);
      break;
    case 2:
      normalSkin_ = QImage(SkinPath("StyleWin10Normal.png"));
      pressedSkin_ = QImage(SkinPath("StyleWin10Down.png"));
      normalSkin2x_ = LoadArtwork(SkinPath("StyleWin10Normal.png"), 2);
      pressedSkin2x_ = LoadArtwork(SkinPath("StyleWin10Down.png"), 2);
      highlight_ = QColor(255, 255, 255, 100);
      break;
    default:
      break;  // any other style loads nothing and keeps the previous skins
  }
}

// buttonCounts_ is left unchanged, so BuildButtons ignores extra specs and parses missing ones as
// empty.
void ToolBarvs::SetButtonArray(const QStringList& specs) {
  buttonSpecs_ = specs;
  BuildButtons();
  Redraw();
}

// Only buttons whose spec declares items take a list from menus; the others keep their entries.
// menuSpecs_ is padded so that index i exists.
void ToolBarvs::SetMenuArray(const QList<QStringList>& menus) {
  for (int i = 0; i < buttonSpecs_.size(); ++i) {
    if (ToolButton::Parse(buttonSpecs_[i]).ItemCount <= 0) continue;
    while (menuSpecs_.size() <= i) menuSpecs_ << QStringList();
    menuSpecs_[i] = i < menus.size() ? menus[i] : QStringList();
  }
  BuildButtons();
  Redraw();
}

// One list per built button, empty for a button without items, so the indexes of mArray match the
// buttons.
void ToolBarvs::GetMenus(QList<QStringList>& mArray) const {
  mArray.clear();
  for (const ToolButton& b : buttons_) {
    QStringList items;
    for (int j = 0; j < b.ItemCount; ++j) items << b.Items[j].ToString();
    mArray << items;
  }
}

void ToolBarvs::SetDirection(int direction) {
  direction_ = direction;
  title_->setVisible(direction_ == 1);
  PlaceTitle();
  Redraw();
}

// LoadSkins runs here even when there are no buttons; with buttons, BuildButtons loads the skins
// again.
void ToolBarvs::SetStyles(int style) {
  styles_ = style;
  LoadSkins();
  BuildButtons();
  Redraw();
}

// The strip's cell size changes before the rebuild, so pictures are cut at the new width.
void ToolBarvs::SetIcoSizeW(int w) {
  icoSizeW_ = w;
  strip_.GetImageSize(icoSizeW_, icoSizeH_);
  BuildButtons();
  Redraw();
}

void ToolBarvs::SetIcoSizeH(int h) {
  icoSizeH_ = h;
  strip_.GetImageSize(icoSizeW_, icoSizeH_);
  BuildButtons();
  Redraw();
}

void ToolBarvs::SetFont(const QFont& font) {
  font_ = font;
  Redraw();
}

void ToolBarvs::SetFontName(const QString& name) {
  font_.setFamily(name);
  Redraw();
}

void ToolBarvs::SetFontSize(double size) {
  // Sizes of zero or below leave the font as it is, but the bar still repaints.
  if (size > 0) font_.setPointSizeF(size);
  Redraw();
}

void ToolBarvs::SetFontColor(int oleColor) {
  fontColor_ = oleColor;
  Redraw();
}

void ToolBarvs::SetBackColor(int oleColor) {
  backColor_ = oleColor;
  Redraw();
}

QByteArray ToolBarvs::nImage() const {
  QByteArray bytes;
  strip_.QuitSaveStream(bytes);
  return bytes;
}

// The cell size is set first, so the incoming stream is split at the current icon size.
void ToolBarvs::SetnImage(const QByteArray& iStream) {
  strip_.GetImageSize(icoSizeW_, icoSizeH_);
  strip_.LoadStream(iStream);
  Redraw();
}

// Each trimmed name is taken relative to the program's folder, except "1", which is passed as it
// is. The strip's saved bytes are then loaded back after each file. For example, "a.png, 1 ,b.png"
// gives folder/a.png, "1", folder/b.png.
void ToolBarvs::SetAddImage(const QString& mFile) {
  addImage_ = mFile;
  const QDir folder(QCoreApplication::applicationDirPath());
  strip_.Clear();
  strip_.GetImageSize(icoSizeW_, icoSizeH_);
  for (const QString& name : mFile.split(QLatin1Char(','))) {
    const QString file = name.trimmed();
    strip_.SaveToStream(file == QStringLiteral("1") ? file : folder.filePath(file));
    QByteArray bytes;
    strip_.QuitSaveStream(bytes);
    strip_.LoadStream(bytes);
  }
  Redraw();
}

// ---- per-button methods ----

void ToolBarvs::SetButtonCaptions(int Index, const QString& Captions) {
  if (!ValidIndex(Index)) return;
  // Index is 1-based: Index 1 is buttons_[0].
  buttons_[Index - 1].Caption = Captions;
  Redraw();
}

void ToolBarvs::SetButtonToolTip(int Index, const QString& ToolTips) {
  if (!ValidIndex(Index)) return;
  buttons_[Index - 1].ToolTip = ToolTips;
  // The tip label carries only the hovered button's tooltip, so it is updated directly while that
  // button is hovered.
  if (hoverIndex_ == Index - 1) tipLabel_->setToolTip(ToolTips);
  Redraw();
}

void ToolBarvs::SetButtonEnable(int Index, bool isEnable) {
  if (!ValidIndex(Index)) return;
  // Enabled is stored as -1 or 0, and GetButtonEnable tests it against 0.
  buttons_[Index - 1].Enabled = isEnable ? -1 : 0;
  // A button that is disabled while hovered loses its hover.
  if (!isEnable && hoverIndex_ == Index - 1) ClearHover();
  Redraw();
  NotifyAccessibleState(this, Index - 1);
}

// Unchecked in the original contract; an index outside the bar reads as disabled here.
bool ToolBarvs::GetButtonEnable(int Index) const {
  return ValidIndex(Index) && buttons_[Index - 1].Enabled != 0;
}

// There is no Redraw here, so callers batch changes and then call RefreshGO; accessibility still
// hears of each change.
void ToolBarvs::SetButtonPressState(int Index, bool isPress) {
  if (!ValidIndex(Index)) return;
  buttons_[Index - 1].Pressed = isPress;
  NotifyAccessibleState(this, Index - 1);
}

bool ToolBarvs::GetButtonPressState(int Index) const {
  return ValidIndex(Index) && buttons_[Index - 1].Pressed;
}

void ToolBarvs::RefreshGO() { Redraw(); }

void ToolBarvs::AddButtonMenus(int Index, int MenuIndex, const QString& Captions, bool Enables,
                               bool Visible) {
  if (!ValidIndex(Index)) return;
  ToolButton& b = buttons_[Index - 1];
  // A negative index, an index past kMaxItems, or a menu that is already full is rejected. The
  // message box opens without blocking and deletes itself when closed.
  if (MenuIndex < 0 || b.ItemCount + 1 > ToolButton::kMaxItems ||
      MenuIndex > ToolButton::kMaxItems) {
    auto* box = new QMessageBox(QMessageBox::NoIcon, QString(), QStringLiteral("Error menu index."),
                                QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
    return;
  }
  MenuItem item;
  item.Caption = Captions;
  item.Enabled = Enables ? 1 : 0;  // the stored value is the negated boolean
  item.Visible = Visible ? 1 : 0;
  // With no items, or with MenuIndex at or past the end, the item is appended and takes the new
  // count as its Id. Otherwise it is inserted at max(1, MenuIndex) - 1 and the Ids from there on
  // are renumbered. For example, with Ids 1..3 and MenuIndex 2, the item lands at position 1 and
  // positions 2..4 get Ids 2..4. MenuIndex 0 acts like 1.
  if (b.ItemCount == 0 || MenuIndex >= b.ItemCount) {
    b.ItemCount += 1;
    item.Id = b.ItemCount;
    b.Items.append(item);
  } else {
    const int at = std::max(1, MenuIndex);
    b.ItemCount += 1;
    b.Items.insert(at - 1, item);
    for (int p = at; p <= b.ItemCount; ++p) b.Items[p - 1].Id = p;
  }
  Redraw();
}

void ToolBarvs::ChangeMenuState(int Index, const QString& OriginalCaption, const QString& Captions,
                                bool Enables, bool Visible) {
  if (!ValidIndex(Index)) return;
  // Every item whose caption matches is changed, not only the first, and nothing is redrawn.
  for (MenuItem& item : buttons_[Index - 1].Items) {
    if (item.Caption != OriginalCaption) continue;
    item.Caption = Captions;
    item.Enabled = Enables ? 1 : 0;
    item.Visible = Visible ? 1 : 0;
  }
}
