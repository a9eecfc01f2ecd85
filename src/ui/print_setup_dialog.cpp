#include "ui/print_setup_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrinterInfo>
#include <QPushButton>

#include "text/file_paths.h"

namespace pomeki::ui {

namespace {

const QPageSize kPostcard(QPageSize::Postcard);

// The papers offered for a PDF file.
QList<QPageSize> pdfPapers() {
  return {kPostcard,
          QPageSize(QPageSize::DoublePostcard),
          QPageSize(QPageSize::A6),
          QPageSize(QPageSize::A5),
          QPageSize(QPageSize::B5),
          QPageSize(QPageSize::A4),
          QPageSize(QPageSize::Letter)};
}

bool isPostcard(const QPageSize& size) {
  const QSizeF mm = size.size(QPageSize::Millimeter);
  return size.id() == QPageSize::Postcard ||
         (std::abs(mm.width() - 100) < 0.5 && std::abs(mm.height() - 148) < 0.5);
}

}  // namespace

PrintSetupDialog::PrintSetupDialog(QPrinter& printer, QWidget* parent)
    : QDialog(parent), printer_(printer) {
  setWindowTitle(QStringLiteral("プリンタの設定"));
  setObjectName(QStringLiteral("printSetupDialog"));

  destination_ = new QComboBox(this);
  destination_->setObjectName(QStringLiteral("destination"));
  for (const QString& name : QPrinterInfo::availablePrinterNames())
    destination_->addItem(name, name);
  destination_->addItem(QStringLiteral("PDFファイルに出力"), QString());

  pdfFile_ = new QLineEdit(this);
  pdfFile_->setObjectName(QStringLiteral("pdfFile"));
  browse_ = new QPushButton(QStringLiteral("参照..."), this);
  auto* fileRow = new QHBoxLayout;
  fileRow->addWidget(pdfFile_);
  fileRow->addWidget(browse_);

  paper_ = new QComboBox(this);
  paper_->setObjectName(QStringLiteral("paper"));

  refusal_ = new QLabel(this);
  refusal_->setObjectName(QStringLiteral("refusal"));
  refusal_->setWordWrap(true);
  QPalette red = refusal_->palette();
  red.setColor(QPalette::WindowText, QColor(192, 0, 0));
  refusal_->setPalette(red);
  refusal_->hide();

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  auto* form = new QFormLayout(this);
  form->addRow(QStringLiteral("出力先"), destination_);
  form->addRow(QStringLiteral("PDFファイル"), fileRow);
  form->addRow(QStringLiteral("用紙"), paper_);
  form->addRow(refusal_);
  form->addRow(buttons);

  // Start from the printer's present choice.
  if (printer_.outputFormat() == QPrinter::PdfFormat) {
    destination_->setCurrentIndex(destination_->count() - 1);
    pdfFile_->setText(printer_.outputFileName());
  } else {
    const int index = destination_->findData(printer_.printerName());
    if (index >= 0) destination_->setCurrentIndex(index);
  }
  fillPapers();

  connect(destination_, &QComboBox::currentIndexChanged, this, [this] { fillPapers(); });
  connect(browse_, &QPushButton::clicked, this, [this] {
    const QString file = QFileDialog::getSaveFileName(
        this, QStringLiteral("PDFファイル"), pdfFile_->text(), QStringLiteral("PDF (*.pdf)"),
        nullptr, QFileDialog::DontConfirmOverwrite);  // OK asks, for a typed name too
    if (!file.isEmpty()) pdfFile_->setText(file);
  });
  connect(buttons, &QDialogButtonBox::accepted, this, &PrintSetupDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

bool PrintSetupDialog::pdfChosen() const {
  return destination_->currentData().toString().isEmpty();
}

void PrintSetupDialog::fillPapers() {
  const bool pdf = pdfChosen();
  pdfFile_->setEnabled(pdf);
  browse_->setEnabled(pdf);

  QList<QPageSize> papers =
      pdf ? pdfPapers()
          : QPrinterInfo::printerInfo(destination_->currentData().toString()).supportedPageSizes();
  paper_->clear();
  int chosen = -1;
  int current = -1;
  for (const QPageSize& size : papers) {
    paper_->addItem(size.name(), QVariant::fromValue(size));
    if (chosen < 0 && isPostcard(size)) chosen = paper_->count() - 1;
    if (current < 0 && size.isEquivalentTo(printer_.pageLayout().pageSize()))
      current = paper_->count() - 1;
  }
  // The paper chosen before, where the destination stays; otherwise the postcard if offered.
  const bool sameDestination =
      pdf ? printer_.outputFormat() == QPrinter::PdfFormat
          : destination_->currentData().toString() == printer_.printerName() &&
                printer_.outputFormat() == QPrinter::NativeFormat;
  if (sameDestination && current >= 0) chosen = current;
  if (chosen >= 0) paper_->setCurrentIndex(chosen);
}

void PrintSetupDialog::accept() {
  const QString file = pdfFile_->text();
  if (pdfChosen() && !file.isEmpty()) {
    const std::string path = QFile::encodeName(file).toStdString();
    for (const QString& input : inputFiles_) {
      if (text::sameFile(path, QFile::encodeName(input).toStdString())) {
        refusal_->setText(
            QStringLiteral("「%1」は住所録か設定のファイルです。別のPDFファイルを選んでください")
                .arg(QFileInfo(file).fileName()));
        refusal_->show();
        return;
      }
    }
    // The file the jobs already go to was agreed to before.
    const bool chosenBefore =
        printer_.outputFormat() == QPrinter::PdfFormat && printer_.outputFileName() == file;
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
  refusal_->hide();
  QDialog::accept();
}

void PrintSetupDialog::apply() {
  if (pdfChosen()) {
    printer_.setOutputFormat(QPrinter::PdfFormat);
    printer_.setOutputFileName(pdfFile_->text());
  } else {
    printer_.setOutputFileName(QString());
    printer_.setOutputFormat(QPrinter::NativeFormat);
    printer_.setPrinterName(destination_->currentData().toString());
  }
  if (paper_->currentIndex() >= 0) printer_.setPageSize(paper_->currentData().value<QPageSize>());
  printer_.setPageOrientation(QPageLayout::Portrait);
}

void PrintSetupDialog::choosePostcardIfOffered(QPrinter& printer) {
  if (printer.outputFormat() == QPrinter::PdfFormat) {
    printer.setPageSize(kPostcard);
    return;
  }
  for (const QPageSize& size :
       QPrinterInfo::printerInfo(printer.printerName()).supportedPageSizes()) {
    if (isPostcard(size)) {
      printer.setPageSize(size);
      return;
    }
  }
}

}  // namespace pomeki::ui
