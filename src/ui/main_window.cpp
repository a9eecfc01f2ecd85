#include "ui/main_window.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLayout>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSessionManager>
#include <QUrl>

#include "print/printer_surface.h"
#include "session/commands.h"
#include "session/messages.h"
#include "settings/settings_file.h"
#include "ui/app_icon.h"
#include "ui/background_load.h"
#include "ui/book_editor.h"
#include "ui/command_button.h"
#include "ui/job_follower.h"
#include "ui/option_button.h"
#include "ui/recent_files.h"
#include "ui/report_dialog.h"
#include "ui/text_fit.h"
#include "ui/typing_filter.h"

namespace pomeki::ui {

Form1::Form1(QWidget* parent)
    : QMainWindow(parent), printerSurface_(std::make_unique<print::PrinterSurface>(destination_)) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Pomeki  年賀状宛名印刷ソフト\u3000ver 0.9"));
  setWindowIcon(appIcon());
  setAcceptDrops(true);
  controls_ = buildWindowDesign(*this);
  buildMenu();
  wireEvents();
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  // The desktop's session ends: the editors save, and the user is asked about what they cannot;
  // keeping it stops the session's end.
  connect(qGuiApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
    if (!settleEditors(manager)) manager.cancel();
  });
}

bool Form1::settleEditors(QSessionManager& manager) {
  bool interacting = false;
  for (BookEditor* editor : findChildren<BookEditor*>()) {
    if (!editor->isWindowModified() || editor->saveNow()) continue;
    if (!interacting && !manager.allowsInteraction()) return false;
    interacting = true;
    if (!editor->settleUnsaved()) return false;
  }
  if (interacting) manager.release();
  return true;
}

Form1::~Form1() {
  // The workers stop, and the typing is no longer watched, before the window they report to
  // goes.
  jobFollower_.reset();
  backgroundLoad_.reset();
  typingFilter_.reset();
  // The editor saves what it has while the book it edits is still here.
  delete bookEditor_.data();
}

void Form1::wireEvents() {
  connect(controls_.addressList, &QComboBox::activated, this, [this] {
    edited_ = false;
    refresh();
  });
  connect(controls_.addressList->lineEdit(), &QLineEdit::textEdited, this,
          [this] { edited_ = true; });
  typingFilter_ =
      std::make_unique<TypingFilter>(controls_.addressList, controls_.rightBox, controls_.downBox);
  // A released key refreshes when the text is not the one the card was made from, so the
  // preview follows the typing while a key that changes nothing (a shortcut such as Ctrl+P, a
  // cursor key) leaves the card and its message.
  typingFilter_->onListKeyReleased = [this] {
    if (controls_.addressList->currentText() != cardText_) refresh();
  };
  // Text committed by an input method comes without a key release: refresh once the field has
  // taken it.
  typingFilter_->onListTextCommitted = [this] {
    edited_ = true;
    QMetaObject::invokeMethod(this, &Form1::refresh, Qt::QueuedConnection);
  };
  typingFilter_->onAdjustmentTyped = [this](card::TextBox box, const std::u32string& typed) {
    noteSettingsChange({card::SettingsChange::Kind::KeyTyped, box, typed});
  };

  connect(controls_.nextButton, &QPushButton::clicked, this, [this] {
    whenLoaded([this] {
      card::showNext(*this);
      noteCardText();
    });
  });
  wirePrintButtons();
  connect(controls_.fontButton, &QPushButton::clicked, this, &Form1::chooseFont);
  connect(controls_.saveButton, &QPushButton::clicked, this,
          [this] { card::saveSettings(*this, settings::kSettingsFileName); });

  using Change = card::SettingsChange;
  for (card::TextBox box : {card::TextBox::Typeface, card::TextBox::Right, card::TextBox::Down}) {
    connect(textBox(box), &QLineEdit::textChanged, this, [this, box] {
      noteSettingsChange({Change::Kind::TextSet, box, {}});
    });
  }
  // The preview shows where the adjustments put the card.
  for (card::TextBox box : {card::TextBox::Right, card::TextBox::Down}) {
    connect(textBox(box), &QLineEdit::textChanged, this,
            [this] { whenLoaded([this] { card::redrawPreview(*this); }); });
  }
  for (card::Option option : {card::Option::SenderOn, card::Option::SenderOff,
                              card::Option::ConvertOn, card::Option::ConvertOff}) {
    connect(optionButton(option), &QAbstractButton::toggled, this, [this, option](bool selected) {
      // The buttons follow the option rule: a pair's other button may have to change.
      const card::OptionStates states = card::withOption(optionStates(), option, selected);
      for (card::Option other : card::kOptionsInFileOrder) {
        const bool wanted = states[static_cast<std::size_t>(other)];
        if (optionButton(other)->isChecked() != wanted) optionButton(other)->setChecked(wanted);
      }
      noteSettingsChange({selected ? Change::Kind::OptionSelected : Change::Kind::OptionCleared});
    });
  }

  // Long numbers, such as the count of a big file, show whole in the design's small boxes.
  for (QLineEdit* box : {controls_.rangeStartBox, controls_.rangeEndBox}) {
    const double designPoints = box->font().pointSizeF();
    connect(box, &QLineEdit::textChanged, this,
            [box, designPoints] { fitTextToBox(*box, designPoints); });
  }

  backgroundLoad_ = std::make_unique<BackgroundLoad>(*this, this);
  backgroundLoad_->onFinished = [this](const QString& path, const card::OpenedFile& opened) {
    fileOpened(path, opened);
  };
  jobFollower_ = std::make_unique<JobFollower>();
  jobFollower_->onNews = [this](const std::u32string& replaced, const std::u32string& news) {
    setMessage(card::messages::replacedLine(message(), replaced, news));
  };
}

void Form1::whenLoaded(const std::function<void()>& command) {
  if (loading()) {
    setMessage(U"読み込み中です。終わるまでお待ちください");
    return;
  }
  command();
}

bool Form1::loading() const { return backgroundLoad_->running(); }

void Form1::noteSettingsChange(const card::SettingsChange& change) {
  if (card::showsSaveButton(change)) setSaveButtonVisible(true);
}

void Form1::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && !settingsLoaded_) {
    // The settings file is read once, when the window first becomes active.
    settingsLoaded_ = true;
    card::loadSettings(*this, settings::kSettingsFileName);
  }
}

bool Form1::closeEditors() {
  for (BookEditor* editor : findChildren<BookEditor*>()) {
    if (!editor->close()) return false;
  }
  return true;
}

void Form1::closeEvent(QCloseEvent* event) {
  // The editors save first; they stay, and so does the window, when the user keeps changes.
  if (!closeEditors()) {
    event->ignore();
    return;
  }
  // A load that runs stops: closing never waits for the rest of the file.
  if (loading()) backgroundLoad_->abandon();
  QMainWindow::closeEvent(event);
}

void Form1::refresh() {
  whenLoaded([this] {
    card::kosin(*this);
    noteCardText();
  });
}

void Form1::noteCardText() { cardText_ = controls_.addressList->currentText(); }

void Form1::openFile(const QString& path) {
  const std::string name = QFile::encodeName(path).toStdString();
  const QFileInfo info(path);
  if (info.isFile() && info.size() > kBackgroundLoadBytes) {
    backgroundLoad_->start(path);
    return;
  }
  if (loading()) backgroundLoad_->abandon();
  fileOpened(path, card::openAddressFile(*this, name));
}

QStringList Form1::recentFiles() const { return recentFiles_->files(); }

void Form1::fileOpened(const QString& path, const card::OpenedFile& opened) {
  if (!opened.opened) return;
  noteCardText();
  openedFiles_.removeAll(path);
  openedFiles_.append(path);
  recentFiles_->add(path);
  // A book of this program's own opens in the editor beside the window; another program's
  // book is edited once the user asks, as it is then saved as a book of its own.
  if (openBook_ && !openBook_->path.empty()) editBook();
  if (!opened.report.notes.empty()) {
    auto* report = new ReportDialog(QFileInfo(path).fileName(), opened.report, this);
    report->setAttribute(Qt::WA_DeleteOnClose);
    report->open();
  }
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

}  // namespace pomeki::ui
