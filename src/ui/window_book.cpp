// Form1's part in editing an address book: opening the editor, and keeping the list box and
// the editor on the same book.
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

#include "formats/book_convert.h"
#include "session/commands.h"
#include "ui/book_editor.h"
#include "ui/main_window.h"
#include "ui/recent_files.h"

namespace pomeki::ui {

void Form1::setOpenBook(std::unique_ptr<card::OpenBook> book) {
  if (bookEditor_ != nullptr && book.get() != openBook_.get()) {
    // The editor keeps the book it edits, saved where it was, and no longer prints through us.
    bookEditor_->detach(std::move(openBook_));
    bookEditor_ = nullptr;
  }
  openBook_ = std::move(book);
}

void Form1::whenJobComplete(std::function<void()> then) {
  if (!then) {
    jobComplete_ = nullptr;
    return;
  }
  jobComplete_ = [this, then = std::move(then)] {
    card::OpenBook* before = openBook_.get();
    then();
    // The sent marks went into the book the editor shows.
    if (bookEditor_ != nullptr && openBook_.get() == before) bookEditor_->bookChangedElsewhere();
  };
}

BookEditor* Form1::bookEditor() const { return bookEditor_.data(); }

void Form1::editBook() {
  if (bookEditor_ != nullptr) {
    bookEditor_->show();
    bookEditor_->raise();
    bookEditor_->activateWindow();
    return;
  }
  if (loading()) {
    setMessage(U"読み込み中です。終わるまでお待ちください");
    return;
  }
  if (openBook_ && openBook_->path.empty()) {
    // Another program's book is edited as a book of this program's own, saved to a file the
    // user names: never over the file it was read from.
    QString path = QFileDialog::getSaveFileName(
        this, QStringLiteral("住所録として保存"),
        recentFiles_->folder() + QLatin1Char('/') +
            QFileInfo(QString::fromStdString(openBook_->source)).completeBaseName() +
            QStringLiteral("-住所録.csv"),
        QStringLiteral("Pomeki の住所録 (*.csv)"));
    if (path.isEmpty()) return;
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".csv");
    recentFiles_->rememberFolderOf(path);
    if (!card::saveAddressBook(*this, QFile::encodeName(path).toStdString())) return;
    openedFiles_.removeAll(path);
    openedFiles_.append(path);
  }
  if (!openBook_) {
    // A new book: the list open now, if any, becomes its entries.
    QString path =
        QFileDialog::getSaveFileName(this, QStringLiteral("新しい住所録"), recentFiles_->folder(),
                                     QStringLiteral("Pomeki の住所録 (*.csv)"));
    if (path.isEmpty()) return;
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".csv");
    recentFiles_->rememberFolderOf(path);
    std::vector<std::size_t> unsplit;
    address::AddressBook book = entryCount() > address::kFirstAddresseeEntry
                                    ? address::bookFromList(listEntries(), unsplit)
                                    : address::AddressBook::withAllColumns();
    const std::string target = QFile::encodeName(path).toStdString();
    setOpenBook(std::make_unique<card::OpenBook>(
        card::OpenBook{target, std::move(book), files::stampOf(target), target}));
    openedFiles_.removeAll(path);
    openedFiles_.append(path);
    card::showEditedBook(*this);
  }
  bookEditor_ = new BookEditor(*this, this);
  bookEditor_->onSaved = [this] { card::showEditedBook(*this); };
  bookEditor_->onPrint = [this] {
    askOver_ = bookEditor_.data();
    nameJob(0, 0);  // the book's entries, chosen in the editor, have no range of numbers
  };
  bookEditor_->show();
}

}  // namespace pomeki::ui
