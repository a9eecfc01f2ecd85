#include "ui/main_window.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QPushButton>

#include "card/commands.h"
#include "settings/settings_file.h"
#include "ui/address_list_model.h"
#include "ui/app_icon.h"
#include "ui/command_button.h"
#include "ui/cups_queue.h"
#include "ui/font_select_dialog.h"
#include "ui/message_label.h"
#include "ui/option_button.h"
#include "ui/preview_panel.h"
#include "ui/print_setup_dialog.h"
#include "ui/printer_surface.h"
#include "ui/qt_text.h"

namespace pomeki::ui {

namespace {

constexpr double kTwipsPerPixel = 15;
constexpr int kClientWidth = 7125;
constexpr int kClientHeight = 6765;

// A design rectangle in twips as logical pixels.
QRect twips(int left, int top, int width, int height) {
  return {qRound(left / kTwipsPerPixel), qRound(top / kTwipsPerPixel),
          qRound(width / kTwipsPerPixel), qRound(height / kTwipsPerPixel)};
}

template <typename W>
W* place(W* widget, const char* name, QRect geometry) {
  widget->setObjectName(QString::fromLatin1(name));
  widget->setGeometry(geometry);
  return widget;
}

}  // namespace

Form1::Form1(QWidget* parent)
    : QMainWindow(parent),
      qprinter_(QPrinter::HighResolution),
      printerSurface_(std::make_unique<PrinterSurface>(qprinter_)) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Pomeki  年賀状宛名印刷ソフト\u3000ver 0.9"));
  setWindowIcon(appIcon());
  // Load: the vertical text starts at 12 points.
  fontSize_ = 12.0F;
  PrintSetupDialog::choosePostcardIfOffered(qprinter_);

  buildControls();
  buildMenu();
  wireEvents();
  layout()->setSizeConstraint(QLayout::SetFixedSize);
}

Form1::~Form1() = default;

void Form1::buildControls() {
  auto* client = new QWidget(this);
  client->setObjectName(QStringLiteral("client"));
  client->setFixedSize(twips(0, 0, kClientWidth, kClientHeight).size());
  client->setFont(QFont(QStringLiteral("ＭＳ Ｐゴシック"), 9));
  setCentralWidget(client);

  picture1_ = place(new PreviewPanel(client), "Picture1", twips(360, 120, 4000, 5880));

  command4_ = place(new CommandButton(QStringLiteral("フォント選択"), client), "Command4",
                    twips(4560, 0, 1095, 375));
  QFont buttonFont(QStringLiteral("ＭＳ Ｐゴシック"));
  buttonFont.setPointSizeF(8.25);
  command4_->setFont(buttonFont);

  auto label = [&](int number, const char* name, const QString& caption, QRect geometry) {
    auto* l = place(new QLabel(caption, client), name, geometry);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    labels_[static_cast<std::size_t>(number - 1)] = l;
  };
  auto textBox = [&](int number, const char* name, const QString& text, QRect geometry) {
    texts_[static_cast<std::size_t>(number - 1)] =
        place(new QLineEdit(text, client), name, geometry);
  };

  textBox(1, "Text1", QStringLiteral("ＭＳ 明朝"), twips(5760, 0, 1215, 270));
  label(1, "Label1", QStringLiteral("縦横調整"), twips(4800, 600, 375, 375));
  label(2, "Label2", QStringLiteral("右へ"), twips(5280, 480, 375, 255));
  textBox(2, "Text2", QStringLiteral("0"), twips(5760, 480, 375, 270));
  label(7, "Label7", QStringLiteral("mm"), twips(6120, 480, 255, 255));
  label(3, "Label3", QStringLiteral("下へ"), twips(5280, 840, 495, 255));
  textBox(3, "Text3", QStringLiteral("0"), twips(5760, 840, 375, 270));
  label(8, "Label8", QStringLiteral("mm"), twips(6120, 840, 255, 255));

  // "mm" in the IPA font is wider than the labels of the design: a smaller size, on
  // one line.
  for (QLabel* unit : {labels_[6], labels_[7]}) {
    QFont small = unit->font();
    small.setPointSizeF(7);
    unit->setFont(small);
    unit->setWordWrap(false);
  }

  command5_ = place(new CommandButton(QStringLiteral("設定保存"), client), "Command5",
                    twips(6480, 480, 615, 615));
  command5_->setToolTip(QStringLiteral("変更した設定を保存"));
  command5_->setVisible(false);

  frame1_ = place(new QGroupBox(QStringLiteral("差出人名有無"), client), "Frame1",
                  twips(4680, 1320, 2175, 735));
  options_[0] = place(new OptionButton(QStringLiteral("有り"), frame1_), "Option1",
                      twips(240, 360, 735, 255));
  options_[1] = place(new OptionButton(QStringLiteral("無し"), frame1_), "Option2",
                      twips(1080, 360, 735, 255));
  frame2_ = place(new QGroupBox(QStringLiteral("ﾊｲﾌﾝ,数字の変換の有無"), client), "Frame2",
                  twips(4680, 2280, 2175, 855));
  options_[2] = place(new OptionButton(QStringLiteral("有り"), frame2_), "Option3",
                      twips(240, 360, 615, 255));
  options_[3] = place(new OptionButton(QStringLiteral("無し"), frame2_), "Option4",
                      twips(1200, 360, 615, 255));
  for (OptionButton* button : options_) button->setAutoExclusive(false);
  options_[0]->setChecked(true);
  options_[2]->setChecked(true);

  labels_[3] = place(new MessageLabel(client), "Label4", twips(4680, 3360, 2175, 375));
  labels_[3]->setWordWrap(true);
  labels_[3]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  QPalette red = labels_[3]->palette();
  red.setColor(QPalette::WindowText, QColor(192, 0, 0));
  labels_[3]->setPalette(red);

  command2_ = place(new CommandButton(QStringLiteral("つぎを表示確認"), client), "Command2",
                    twips(4800, 3960, 1815, 615));
  command1_ = place(new CommandButton(QStringLiteral("１名分の印刷"), client), "Command1",
                    twips(4800, 4680, 1815, 615));
  label(5, "Label5", QStringLiteral("開始"), twips(4560, 5400, 495, 255));
  textBox(4, "Text4", QStringLiteral("1"), twips(5160, 5400, 495, 270));
  label(6, "Label6", QStringLiteral("終了"), twips(4560, 5880, 375, 255));
  textBox(5, "Text5", QString(), twips(5160, 5880, 495, 270));
  command3_ = place(new CommandButton(QStringLiteral("範囲指定で印刷"), client), "Command3",
                    twips(5880, 5520, 975, 615));

  combo1_ = place(new QComboBox(client), "Combo1", twips(240, 6240, 6735, 300));
  combo1_->setEditable(true);
  combo1_->setInsertPolicy(QComboBox::NoInsert);
  combo1_->setCompleter(nullptr);  // the typed text is the card, never completed from the list
  combo1_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  auto* view = new QListView(combo1_);
  view->setUniformItemSizes(true);
  combo1_->setView(view);
  model_ = new AddressListModel(combo1_);
  combo1_->setModel(model_);
  combo1_->setCurrentIndex(-1);

  // Keyboard focus order of the design.
  QWidget* order[] = {picture1_,   command1_,   command2_, texts_[0], texts_[1], texts_[2],
                      options_[0], options_[1], combo1_,   command3_, texts_[3], texts_[4],
                      options_[2], options_[3], command4_, command5_};
  for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
}

void Form1::buildMenu() {
  QMenu* mnopen = menuBar()->addMenu(QStringLiteral("ファイル"));
  mnopen->setObjectName(QStringLiteral("mnopen"));
  QAction* mopen = mnopen->addAction(QStringLiteral("開く"));
  mopen->setObjectName(QStringLiteral("mopen"));
  QAction* mnpset = mnopen->addAction(QStringLiteral("プリンタの設定"));
  mnpset->setObjectName(QStringLiteral("mnpset"));
  QAction* men = mnopen->addAction(QStringLiteral("終了"));
  men->setObjectName(QStringLiteral("men"));

  connect(mopen, &QAction::triggered, this, &Form1::chooseAddressFile);
  connect(mnpset, &QAction::triggered, this, &Form1::setUpPrinter);
  // Exit ends the program at once, asking nothing and saving nothing.
  connect(men, &QAction::triggered, this, [] { QCoreApplication::exit(0); });
}

void Form1::wireEvents() {
  connect(combo1_, &QComboBox::activated, this, [this] {
    edited_ = false;
    refresh();
  });
  connect(combo1_->lineEdit(), &QLineEdit::textEdited, this, [this] { edited_ = true; });
  combo1_->installEventFilter(this);
  combo1_->lineEdit()->installEventFilter(this);

  connect(command2_, &QPushButton::clicked, this, [this] { card::showNext(*this); });
  connect(command1_, &QPushButton::clicked, this, [this] { card::printCurrentCard(*this); });
  connect(command3_, &QPushButton::clicked, this, [this] { card::printRange(*this); });
  connect(command4_, &QPushButton::clicked, this, &Form1::chooseFont);
  connect(command5_, &QPushButton::clicked, this,
          [this] { card::saveSettings(*this, settings::kSettingsFileName); });

  // Mark changed: the typeface box's text changing, an option button becoming selected, and
  // a character typed into an adjustment box show the save button.
  connect(texts_[0], &QLineEdit::textChanged, this, [this] { setSaveButtonVisible(true); });
  for (std::size_t i = 0; i < options_.size(); ++i) {
    connect(options_[i], &QAbstractButton::toggled, this, [this, i](bool selected) {
      if (!selected) return;
      options_[i ^ 1U]->setChecked(false);
      setSaveButtonVisible(true);
    });
  }
  texts_[1]->installEventFilter(this);
  texts_[2]->installEventFilter(this);
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == combo1_ || watched == combo1_->lineEdit()) &&
      event->type() == QEvent::KeyRelease) {
    // Every released key refreshes, so the preview follows the typing.
    refresh();
  } else if ((watched == texts_[1] || watched == texts_[2])) {
    if (event->type() == QEvent::KeyPress && !static_cast<QKeyEvent*>(event)->text().isEmpty()) {
      setSaveButtonVisible(true);
    } else if (event->type() == QEvent::InputMethod &&
               !static_cast<QInputMethodEvent*>(event)->commitString().isEmpty()) {
      setSaveButtonVisible(true);
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void Form1::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && !settingsLoaded_) {
    // The settings file is read once, when the window first becomes active.
    settingsLoaded_ = true;
    card::loadSettings(*this, settings::kSettingsFileName);
  }
}

void Form1::refresh() { card::kosin(*this); }

void Form1::openFile(const QString& path) {
  card::openAddressFile(*this, QFile::encodeName(path).toStdString());
}

void Form1::chooseAddressFile() {
  QFileDialog dialog(this, QStringLiteral("開く"));
  dialog.setObjectName(QStringLiteral("openDialog"));
  dialog.setNameFilters({QStringLiteral("CSV形式 (*.csv)"), QStringLiteral("すべて (*.*)")});
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  openFile(dialog.selectedFiles().constFirst());
}

void Form1::chooseFont() {
  FontSelectDialog dialog(QStringLiteral("ＭＳ 明朝"), fontSize_, fontBold_, this);
  // A cancelled dialog changes nothing: not the typeface, the size or the save button.
  if (dialog.exec() != QDialog::Accepted || dialog.family().isEmpty()) return;
  QFont display = texts_[0]->font();
  display.setFamily(dialog.family());
  display.setBold(dialog.bold());
  texts_[0]->setFont(display);
  texts_[0]->setText(dialog.family());
  if (dialog.pointSize() > 0) fontSize_ = static_cast<float>(dialog.pointSize());
  fontBold_ = dialog.bold();
}

void Form1::setUpPrinter() {
  PrintSetupDialog dialog(qprinter_, this);
  if (dialog.exec() == QDialog::Accepted) dialog.apply();
}

std::size_t Form1::entryCount() const { return model_->entries().size(); }

std::u32string Form1::entryText(std::size_t index) const { return model_->entries().at(index); }

void Form1::replaceEntries(std::vector<std::u32string> entries) {
  model_->replace(std::move(entries));
  combo1_->setCurrentIndex(-1);
  combo1_->setEditText(QString());
  edited_ = false;
}

long long Form1::selectedIndex() const { return edited_ ? -1 : combo1_->currentIndex(); }

void Form1::selectEntry(std::size_t index) {
  combo1_->setCurrentIndex(static_cast<int>(index));
  edited_ = false;
}

std::u32string Form1::currentText() const { return fromQString(combo1_->currentText()); }

void Form1::setCurrentText(std::u32string_view text) {
  combo1_->setEditText(toQString(text));
  edited_ = true;
}

std::u32string Form1::message() const { return fromQString(labels_[3]->text()); }

void Form1::setMessage(std::u32string_view text) {
  static_cast<MessageLabel*>(labels_[3])->showMessage(toQString(text));
}

bool Form1::option(int number) const {
  return options_.at(static_cast<std::size_t>(number - 1))->isChecked();
}

void Form1::setOption(int number, bool selected) {
  options_.at(static_cast<std::size_t>(number - 1))->setChecked(selected);
}

std::u32string Form1::text(int number) const {
  return fromQString(texts_.at(static_cast<std::size_t>(number - 1))->text());
}

void Form1::setText(int number, std::u32string_view text) {
  texts_.at(static_cast<std::size_t>(number - 1))->setText(toQString(text));
}

bool Form1::saveButtonVisible() const { return !command5_->isHidden(); }

void Form1::setSaveButtonVisible(bool visible) { command5_->setVisible(visible); }

layout::FontChoice Form1::fontChoice() const {
  return {text(card::kTypefaceBox), fontSize_, fontBold_};
}

layout::DrawingSurface& Form1::preview() { return *picture1_; }

layout::DrawingSurface& Form1::printer() { return *printerSurface_; }

std::u32string Form1::printerProblem() {
  if (printerSurface_->takeJobFailure()) {
    return U"印刷できませんでした。「プリンタの設定」を確かめてください";
  }
  if (qprinter_.outputFormat() == QPrinter::PdfFormat) {
    if (!qprinter_.outputFileName().isEmpty()) return {};
  } else if (!qprinter_.printerName().isEmpty()) {
    return cupsQueueProblem(qprinter_.printerName());
  }
  return U"プリンタがありません。「プリンタの設定」で選んでください";
}

}  // namespace pomeki::ui
