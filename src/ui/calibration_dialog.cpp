/*
 * Takes the two scale readings off a printed calibration card and shows, while they are typed, the
 * right and down adjustments before and after. The constructor keeps the present adjustments as
 * text and draws the card over the print area into a preview once. It wires both fields'
 * textChanged to update and runs update once itself, so the label and the OK button start out
 * matching the fields. update enables OK only when both fields pass card::readScale. readRight and
 * readDown parse the same text again, so they are meant to be read after the dialog is accepted.
 */
#include "ui/calibration_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "card/calibration_card.h"
#include "paint/qt_text.h"
#include "text/numbers.h"
#include "ui/preview_panel.h"

namespace pomeki::ui {

CalibrationDialog::CalibrationDialog(std::u32string right, std::u32string down,
                                     const card::PrintArea& area, QWidget* parent)
    : QDialog(parent), right_(std::move(right)), down_(std::move(down)) {
  setWindowTitle(QStringLiteral("位置合わせの結果を入力"));
  setObjectName(QStringLiteral("calibrationDialog"));

  auto* how = new QLabel(
      QStringLiteral("位置合わせ用カードの目盛りで、はがきの端にある数を読んで入れてください。"
                     "＋は下・右に、−は上・左にずれています。"),
      this);
  how->setWordWrap(true);
  readDown_ = new QLineEdit(this);
  readDown_->setObjectName(QStringLiteral("readDown"));
  readDown_->setPlaceholderText(QStringLiteral("例: +1.5"));
  readRight_ = new QLineEdit(this);
  readRight_->setObjectName(QStringLiteral("readRight"));
  readRight_->setPlaceholderText(QStringLiteral("例: -0.5"));
  change_ = new QLabel(this);
  change_->setObjectName(QStringLiteral("change"));

  // The card as this printer puts it at the present adjustments, over the printable area.
  auto* preview = new PreviewPanel(PreviewPanel::Scaling::Design, this);
  preview->setObjectName(QStringLiteral("calibrationPreview"));
  // The size of the window's preview: 4000 × 5880 twips, 15 to a pixel.
  preview->setFixedSize(4000 / 15, 5880 / 15);
  // Drawn once from the adjustments given to the constructor: typing a reading changes the label,
  // not this preview.
  card::drawCalibrationPreview(*preview, right_, down_, area);

  buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  auto* form = new QFormLayout(this);
  form->addRow(how);
  form->addRow(QStringLiteral("上の目盛り（下へ）"), readDown_);
  form->addRow(QStringLiteral("右の目盛り（右へ）"), readRight_);
  form->addRow(change_);
  form->addRow(preview);
  form->addRow(buttons_);

  connect(readRight_, &QLineEdit::textChanged, this, &CalibrationDialog::update);
  connect(readDown_, &QLineEdit::textChanged, this, &CalibrationDialog::update);
  connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // Without this first call, OK would stay enabled and the label empty until a field changed.
  update();
}

double CalibrationDialog::readRight() const {
  // Text that readScale rejects reads as 0; while OK is disabled that 0 is not a reading.
  return card::readScale(paint::fromQString(readRight_->text())).value_or(0);
}

double CalibrationDialog::readDown() const {
  return card::readScale(paint::fromQString(readDown_->text())).value_or(0);
}

void CalibrationDialog::update() {
  // Both fields must parse: with one reading alone, OK stays disabled and the label shows only the
  // present adjustments.
  const bool both = card::readScale(paint::fromQString(readRight_->text())) &&
                    card::readScale(paint::fromQString(readDown_->text()));
  buttons_->button(QDialogButtonBox::Ok)->setEnabled(both);
  if (!both) {
    change_->setText(QStringLiteral("右へ %1 mm　下へ %2 mm")
                         .arg(paint::toQString(right_), paint::toQString(down_)));
    return;
  }
  // The present adjustments are kept as text and parsed again on each change, then combined with
  // both readings.
  const card::Adjustments after = card::adjustmentsFromReading(
      text::readNumber(right_), text::readNumber(down_), readRight(), readDown());
  change_->setText(
      QStringLiteral("右へ %1 → %2 mm　下へ %3 → %4 mm")
          .arg(paint::toQString(right_), paint::toQString(card::adjustmentText(after.right)),
               paint::toQString(down_), paint::toQString(card::adjustmentText(after.down))));
}

}  // namespace pomeki::ui
