#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "book/book_edit.h"
#include "card/print_plan.h"
#include "session/window.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableView;
class QTimer;
class QUndoStack;

namespace pomeki::ui {

class BookFilter;
class BookTableModel;
class PreviewPanel;

// The address book editing window: a table of the open book's entries with a search box and
// filters, a form with every field of the selected entry, its problems beside the fields and a
// large preview of its card. Every change is a step of an undo stack that calls the core's
// edits; the book is saved through the atomic writer shortly after typing stops and when the
// window closes. It prints the chosen entries through the main window's print commands.
class BookEditor final : public QWidget {
  Q_OBJECT

 public:
  // Edits the book `window` has open (window.openBook() must be one), which stays the window's.
  explicit BookEditor(card::Window& window, QWidget* parent = nullptr);
  ~BookEditor() override;

  // Called after each save and when the window closes: the main window shows the book again.
  std::function<void()> onSaved;
  // Called as a print from the editor starts: the main window asks its questions about that job
  // over the editor, rather than coming in front of it.
  std::function<void()> onPrint;

  // The main window opens another file: the editor keeps the book it edits as its own and
  // prints no more.
  void detach(std::unique_ptr<card::OpenBook> book);
  // The book was changed and saved elsewhere (sent marks after a print): shown anew, and the
  // steps before can no longer be undone.
  void bookChangedElsewhere();

  // Names the postal data in use again, after it was rebuilt.
  void showPostalData();

  // Saves now when there are unsaved changes; false when the save failed (the label says why).
  bool saveNow();
  // Before the editor (or the program) goes: saves, and asks about changes that cannot be saved,
  // with the reason. False when the user keeps them, and the editor with them.
  bool settleUnsaved();
  // The entry shown in the form, as its place in the book; -1 for none.
  long long currentPlace() const { return place_; }
  QUndoStack* undoStack() const { return undo_; }

  // How long the last saves may wait after a change, in milliseconds.
  static constexpr int kQuietMs = 600;
  static constexpr int kLatestMs = 800;

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  friend class EditCommand;

  void buildTable(QWidget* parent);
  QWidget* buildForm();
  QWidget* buildButtons();
  void watchKeys(QWidget* widget);

  // Pushes an undo step that makes the edit.
  void edit(address::BookEdit edit, bool typing = false);
  void editField(address::Field field, const QString& text);
  void editMark(address::Mark mark, int year, const QString& text);
  // After the book changed at `place` (an edit, its undoing or its redoing).
  void changed(std::size_t place);
  void newEntry();
  void duplicateEntry();
  void deleteEntry();

  void select(long long place);
  void showEntry();
  void showProblems();
  void drawPreview();
  // A postcode typed in full fills the entry's empty address parts from the postal data (a
  // postcode of several areas offers them to choose from); an address with no postcode yet is
  // offered its postcode beside the field. Nothing the user typed is replaced.
  void fillFromPostcode(const QString& typed);
  void offerPostcode();
  void fillSenders();
  void scheduleSave();
  void saved(bool ok);
  void print(const std::vector<std::size_t>& places);
  // The entries a job printed nothing of (CUPS cancelled or aborted it), named under the buttons
  // with a button that prints them again.
  void showNotPrinted(const std::vector<std::size_t>& places);
  std::vector<std::size_t> placesShown() const;
  std::vector<std::size_t> placesSelected() const;

  address::AddressBook& book();
  card::OpenBook& open();

  card::Window* window_;  // nullptr once detached
  card::OpenBook* open_;
  std::unique_ptr<card::OpenBook> detached_;
  int year_;
  long long place_ = -1;
  bool saveFailed_ = false;
  bool keepUnsaved_ = false;  // the user would not write over a file changed on disk
  card::PrintSettings settings_;
  card::PrintArea area_;
  bool showing_ = false;  // the form is being filled: its signals are no edits

  BookTableModel* model_ = nullptr;
  BookFilter* filter_ = nullptr;
  QTableView* table_ = nullptr;
  QLineEdit* search_ = nullptr;
  QComboBox* groupFilter_ = nullptr;
  QComboBox* markFilter_ = nullptr;
  QCheckBox* yearsList_ = nullptr;
  QCheckBox* problemsOnly_ = nullptr;
  QHash<int, QWidget*> fields_;   // by address::Field
  QHash<int, QLabel*> problems_;  // by address::Field
  QComboBox* senderChoice_ = nullptr;
  QLabel* idLabel_ = nullptr;
  QSpinBox* markYear_ = nullptr;
  QCheckBox* sentMark_ = nullptr;
  QCheckBox* receivedMark_ = nullptr;
  QCheckBox* returnedMark_ = nullptr;
  QLineEdit* mourningMark_ = nullptr;
  PreviewPanel* preview_ = nullptr;
  QLabel* cardProblem_ = nullptr;
  QPushButton* postcodeOffer_ = nullptr;
  QComboBox* jobSender_ = nullptr;  // the sender of every card of a job, or each entry's own
  QLabel* notPrinted_ = nullptr;
  QPushButton* reprint_ = nullptr;
  std::vector<long long> notPrintedIds_;
  QLabel* postalData_ = nullptr;
  QLabel* status_ = nullptr;
  QUndoStack* undo_ = nullptr;
  QTimer* saveTimer_ = nullptr;
  QElapsedTimer unsavedSince_;
};

}  // namespace pomeki::ui
