#include "ui/main_window.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMimeData>
#include <QSettings>
#include <QUrl>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QThread>
#include <algorithm>

#include "card/commands.h"
#include "card/job_title.h"
#include "card/messages.h"
#include "settings/settings_file.h"
#include "files/file_paths.h"
#include "text/numbers.h"
#include "ui/address_list_model.h"
#include "ui/address_loader.h"
#include "ui/app_icon.h"
#include "ui/command_button.h"
#include "print/cups_queue.h"
#include "ui/font_select_dialog.h"
#include "ui/import_report_dialog.h"
#include "ui/message_label.h"
#include "ui/option_button.h"
#include "ui/preview_panel.h"
#include "ui/print_setup_dialog.h"
#include "print/printer_surface.h"
#include "paint/qt_text.h"
#include "ui/text_fit.h"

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
    : QMainWindow(parent), printerSurface_(std::make_unique<print::PrinterSurface>(destination_)) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Pomeki  年賀状宛名印刷ソフト\u3000ver 0.9"));
  setWindowIcon(appIcon());
  setAcceptDrops(true);
  // Load: the vertical text starts at 12 points.
  fontSize_ = 12.0F;

  buildControls();
  buildMenu();
  wireEvents();
  layout()->setSizeConstraint(QLayout::SetFixedSize);
}

Form1::~Form1() {
  closing_ = true;
  for (QThread* follower : followers_) {
    follower->wait();
    delete follower;
  }
  // The worker stops before the window it reports to goes.
  loader_->abandon();
}

void Form1::buildControls() {
  auto* client = new QWidget(this);
  client->setObjectName(QStringLiteral("client"));
  client->setFixedSize(twips(0, 0, kClientWidth, kClientHeight).size());
  client->setFont(QFont(QStringLiteral("ＭＳ Ｐゴシック"), 9));
  setCentralWidget(client);

  preview_ = place(new PreviewPanel(client), "Picture1", twips(360, 120, 4000, 5880));

  fontButton_ = place(new CommandButton(QStringLiteral("フォント選択"), client), "Command4",
                      twips(4560, 0, 1095, 375));
  QFont buttonFont(QStringLiteral("ＭＳ Ｐゴシック"));
  buttonFont.setPointSizeF(8.25);
  fontButton_->setFont(buttonFont);

  auto label = [&](const char* name, const QString& caption, QRect geometry) {
    auto* l = place(new QLabel(caption, client), name, geometry);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return l;
  };
  auto textBox = [&](const char* name, const QString& text, QRect geometry) {
    return place(new QLineEdit(text, client), name, geometry);
  };

  typefaceBox_ = textBox("Text1", QStringLiteral("ＭＳ 明朝"), twips(5760, 0, 1215, 270));
  label("Label1", QStringLiteral("縦横調整"), twips(4800, 600, 375, 375));
  label("Label2", QStringLiteral("右へ"), twips(5280, 480, 375, 255));
  rightBox_ = textBox("Text2", QStringLiteral("0"), twips(5760, 480, 375, 270));
  QLabel* rightUnit = label("Label7", QStringLiteral("mm"), twips(6120, 480, 255, 255));
  label("Label3", QStringLiteral("下へ"), twips(5280, 840, 495, 255));
  downBox_ = textBox("Text3", QStringLiteral("0"), twips(5760, 840, 375, 270));
  QLabel* downUnit = label("Label8", QStringLiteral("mm"), twips(6120, 840, 255, 255));

  // "mm" in the IPA font is wider than the labels of the design: the largest size that
  // shows it whole on one line.
  for (QLabel* unit : {rightUnit, downUnit}) {
    unit->setWordWrap(false);
    unit->setContentsMargins(0, 0, 0, 0);
    unit->setFont(fontFittingWidth(unit->font(), unit->text(), unit->width()));
  }

  saveButton_ = place(new CommandButton(QStringLiteral("設定保存"), client), "Command5",
                      twips(6480, 480, 615, 615));
  saveButton_->setToolTip(QStringLiteral("変更した設定を保存"));
  saveButton_->setSingleLine(true);
  saveButton_->setVisible(false);

  senderFrame_ = place(new QGroupBox(QStringLiteral("差出人名有無"), client), "Frame1",
                       twips(4680, 1320, 2175, 735));
  senderOnButton_ = place(new OptionButton(QStringLiteral("有り"), senderFrame_), "Option1",
                          twips(240, 360, 735, 255));
  senderOffButton_ = place(new OptionButton(QStringLiteral("無し"), senderFrame_), "Option2",
                           twips(1080, 360, 735, 255));
  conversionFrame_ = place(new QGroupBox(QStringLiteral("ﾊｲﾌﾝ,数字の変換の有無"), client),
                           "Frame2", twips(4680, 2280, 2175, 855));
  convertOnButton_ = place(new OptionButton(QStringLiteral("有り"), conversionFrame_), "Option3",
                           twips(240, 360, 615, 255));
  convertOffButton_ = place(new OptionButton(QStringLiteral("無し"), conversionFrame_),
                            "Option4", twips(1200, 360, 615, 255));
  for (OptionButton* button :
       {senderOnButton_, senderOffButton_, convertOnButton_, convertOffButton_}) {
    button->setAutoExclusive(false);
  }
  senderOnButton_->setChecked(true);
  convertOnButton_->setChecked(true);

  messageLabel_ = place(new MessageLabel(client), "Label4", twips(4680, 3360, 2175, 375));
  messageLabel_->setWordWrap(true);
  messageLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  QPalette red = messageLabel_->palette();
  red.setColor(QPalette::WindowText, QColor(192, 0, 0));
  messageLabel_->setPalette(red);

  nextButton_ = place(new CommandButton(QStringLiteral("つぎを表示確認"), client), "Command2",
                      twips(4800, 3960, 1815, 615));
  printOneButton_ = place(new CommandButton(QStringLiteral("１名分の印刷"), client), "Command1",
                          twips(4800, 4680, 1815, 615));
  label("Label5", QStringLiteral("開始"), twips(4560, 5400, 495, 255));
  rangeStartBox_ = textBox("Text4", QStringLiteral("1"), twips(5160, 5400, 495, 270));
  label("Label6", QStringLiteral("終了"), twips(4560, 5880, 375, 255));
  rangeEndBox_ = textBox("Text5", QString(), twips(5160, 5880, 495, 270));
  printRangeButton_ = place(new CommandButton(QStringLiteral("範囲指定で印刷"), client),
                            "Command3", twips(5880, 5520, 975, 615));

  addressList_ = place(new QComboBox(client), "Combo1", twips(240, 6240, 6735, 300));
  addressList_->setEditable(true);
  addressList_->setInsertPolicy(QComboBox::NoInsert);
  addressList_->setCompleter(nullptr);  // the typed text is the card, never completed
  addressList_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  auto* view = new QListView(addressList_);
  view->setUniformItemSizes(true);
  addressList_->setView(view);
  model_ = new AddressListModel(addressList_);
  addressList_->setModel(model_);
  addressList_->setCurrentIndex(-1);

  // A file dropped anywhere on the window opens, the text fields included.
  for (QLineEdit* edit : client->findChildren<QLineEdit*>()) edit->setAcceptDrops(false);

  // Keyboard focus order of the design.
  QWidget* order[] = {preview_,         printOneButton_, nextButton_,     typefaceBox_,
                      rightBox_,        downBox_,        senderOnButton_, senderOffButton_,
                      addressList_,     printRangeButton_, rangeStartBox_, rangeEndBox_,
                      convertOnButton_, convertOffButton_, fontButton_,    saveButton_};
  for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
}

OptionButton* Form1::optionButton(card::Option option) const {
  switch (option) {
    case card::Option::SenderOn:
      return senderOnButton_;
    case card::Option::SenderOff:
      return senderOffButton_;
    case card::Option::ConvertOn:
      return convertOnButton_;
    case card::Option::ConvertOff:
      return convertOffButton_;
  }
  return senderOnButton_;
}

QLineEdit* Form1::textBox(card::TextBox box) const {
  switch (box) {
    case card::TextBox::Typeface:
      return typefaceBox_;
    case card::TextBox::Right:
      return rightBox_;
    case card::TextBox::Down:
      return downBox_;
    case card::TextBox::RangeStart:
      return rangeStartBox_;
    case card::TextBox::RangeEnd:
      return rangeEndBox_;
  }
  return typefaceBox_;
}

void Form1::buildMenu() {
  QMenu* mnopen = menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
  mnopen->setObjectName(QStringLiteral("mnopen"));
  QAction* mopen = mnopen->addAction(QStringLiteral("開く(&O)"));
  mopen->setObjectName(QStringLiteral("mopen"));
  mopen->setShortcut(QKeySequence::Open);
  QAction* saveAs = mnopen->addAction(QStringLiteral("名前を付けて保存(&A)"));
  saveAs->setObjectName(QStringLiteral("msaveas"));
  saveAs->setShortcut(QKeySequence::SaveAs);
  recentMenu_ = mnopen->addMenu(QStringLiteral("最近使ったファイル(&R)"));
  recentMenu_->setObjectName(QStringLiteral("mrecent"));
  fillRecentFiles();
  QAction* mnpset = mnopen->addAction(QStringLiteral("プリンタの設定(&S)"));
  mnpset->setObjectName(QStringLiteral("mnpset"));
  QAction* men = mnopen->addAction(QStringLiteral("終了(&X)"));
  men->setObjectName(QStringLiteral("men"));
  men->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

  connect(mopen, &QAction::triggered, this, &Form1::chooseAddressFile);
  connect(saveAs, &QAction::triggered, this, &Form1::saveAddressListAs);
  connect(mnpset, &QAction::triggered, this, &Form1::setUpPrinter);
  // Exit ends the program at once, asking nothing and saving nothing.
  connect(men, &QAction::triggered, this, [] { QCoreApplication::exit(0); });

  // Ctrl+P prints the current card, as the button "１名分の印刷" does.
  auto* printOne = new QAction(this);
  printOne->setObjectName(QStringLiteral("printCurrentCard"));
  printOne->setShortcut(QKeySequence::Print);
  addAction(printOne);
  connect(printOne, &QAction::triggered, printOneButton_, &QPushButton::click);
  // F10 opens the menu, as on other desktops.
  auto* menuKey = new QAction(this);
  menuKey->setShortcut(QKeySequence(Qt::Key_F10));
  addAction(menuKey);
  connect(menuKey, &QAction::triggered, this,
          [this, mnopen] { menuBar()->setActiveAction(mnopen->menuAction()); });
}

void Form1::wireEvents() {
  connect(addressList_, &QComboBox::activated, this, [this] {
    edited_ = false;
    refresh();
  });
  connect(addressList_->lineEdit(), &QLineEdit::textEdited, this, [this] { edited_ = true; });
  addressList_->installEventFilter(this);
  addressList_->lineEdit()->installEventFilter(this);

  connect(nextButton_, &QPushButton::clicked, this,
          [this] { whenLoaded([this] { card::showNext(*this); }); });
  connect(printOneButton_, &QPushButton::clicked, this, [this] {
    whenLoaded([this] {
      const std::size_t number = card::selectedAddressee(*this);
      nameJob(number, number);
      card::printCurrentCard(*this);
    });
  });
  connect(printRangeButton_, &QPushButton::clicked, this, [this] {
    whenLoaded([this] {
      const card::PrintRange range = card::rangeInBoxes(*this);
      nameJob(range.start >= 1 ? static_cast<std::size_t>(range.start) : 0,
              range.end >= 1 ? static_cast<std::size_t>(range.end) : 0);
      card::printRange(*this);
    });
  });
  connect(fontButton_, &QPushButton::clicked, this, &Form1::chooseFont);
  connect(saveButton_, &QPushButton::clicked, this,
          [this] { card::saveSettings(*this, settings::kSettingsFileName); });

  using Change = card::SettingsChange;
  for (card::TextBox box : {card::TextBox::Typeface, card::TextBox::Right, card::TextBox::Down}) {
    connect(textBox(box), &QLineEdit::textChanged, this, [this, box] {
      noteSettingsChange({Change::Kind::TextSet, box, {}});
    });
  }
  for (card::Option option : {card::Option::SenderOn, card::Option::SenderOff,
                              card::Option::ConvertOn, card::Option::ConvertOff}) {
    connect(optionButton(option), &QAbstractButton::toggled, this, [this, option](bool selected) {
      if (selected) optionButton(card::partner(option))->setChecked(false);
      noteSettingsChange({selected ? Change::Kind::OptionSelected : Change::Kind::OptionCleared});
    });
  }
  rightBox_->installEventFilter(this);
  downBox_->installEventFilter(this);

  // Long numbers, such as the count of a big file, show whole in the design's small boxes.
  for (QLineEdit* box : {rangeStartBox_, rangeEndBox_}) {
    const double designPoints = box->font().pointSizeF();
    connect(box, &QLineEdit::textChanged, this,
            [box, designPoints] { fitTextToBox(*box, designPoints); });
  }

  loader_ = new AddressLoader(this);
  loader_->onFirstEntries = [this](const std::vector<std::u32string>& first) {
    card::previewCard(*this, first[2], first[1]);
    previewAhead_ = true;
  };
  loader_->onProgress = [this](int percent) {
    if (loadProgress_ != nullptr) loadProgress_->setValue(percent);
  };
  loader_->onFinished = [this](const std::string& path, address::AddressFile file) {
    finishLoad(path, std::move(file));
  };
}

template <typename Command>
void Form1::whenLoaded(Command command) {
  if (loading()) {
    setMessage(U"読み込み中です。終わるまでお待ちください");
    return;
  }
  command();
}

bool Form1::loading() const { return loader_->running(); }

void Form1::noteSettingsChange(const card::SettingsChange& change) {
  if (card::showsSaveButton(change)) setSaveButtonVisible(true);
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == addressList_ || watched == addressList_->lineEdit()) &&
      event->type() == QEvent::KeyRelease) {
    // Every released key refreshes, so the preview follows the typing.
    refresh();
  } else if (watched == addressList_->lineEdit() && event->type() == QEvent::InputMethod &&
             !static_cast<QInputMethodEvent*>(event)->commitString().isEmpty()) {
    // Text committed by an input method comes without a key release: refresh once the field
    // has taken it.
    edited_ = true;
    QMetaObject::invokeMethod(this, &Form1::refresh, Qt::QueuedConnection);
  } else if (watched == rightBox_ || watched == downBox_) {
    const card::TextBox box = watched == rightBox_ ? card::TextBox::Right : card::TextBox::Down;
    QString typed;
    if (event->type() == QEvent::KeyPress) {
      typed = static_cast<QKeyEvent*>(event)->text();
    } else if (event->type() == QEvent::InputMethod) {
      typed = static_cast<QInputMethodEvent*>(event)->commitString();
    }
    if (!typed.isEmpty()) {
      const std::u32string text = paint::fromQString(typed);
      noteSettingsChange({card::SettingsChange::Kind::KeyTyped, box, text});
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

void Form1::refresh() {
  whenLoaded([this] { card::kosin(*this); });
}

void Form1::openFile(const QString& path) {
  const std::string name = QFile::encodeName(path).toStdString();
  const QFileInfo info(path);
  if (info.isFile() && info.size() > kBackgroundLoadBytes) {
    loadInBackground(path);
    return;
  }
  if (loading()) {
    loader_->abandon();
    if (loadProgress_ != nullptr) loadProgress_->reset();
    previewAhead_ = false;
  }
  fileOpened(path, card::openAddressFile(*this, name));
}

namespace {

constexpr int kRecentFiles = 5;
const QString kRecentKey = QStringLiteral("recentFiles");

}  // namespace

QStringList Form1::recentFiles() const { return QSettings().value(kRecentKey).toStringList(); }

void Form1::fileOpened(const QString& path, const card::OpenedFile& opened) {
  if (!opened.opened) return;
  openedFiles_.removeAll(path);
  openedFiles_.append(path);
  // Kept in the desktop's per-user settings, not in the settings file of the card.
  QStringList recent = recentFiles();
  const QString absolute = QFileInfo(path).absoluteFilePath();
  recent.removeAll(absolute);
  recent.prepend(absolute);
  while (recent.size() > kRecentFiles) recent.removeLast();
  QSettings().setValue(kRecentKey, recent);
  fillRecentFiles();
  if (!opened.report.notes.empty()) {
    auto* report = new ImportReportDialog(QFileInfo(path).fileName(), opened.report, this);
    report->setAttribute(Qt::WA_DeleteOnClose);
    report->open();
  }
}

void Form1::fillRecentFiles() {
  recentMenu_->clear();
  const QStringList recent = recentFiles();
  for (int i = 0; i < recent.size(); ++i) {
    const QString path = recent.at(i);
    QAction* item = recentMenu_->addAction(
        QStringLiteral("&%1 %2").arg(i + 1).arg(QFileInfo(path).fileName()));
    item->setToolTip(path);
    connect(item, &QAction::triggered, this, [this, path] { openFile(path); });
  }
  recentMenu_->setEnabled(!recent.isEmpty());
}

void Form1::saveAddressListAs() {
  if (entryCount() == 0) {
    setMessage(card::kLoadDataFirst);
    return;
  }
  // The file dialog asks before it replaces a file.
  const QString path = QFileDialog::getSaveFileName(
      this, QStringLiteral("名前を付けて保存"), QString(),
      QStringLiteral("CSV形式 (*.csv);;すべて (*)"));
  if (path.isEmpty()) return;
  card::saveAddressList(*this, QFile::encodeName(path).toStdString());
}

void Form1::dragEnterEvent(QDragEnterEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  if (!urls.isEmpty() && urls.constFirst().isLocalFile()) event->acceptProposedAction();
}

void Form1::dropEvent(QDropEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  if (urls.isEmpty() || !urls.constFirst().isLocalFile()) return;
  event->acceptProposedAction();
  openFile(urls.constFirst().toLocalFile());
}

void Form1::loadInBackground(const QString& path) {
  // A converted address book keeps the sender line of the list open before.
  loader_->start(QFile::encodeName(path).toStdString(),
                 entryCount() > 1 ? entryText(1) : std::u32string());
  setMessage(U"読み込み中…");
  if (loadProgress_ == nullptr) {
    loadProgress_ = new QProgressDialog(QStringLiteral("宛名を読み込んでいます"),
                                        QStringLiteral("中止"), 0, 100, this);
    loadProgress_->setObjectName(QStringLiteral("loadProgress"));
    loadProgress_->setWindowTitle(QStringLiteral("読み込み"));
    // The window repaints and shows the first card meanwhile; its commands wait.
    loadProgress_->setWindowModality(Qt::WindowModal);
    loadProgress_->setMinimumDuration(300);
    loadProgress_->setAutoReset(false);
    connect(loadProgress_, &QProgressDialog::canceled, this, [this] { loader_->cancel(); });
  }
  loadProgress_->setValue(0);
}

void Form1::finishLoad(const std::string& path, address::AddressFile file) {
  if (loadProgress_ != nullptr) loadProgress_->reset();
  if (std::exchange(previewAhead_, false) && file.error != files::FileError::None) {
    card::kosin(*this);  // the preview shows the window's card again
  }
  fileOpened(QFile::decodeName(QByteArray::fromStdString(path)),
             card::showAddressFile(*this, path, std::move(file)));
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
  QFont display = typefaceBox_->font();
  display.setFamily(dialog.family());
  display.setBold(dialog.bold());
  typefaceBox_->setFont(display);
  typefaceBox_->setText(dialog.family());
  if (dialog.pointSize() > 0) fontSize_ = static_cast<float>(dialog.pointSize());
  fontBold_ = dialog.bold();
}

void Form1::nameJob(std::size_t first, std::size_t last) {
  const QString file = openedFiles_.isEmpty() ? QString() : openedFiles_.constLast();
  printerSurface_->setTitle(
      paint::toQString(card::jobTitle(QFile::encodeName(file).toStdString(), first, last)));
}

bool Form1::pdfIsAnInputFile() const {
  if (!destination_.toPdf()) return false;
  const std::string pdf = QFile::encodeName(destination_.pdfFile).toStdString();
  if (files::sameFile(pdf, settings::kSettingsFileName)) return true;
  for (const QString& file : openedFiles_) {
    if (files::sameFile(pdf, QFile::encodeName(file).toStdString())) return true;
  }
  return false;
}

void Form1::setUpPrinter() {
  chooseDefaultDestination();
  PrintSetupDialog dialog(destination_, this);
  dialog.setInputFiles(openedFiles_ +
                       QStringList{QString::fromLatin1(settings::kSettingsFileName)});
  if (dialog.exec() == QDialog::Accepted) dialog.apply();
}

void Form1::chooseDefaultDestination() {
  if (!destination_.queue.isEmpty() || !destination_.pdfFile.isEmpty()) return;
  const print::cups::Queues queues = print::cups::listQueues();
  if (queues.names.empty()) return;
  const std::string& name = queues.defaultName.empty() ? queues.names.front() : queues.defaultName;
  const print::cups::QueueState state = print::cups::queueState(name, true);
  const std::vector<print::Paper> papers = print::papersOf(state.media);
  const int chosen = print::preferredPaper(papers, QString::fromStdString(state.defaultMedia));
  destination_.queue = QString::fromStdString(name);
  if (chosen >= 0) destination_.paper = papers[static_cast<std::size_t>(chosen)];
}

void Form1::followJob(const QString& queue, int jobId) {
  constexpr int kFollowMs = 20000;
  QThread* follower = QThread::create([this, queue, jobId] {
    const print::cups::JobState state = print::cups::followJob(queue.toStdString(), jobId, kFollowMs, &closing_);
    const std::u32string problem = print::jobProblem(queue, state);
    if (problem.empty() || closing_) return;
    // Back on the GUI thread; the window waits for its followers before it goes.
    QMetaObject::invokeMethod(
        this, [this, problem] { setMessage(card::messages::joined(message(), problem)); },
        Qt::QueuedConnection);
  });
  followers_.push_back(follower);
  connect(follower, &QThread::finished, this, [this, follower] {
    followers_.erase(std::find(followers_.begin(), followers_.end(), follower));
    follower->deleteLater();
  });
  follower->start();
}

const std::vector<std::u32string>& Form1::listEntries() const { return model_->entries(); }

void Form1::replaceEntries(std::vector<std::u32string> entries) {
  model_->replace(std::move(entries));
  addressList_->setCurrentIndex(-1);
  addressList_->setEditText(QString());
  edited_ = false;
}

long long Form1::selectedIndex() const { return edited_ ? -1 : addressList_->currentIndex(); }

void Form1::selectEntry(std::size_t index) {
  addressList_->setCurrentIndex(static_cast<int>(index));
  // A long entry shows its beginning, its number and name, not its end.
  addressList_->lineEdit()->setCursorPosition(0);
  edited_ = false;
}

std::u32string Form1::currentText() const { return paint::fromQString(addressList_->currentText()); }

void Form1::setCurrentText(std::u32string_view text) {
  addressList_->setEditText(paint::toQString(text));
  edited_ = true;
}

std::u32string Form1::message() const { return paint::fromQString(messageLabel_->text()); }

void Form1::setMessage(std::u32string_view text) { messageLabel_->showMessage(paint::toQString(text)); }

bool Form1::option(card::Option option) const { return optionButton(option)->isChecked(); }

void Form1::setOption(card::Option option, bool selected) {
  optionButton(option)->setChecked(selected);
}

std::u32string Form1::text(card::TextBox box) const { return paint::fromQString(textBox(box)->text()); }

void Form1::setText(card::TextBox box, std::u32string_view text) {
  textBox(box)->setText(paint::toQString(text));
}

bool Form1::saveButtonVisible() const { return !saveButton_->isHidden(); }

void Form1::setSaveButtonVisible(bool visible) { saveButton_->setVisible(visible); }

layout::FontChoice Form1::fontChoice() const {
  return {text(card::TextBox::Typeface), fontSize_, fontBold_};
}

layout::DrawingSurface& Form1::preview() { return *preview_; }

layout::DrawingSurface& Form1::printer() { return *printerSurface_; }

std::u32string Form1::printerProblem() {
  chooseDefaultDestination();
  if (!destination_.queue.isEmpty()) return print::cupsQueueProblem(destination_.queue);
  if (pdfIsAnInputFile()) {
    return U"PDFの出力先が住所録か設定のファイルです。「プリンタの設定」で選び直してください";
  }
  if (!destination_.pdfFile.isEmpty()) return {};
  return U"プリンタがありません。「プリンタの設定」で選んでください";
}

card::JobReport Form1::jobReport() {
  const print::JobOutcome outcome = printerSurface_->takeOutcome();
  card::JobReport report;
  report.problem = outcome.problem;
  report.pages = outcome.pages;
  report.toFile = destination_.toPdf();
  report.destination =
      paint::fromQString(report.toFile ? QFileInfo(destination_.pdfFile).fileName() : destination_.queue);
  if (outcome.jobId > 0) followJob(outcome.queue, outcome.jobId);
  return report;
}

}  // namespace pomeki::ui
