/*
 * Lets the user choose where cards print, either a CUPS queue or a PDF file, together with its
 * paper and a saved position adjustment. The destination is only read until `apply` writes the
 * choices into it. Changing the output refills the paper list from that queue's media (or the PDF
 * papers) and the profile list for that queue, and clears any refusal. `accept` checks the choices
 * in turn and keeps the dialog open, with a red refusal or after a question answered No, when one
 * fails. Notes and refusals grow the dialog so their wrapped text is not cut.
 */
#include "ui/print_setup_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <algorithm>

#include "files/file_paths.h"
#include "paint/qt_text.h"
#include "print/cups_client.h"
#include "print/cups_queue.h"

namespace pomeki::ui {

namespace {

// Shown under the form when a queue's media include no postcard size; a note that CUPS can't be
// reached takes its place.
const QString kNoPostcard = QStringLiteral(
    "このプリンタには はがき（100 × 148 mm）の用紙がありません。はがきに合わせて印刷できません");

}  // namespace

PrintSetupDialog::PrintSetupDialog(print::PrintDestination& destination, QWidget* parent)
    : QDialog(parent), destination_(destination) {
  setWindowTitle(QStringLiteral("プリンタの設定"));
  setObjectName(QStringLiteral("printSetupDialog"));

  output_ = new QComboBox(this);
  output_->setObjectName(QStringLiteral("destination"));
  // Queues come first in the order listed, then the PDF entry last with empty data; `pdfChosen`
  // and the present-choice lookup below rely on that.
  const print::cups::Queues queues = print::cups::listQueues();
  for (const std::string& name : queues.names) {
    const QString queue = QString::fromStdString(name);
    output_->addItem(queue, queue);
  }
  output_->addItem(QStringLiteral("PDFファイルに出力"), QString());

  pdfFile_ = new QLineEdit(this);
  pdfFile_->setObjectName(QStringLiteral("pdfFile"));
  browse_ = new QPushButton(QStringLiteral("参照..."), this);
  auto* fileRow = new QHBoxLayout;
  fileRow->addWidget(pdfFile_);
  fileRow->addWidget(browse_);

  paper_ = new QComboBox(this);
  paper_->setObjectName(QStringLiteral("paper"));
  note_ = new QLabel(this);
  note_->setObjectName(QStringLiteral("note"));
  note_->setWordWrap(true);
  note_->hide();
  // One red palette serves both the note and the refusal; copying `note_`'s palette keeps its
  // other colours.
  QPalette red = note_->palette();
  red.setColor(QPalette::WindowText, QColor(192, 0, 0));
  note_->setPalette(red);

  refusal_ = new QLabel(this);
  refusal_->setObjectName(QStringLiteral("refusal"));
  refusal_->setWordWrap(true);
  refusal_->setPalette(red);
  refusal_->hide();

  // Adjustments saved under a name for each queue and card stock.
  profile_ = new QComboBox(this);
  profile_->setObjectName(QStringLiteral("profile"));
  saveProfile_ = new QPushButton(QStringLiteral("いまの調整を保存..."), this);
  saveProfile_->setObjectName(QStringLiteral("saveProfile"));
  removeProfile_ = new QPushButton(QStringLiteral("削除"), this);
  removeProfile_->setObjectName(QStringLiteral("removeProfile"));
  auto* profileRow = new QHBoxLayout;
  profileRow->addWidget(profile_, 1);
  profileRow->addWidget(saveProfile_);
  profileRow->addWidget(removeProfile_);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  auto* form = new QFormLayout(this);
  form->addRow(QStringLiteral("出力先"), output_);
  form->addRow(QStringLiteral("PDFファイル"), fileRow);
  form->addRow(QStringLiteral("用紙"), paper_);
  form->addRow(QStringLiteral("位置合わせ"), profileRow);
  form->addRow(note_);
  form->addRow(refusal_);
  form->addRow(buttons);

  // Start from the present choice.
  pdfFile_->setText(destination_.pdfFile);
  // Picks the present queue if it is still listed, else the CUPS default, else the first item.
  // Example: the stored queue is gone and the default sits at index 1, so present is -1, fallback
  // is 1, and index 1 is chosen. A PDF destination takes the last item.
  const int present =
      destination_.toPdf() ? output_->count() - 1 : output_->findData(destination_.queue);
  const int fallback = output_->findData(QString::fromStdString(queues.defaultName));
  output_->setCurrentIndex(present >= 0 ? present : fallback >= 0 ? fallback : 0);
  // `fillPapers` sets its own note, so the unreachable note must come after it or it would be
  // replaced. Nothing resizes yet, as the dialog is not visible.
  fillPapers();
  fillProfiles();
  if (queues.reach != print::cups::Reach::Answered) {
    showNote(paint::toQString(print::cupsUnreachable(queues.reach)));
  }

  // A new output has its own papers, profiles and notes, and a refusal about the old one goes.
  connect(output_, &QComboBox::currentIndexChanged, this, [this] {
    showRefusal({});
    fillPapers();
    fillProfiles();
  });
  // Index 0 is the "not used" entry, which can't be removed.
  connect(profile_, &QComboBox::currentIndexChanged, this,
          [this] { removeProfile_->setEnabled(profile_->currentIndex() > 0); });
  connect(saveProfile_, &QPushButton::clicked, this, [this] {
    // The suggested name is the queue's name, or "PDF", followed by a fixed suffix; the prompt
    // shows the right and down values to be saved.
    const QString suggested =
        (pdfChosen() ? QStringLiteral("PDF") : chosenQueue()) + QStringLiteral("・年賀はがき");
    bool ok = false;
    const QString name =
        QInputDialog::getText(this, QStringLiteral("位置合わせを保存"),
                              QStringLiteral("右へ %1 mm・下へ %2 mm をこの名前で保存します")
                                  .arg(paint::toQString(right_), paint::toQString(down_)),
                              QLineEdit::Normal, suggested, &ok)
            .trimmed();
    // Cancelling or giving a blank name saves nothing.
    if (!ok || name.isEmpty()) return;
    // Saved under `chosenQueue`, so all PDF profiles share the empty queue name.
    print::saveProfile({name, chosenQueue(), paint::toQString(right_), paint::toQString(down_)});
    fillProfiles();
    profile_->setCurrentIndex(profile_->findData(name));
  });
  connect(removeProfile_, &QPushButton::clicked, this, [this] {
    if (profile_->currentIndex() <= 0) return;
    print::removeProfile(profile_->currentData().toString());
    fillProfiles();
  });
  // A refusal is about the input it refused: it goes when that changes.
  connect(pdfFile_, &QLineEdit::textChanged, this, [this] { showRefusal({}); });
  connect(paper_, &QComboBox::currentIndexChanged, this, [this] { showRefusal({}); });
  connect(browse_, &QPushButton::clicked, this, [this] {
    const QString file = QFileDialog::getSaveFileName(
        this, QStringLiteral("PDFファイル"), pdfFile_->text(), QStringLiteral("PDF (*.pdf)"),
        nullptr, QFileDialog::DontConfirmOverwrite);
    if (!file.isEmpty()) pdfFile_->setText(file);
  });
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

bool PrintSetupDialog::pdfChosen() const { return output_->currentData().toString().isEmpty(); }

void PrintSetupDialog::fillPapers() {
  const bool pdf = pdfChosen();
  pdfFile_->setEnabled(pdf);
  browse_->setEnabled(pdf);
  QString note;

  // This stays empty for PDF, so `preferredPaper` gets no queue default.
  QString defaultMedia;
  if (pdf) {
    papers_ = print::pdfPapers();
  } else {
    const print::cups::QueueState state =
        print::cups::queueState(output_->currentData().toString().toStdString(), true);
    if (state.reach != print::cups::Reach::Answered)
      note = paint::toQString(print::cupsUnreachable(state.reach));
    papers_ = print::papersOf(state.media);
    defaultMedia = QString::fromStdString(state.defaultMedia);
  }
  paper_->clear();
  for (const print::Paper& paper : papers_) paper_->addItem(paper.label);

  // The paper chosen before, where the destination stays; otherwise the postcard if offered.
  int chosen = print::preferredPaper(papers_, defaultMedia);
  // The earlier paper counts only for the same destination and only when both media and label
  // match; if several match, the last one wins. When nothing is chosen, the first paper stays
  // current, since filling an empty combo selects it.
  const bool sameDestination =
      pdf ? destination_.toPdf() : output_->currentData().toString() == destination_.queue;
  for (std::size_t i = 0; sameDestination && i < papers_.size(); ++i) {
    const print::Paper& paper = papers_[i];
    if (paper.media == destination_.paper.media && paper.label == destination_.paper.label) {
      chosen = static_cast<int>(i);
    }
  }
  if (chosen >= 0) paper_->setCurrentIndex(chosen);
  // A PDF output never gets the postcard note, and an unreachable-CUPS note takes its place.
  if (!pdf && !postcardOffered() && note.isEmpty()) note = kNoPostcard;
  showNote(note);
}

// This is empty for PDF; profiles and the remembered choice are keyed by it.
QString PrintSetupDialog::chosenQueue() const {
  return pdfChosen() ? QString() : output_->currentData().toString();
}

void PrintSetupDialog::fillProfiles() {
  const QString queue = chosenQueue();
  profile_->clear();
  profile_->addItem(QStringLiteral("（使わない）"), QString());
  for (const QString& name : print::profilesOf(print::loadProfiles(), queue)) {
    profile_->addItem(name, name);
  }
  // A missing remembered profile gives -1, and an empty one matches index 0; both leave "not used"
  // selected.
  const int chosen = profile_->findData(print::chosenProfile(queue));
  profile_->setCurrentIndex(chosen > 0 ? chosen : 0);
  removeProfile_->setEnabled(profile_->currentIndex() > 0);
}

std::optional<print::AdjustmentProfile> PrintSetupDialog::chosenProfile() const {
  if (profile_->currentIndex() <= 0) return std::nullopt;
  return print::findProfile(print::loadProfiles(), profile_->currentData().toString());
}

bool PrintSetupDialog::postcardOffered() const {
  return std::any_of(papers_.begin(), papers_.end(),
                     [](const print::Paper& p) { return p.isPostcard(); });
}

void PrintSetupDialog::showNote(const QString& note) {
  note_->setText(note);
  note_->setVisible(!note.isEmpty());
  fitToNotes();
}

void PrintSetupDialog::showRefusal(const QString& refusal) {
  refusal_->setText(refusal);
  refusal_->setVisible(!refusal.isEmpty());
  fitToNotes();
}

void PrintSetupDialog::fitToNotes() {
  // A wrapped label's height depends on its width, which the layout learns only once laid out:
  // lay out, then grow the dialog to what the notes need at that width, so none is cut. Before
  // the dialog shows, showing sizes it so.
  if (!isVisible()) return;
  layout()->activate();
  const int needed = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width())
                                                   : layout()->totalSizeHint().height();
  // The dialog only grows, so a note that goes away leaves its size as it is.
  if (height() < needed) resize(width(), needed);
}

// The checks run in this order: a PDF name, a paper, the postcard question, the path against
// `inputFiles_`, writability, then replacing an existing file. Any failure, or a No, returns with
// the dialog still open and the choices untouched.
void PrintSetupDialog::accept() {
  if (pdfChosen() && pdfFile_->text().trimmed().isEmpty()) {
    showRefusal(QStringLiteral("PDFファイルの名前を入れてください"));
    pdfFile_->setFocus();
    return;
  }
  if (paper_->currentIndex() < 0) {
    showRefusal(QStringLiteral("用紙を選んでください"));
    return;
  }
  if (!pdfChosen() && !postcardOffered()) {
    QMessageBox question(
        QMessageBox::Question, QStringLiteral("プリンタの設定"),
        QStringLiteral("「%1」には はがき（100 × 148 mm）の用紙がありません。"
                       "はがきに合わせて印刷できませんが、このプリンタを使いますか？")
            .arg(output_->currentText()),
        QMessageBox::Yes | QMessageBox::No, this);
    question.setObjectName(QStringLiteral("noPostcardQuestion"));
    question.setDefaultButton(QMessageBox::No);
    // No is the default button, so pressing Enter keeps the dialog open.
    if (question.exec() != QMessageBox::Yes) return;
  }
  const QString file = pdfFile_->text().trimmed();
  if (pdfChosen()) {
    auto refuse = [this, &file](const QString& why) {
      // Each refusal names the file by its last path part only, in quotes.
      showRefusal(QStringLiteral("「%1」%2").arg(QFileInfo(file).fileName(), why));
    };
    const std::string path = QFile::encodeName(file).toStdString();
    // A path among `inputFiles_` is refused before its writability is checked.
    if (files::isOneOf(path, inputFiles_)) {
      refuse(QStringLiteral("は住所録か設定のファイルです。別のPDFファイルを選んでください"));
      return;
    }
    switch (files::checkWritableFile(path)) {
      case files::FileError::None:
        break;
      case files::FileError::NotRegular:
        refuse(QStringLiteral("は通常のファイルではありません"));
        return;
      case files::FileError::IsFolder:
        refuse(QStringLiteral("はフォルダです"));
        return;
      case files::FileError::NotFound:
        refuse(QStringLiteral("のフォルダが見つかりません"));
        return;
      // Any other error gets the general "cannot write" refusal.
      default:
        refuse(QStringLiteral("に書き込めません"));
        return;
    }
    // The file the jobs already go to was agreed to before.
    const bool chosenBefore = destination_.toPdf() && destination_.pdfFile == file;
    // The question is asked only for an existing file that isn't the one the destination already
    // writes to.
    if (QFileInfo::exists(file) && !chosenBefore) {
      QMessageBox question(QMessageBox::Question, QStringLiteral("プリンタの設定"),
                           QStringLiteral("「%1」はすでにあります。印刷のときに置き換えますか？")
                               .arg(QFileInfo(file).fileName()),
                           QMessageBox::Yes | QMessageBox::No, this);
      question.setObjectName(QStringLiteral("replaceQuestion"));
      question.setDefaultButton(QMessageBox::No);
      if (question.exec() != QMessageBox::Yes) return;
    }
  }
  showRefusal({});
  QDialog::accept();
}

void PrintSetupDialog::apply() {
  // Choosing a queue leaves `pdfFile` as it was, so the dialog offers the same name again.
  if (pdfChosen()) {
    destination_.queue.clear();
    destination_.pdfFile = pdfFile_->text().trimmed();
  } else {
    destination_.queue = output_->currentData().toString();
  }
  if (paper_->currentIndex() >= 0) {
    // `paper_` was filled from `papers_` in order, so its index is valid in `papers_`.
    destination_.paper = papers_[static_cast<std::size_t>(paper_->currentIndex())];
  }
  // With "not used" selected, this stores an empty name for the queue.
  print::setChosenProfile(chosenQueue(), profile_->currentData().toString());
}

}  // namespace pomeki::ui
