/*
 * Builds a font chooser from a list of family names, an editable size box and a bold check box,
 * with a sample label showing the choice. The constructor fills the controls and sets them through
 * the setters. It draws the sample once and only then connects the change signals, so setting up
 * does not call updateSample for each setter. The getters read the controls directly: family is
 * empty when no row is current, and pointSize parses the box with the C locale.
 */
#include "ui/font_select_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleValidator>
#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

namespace pomeki::ui {

namespace {

// The sizes offered in the drop-down; the box is editable, so other sizes the validator allows can
// be typed.
const QStringList kSizes{
    QStringLiteral("8"),  QStringLiteral("9"),  QStringLiteral("10"), QStringLiteral("10.5"),
    QStringLiteral("11"), QStringLiteral("12"), QStringLiteral("14"), QStringLiteral("16"),
    QStringLiteral("18"), QStringLiteral("20"), QStringLiteral("22"), QStringLiteral("24"),
    QStringLiteral("26"), QStringLiteral("28"), QStringLiteral("36"), QStringLiteral("48")};

}  // namespace

FontSelectDialog::FontSelectDialog(const QString& family, double pointSize, bool bold,
                                   QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("fontDialog"));
  setWindowTitle(QStringLiteral("フォント選択"));

  families_ = new QListWidget(this);
  families_->setObjectName(QStringLiteral("families"));
  // The Windows names first: the program maps them to the installed Japanese fonts.
  families_->addItems({QStringLiteral("ＭＳ 明朝"), QStringLiteral("ＭＳ Ｐゴシック")});
  families_->addItems(QFontDatabase::families(QFontDatabase::Japanese));

  size_ = new QComboBox(this);
  size_->setObjectName(QStringLiteral("size"));
  size_->setEditable(true);
  size_->addItems(kSizes);
  // From 1 to 500 with up to two decimals. The C locale makes the decimal point a dot whatever the
  // system locale, as pointSize and setPointSize expect.
  auto* validator = new QDoubleValidator(1, 500, 2, size_);
  validator->setLocale(QLocale::c());
  size_->setValidator(validator);

  bold_ = new QCheckBox(QStringLiteral("太字"), this);
  bold_->setObjectName(QStringLiteral("bold"));
  sample_ = new QLabel(QStringLiteral("年賀　東京都一二三"), this);
  sample_->setMinimumHeight(60);
  sample_->setAlignment(Qt::AlignCenter);
  sample_->setFrameShape(QFrame::StyledPanel);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(QStringLiteral("フォント名"), this), 0, 0);
  grid->addWidget(new QLabel(QStringLiteral("サイズ"), this), 0, 1);
  grid->addWidget(families_, 1, 0, 2, 1);
  grid->addWidget(size_, 1, 1);
  grid->addWidget(bold_, 2, 1, Qt::AlignTop);
  grid->addWidget(sample_, 3, 0, 1, 2);
  grid->addWidget(buttons, 4, 0, 1, 2);

  setFamily(family);
  setPointSize(pointSize);
  setBold(bold);
  updateSample();

  connect(families_, &QListWidget::currentRowChanged, this, &FontSelectDialog::updateSample);
  connect(size_, &QComboBox::currentTextChanged, this, &FontSelectDialog::updateSample);
  connect(bold_, &QCheckBox::toggled, this, &FontSelectDialog::updateSample);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

QString FontSelectDialog::family() const {
  const QListWidgetItem* item = families_->currentItem();
  return item != nullptr ? item->text() : QString();
}

double FontSelectDialog::pointSize() const {
  bool ok = false;
  const double points = QLocale::c().toDouble(size_->currentText(), &ok);
  // Zero or a negative number also gives 0, so a caller need only test for a size above 0.
  return ok && points > 0 ? points : 0;
}

bool FontSelectDialog::bold() const { return bold_->isChecked(); }

void FontSelectDialog::setFamily(const QString& family) {
  const QList<QListWidgetItem*> found = families_->findItems(family, Qt::MatchExactly);
  // A family not in the list leaves the current row as it was; if no row was ever chosen, family()
  // stays empty.
  if (!found.isEmpty()) families_->setCurrentItem(found.first());
}

void FontSelectDialog::setPointSize(double points) {
  // Written in the C locale so that pointSize reads it back: 10.5 becomes "10.5", the list's own
  // text.
  size_->setCurrentText(QLocale::c().toString(points));
}

void FontSelectDialog::setBold(bool bold) { bold_->setChecked(bold); }

void FontSelectDialog::updateSample() {
  QFont font(family());
  // With no usable size the sample keeps the font's default size rather than being set to 0.
  if (pointSize() > 0) font.setPointSizeF(pointSize());
  font.setBold(bold());
  sample_->setFont(font);
}

}  // namespace pomeki::ui
