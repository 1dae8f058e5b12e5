/*
 * Asks whether to save the document before work is lost and turns the answer into 2 Yes, 1 No or 0
 * Cancel. Ask sets the answer to Cancel, runs the dialog modally and returns whatever Answer
 * stored; each button stores its value through Answer, and Esc clicks Cancel. The picture's
 * settings come from the form definition but paintEvent draws it, and both texts are fixed in the
 * code.
 */
#include "frm_prompt.h"

#include <QKeyEvent>
#include <QPainter>

#include "controls/ctl_captions.h"
#include "controls/ctl_image_store.h"
#include "controls/form_definition.h"
#include "controls/resource_init.h"
#include "imaging/separator_lines.h"

namespace {
constexpr int kWidth = 420;
constexpr int kHeight = 230;
constexpr int kSeparatorBottom = 75;

const char* const kQuestion =
    "Save Icon Document? \nSave the icon document as LUMX format? You can open and continue "
    "editing the icon document next time.";
const char* const kExplanation =
    "What's LUMX format? \nThe LUMX format is Glyphsmithy software document. Glyphsmithy's "
    "native format, stores an image with support for most imaging options available in "
    "Glyphsmithy.";

FormDefinition PromptDefinition() {
  InitControlResources();
  const std::optional<FormDefinition> form =
      FormDefinition::Load(QStringLiteral(":/forms/frmprompt.json"));
  // An unreadable definition falls back to an empty one named FrmPrompt, so the dialog still opens
  // with its controls' defaults.
  return form ? *form : FormDefinition(QStringLiteral("FrmPrompt"));
}
}  // namespace

FrmPrompt::FrmPrompt(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      question_(new CtlCaptions(this)),
      explanation_(new CtlCaptions(this)),
      picture_(new CtlImageStore(this)),
      yes_(new QPushButton(QStringLiteral("Yes"), this)),
      no_(new QPushButton(QStringLiteral("No"), this)),
      cancel_(new QPushButton(QStringLiteral("Cancel"), this)) {
  setObjectName(QStringLiteral("FrmPrompt"));
  setWindowTitle(QStringLiteral("Glyphsmithy"));
  setFixedSize(kWidth, kHeight);
  const FormDefinition form = PromptDefinition();
  question_->ReadProperties(form.Control(QStringLiteral("CtlCaptions2")));
  explanation_->ReadProperties(form.Control(QStringLiteral("CtlCaptions1")));
  picture_->ReadProperties(form.Control(QStringLiteral("CtlImageStore1")));
  picture_->hide();  // a holder only: the dialog draws its picture
  // The texts are the program's own; a damaged definition must not change them.
  question_->SetCaption(QString::fromLatin1(kQuestion));
  explanation_->SetCaption(QString::fromLatin1(kExplanation));
  // A caption's text runs 10 pixels past its right edge; the widths leave room for that.
  question_->setGeometry(62, 18, kWidth - 84, 70);
  explanation_->setGeometry(10, kHeight - kSeparatorBottom + 8, kWidth - 30, kSeparatorBottom - 12);

  // With kHeight 230 and kSeparatorBottom 75 the buttons' top is 117, 38 pixels above the
  // separator band; they are 85 wide at a pitch of 95 from the right edge.
  const int top = kHeight - kSeparatorBottom - 38;
  yes_->setGeometry(kWidth - 285, top, 85, 27);
  no_->setGeometry(kWidth - 190, top, 85, 27);
  cancel_->setGeometry(kWidth - 95, top, 85, 27);
  // Enter keeps the work: a hasty key press must never discard it.
  yes_->setDefault(true);
  no_->setAutoDefault(false);
  cancel_->setAutoDefault(false);
  connect(yes_, &QPushButton::clicked, this, [this] { Answer(AnswerYes); });
  connect(no_, &QPushButton::clicked, this, [this] { Answer(AnswerNo); });
  connect(cancel_, &QPushButton::clicked, this, [this] { Answer(AnswerCancel); });
}

int FrmPrompt::Ask() {
  // Resetting first means a close-box close, which never calls Answer, returns Cancel rather than
  // the answer of an earlier Ask.
  value_ = AnswerCancel;
  exec();
  return value_;
}

void FrmPrompt::Answer(int value) {
  value_ = value;
  // Every answer accepts; the caller reads value_, not the result of exec.
  accept();
}

void FrmPrompt::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    cancel_->click();
    return;
  }
  QDialog::keyPressEvent(event);
}

void FrmPrompt::paintEvent(QPaintEvent*) {
  QPainter p(this);
  picture_->DrawingGraphics(p, kPictureX, kPictureY, kPictureSide, kPictureSide);
  DrawSeparatorLines(p, width(), height(), 0, kSeparatorBottom);
}
