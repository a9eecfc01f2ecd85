/*
 * Runs the address book editor: a sortable, filterable table of entries, a form for the chosen
 * entry, a preview of its card with its problems, and print buttons that go through the main
 * window. Each form change becomes an EditCommand on the undo stack; its redo and undo apply the
 * edit through the table model and call changed, which marks the window modified, schedules a save
 * and reselects, so everything is redrawn through showEntry. While showEntry or select set
 * widgets, showing_ is raised so that editField and the row handler ignore those settings. After
 * detach the editor keeps its own copy of the book and cannot print.
 */
#include "ui/book_editor.h"

#include <QAction>
#include <QBoxLayout>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSpinBox>
#include <QSplitter>
#include <QTableView>
#include <QTimer>
#include <QUndoCommand>
#include <QUndoStack>
#include <algorithm>
#include <set>

#include "book/book_file.h"
#include "paint/qt_text.h"
#include "postcode/postcode_fill.h"
#include "postcode/table_location.h"
#include "session/commands.h"
#include "session/entry_problems.h"
#include "session/messages.h"
#include "text/groups.h"
#include "text/unicode.h"
#include "ui/book_card.h"
#include "ui/book_table_model.h"
#include "ui/preview_panel.h"

namespace pomeki::ui {

using address::Field;
using address::Mark;

namespace {

// Why an editor whose book the main window no longer shows prints nothing.
QString noLongerPrints() {
  // Shown in the status line and as the tooltip of every print control once detach has cut the
  // editor off from the main window.
  return QStringLiteral("メインウィンドウで別のファイルを開いたため、ここからは印刷できません");
}

// Keys under which closeEvent stores the window geometry, the table header and the splitter, and
// which the constructor reads back.
const QString kGeometryKey = QStringLiteral("bookEditor/geometry");
const QString kHeaderKey = QStringLiteral("bookEditor/header");
const QString kSplitterKey = QStringLiteral("bookEditor/splitter");

// Converts a UTF-8 std::string from the book into a QString, using its explicit size so that
// embedded null bytes do not cut it short.
QString q(const std::string& text) {
  return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// The groups of the book, each once, in the order of the characters.
QStringList groupsOf(const address::AddressBook& book) {
  // The set drops duplicate group names across entries and keeps them sorted by QString
  // comparison. A book without groups gives an empty list.
  std::set<QString> groups;
  for (const address::BookEntry& entry : book.entries) {
    for (const std::string_view group : text::groupNames(entry[Field::Groups])) {
      groups.insert(QString::fromUtf8(group.data(), qsizetype(group.size())));
    }
  }
  return {groups.begin(), groups.end()};
}

}  // namespace

// One step of the undo stack: an edit of the core, made on redo and undone on undo. Typing into
// one field of one entry is one step.
class EditCommand final : public QUndoCommand {
 public:
  // `typing` decides whether this step may later absorb the next edit of the same field; see id
  // and mergeWith.
  EditCommand(BookEditor& editor, address::BookEdit edit, bool typing)
      : editor_(editor), edit_(std::move(edit)), typing_(typing) {}

  // QUndoStack::push calls redo at once, so an edit takes effect as it is pushed. apply returns
  // the edit that reverses it, which is kept for undo.
  void redo() override {
    undo_ = editor_.model_->apply(edit_);
    editor_.changed(edit_.place);
  }
  // Applies the reversing edit kept by the first redo, then lets the editor mark itself modified
  // and show the place again.
  void undo() override {
    editor_.model_->apply(undo_);
    editor_.changed(edit_.place);
  }
  // QUndoStack only tries to merge commands whose ids are equal and not -1. Typing edits share id
  // 1, so they can merge with each other; every other edit stays a step of its own.
  int id() const override { return typing_ ? 1 : -1; }
  // Only EditCommand returns id 1, so `other` is always one here. A merge happens only for two
  // SetField edits of the same field at the same place. By then the stack has already run the
  // newer command's redo, so the book holds the newest value.
  bool mergeWith(const QUndoCommand* other) override {
    const auto* next = static_cast<const EditCommand*>(other);
    if (next->edit_.kind != edit_.kind || next->edit_.place != edit_.place ||
        next->edit_.field != edit_.field || edit_.kind != address::BookEdit::Kind::SetField) {
      return false;
    }
    edit_ = next->edit_;  // the undoing stays the first one's
    return true;
  }

 private:
  BookEditor& editor_;
  address::BookEdit edit_;
  address::BookEdit undo_;
  bool typing_;
};

// Builds the models, then the widgets, then the shortcuts. It restores saved layout or falls back
// to default sizes, applies the sort, and finally selects the first entry to show.
BookEditor::BookEditor(card::Window& window, QWidget* parent)
    : QWidget(parent, Qt::Window),
      window_(&window),
      open_(window.openBook()),
      year_(address::cardYearToday()) {
  setObjectName(QStringLiteral("bookEditor"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("住所録の編集 — %1[*]")
                     .arg(QFileInfo(QString::fromStdString(open_->path)).fileName()));
  // A book with no columns is replaced by a fresh one with every column before the model is built
  // over it.
  if (book().columns.empty()) book() = address::AddressBook::withAllColumns();
  // The print settings and print area are read once here. The preview and the card problem checks
  // use these copies.
  settings_ = card::printSettings(window);
  area_ = window.printArea();

  undo_ = new QUndoStack(this);
  // One single-shot timer that scheduleSave restarts on each change, so a burst of edits ends in
  // one save.
  saveTimer_ = new QTimer(this);
  saveTimer_->setSingleShot(true);
  connect(saveTimer_, &QTimer::timeout, this, [this] { saveNow(); });

  // Rows of model_ are places in book().entries. Everything below maps filter_ rows back through
  // mapToSource to get a place.
  model_ = new BookTableModel(book(), year_, this);
  filter_ = new BookFilter(this);
  filter_->setSourceModel(model_);

  auto* splitter = new QSplitter(Qt::Horizontal, this);
  splitter->setObjectName(QStringLiteral("bookSplitter"));
  auto* left = new QWidget(splitter);
  buildTable(left);
  auto* scroll = new QScrollArea(splitter);
  scroll->setWidgetResizable(true);
  scroll->setWidget(buildForm());
  auto* right = new QWidget(splitter);
  auto* rightLayout = new QVBoxLayout(right);
  // Fit scaling keeps the whole card visible at whatever width the splitter gives the preview.
  preview_ = new PreviewPanel(PreviewPanel::Scaling::Fit, right);
  preview_->setObjectName(QStringLiteral("bookPreview"));
  cardProblem_ = new QLabel(right);
  cardProblem_->setObjectName(QStringLiteral("cardProblem"));
  cardProblem_->setWordWrap(true);
  cardProblem_->setStyleSheet(QStringLiteral("color: #c00000"));
  postalData_ = new QLabel(right);
  postalData_->setObjectName(QStringLiteral("postalData"));
  postalData_->setWordWrap(true);
  showPostalData();
  rightLayout->addWidget(preview_, 1);
  rightLayout->addWidget(cardProblem_);
  rightLayout->addWidget(postalData_);
  // The table, form and preview panes take any extra width in the ratio 3:2:2.
  splitter->setStretchFactor(0, 3);
  splitter->setStretchFactor(1, 2);
  splitter->setStretchFactor(2, 2);

  auto* failures = new QWidget(this);
  auto* failuresRow = new QHBoxLayout(failures);
  failuresRow->setContentsMargins(0, 0, 0, 0);
  notPrinted_ = new QLabel(failures);
  notPrinted_->setObjectName(QStringLiteral("notPrinted"));
  notPrinted_->setWordWrap(true);
  notPrinted_->setStyleSheet(QStringLiteral("color: #c00000"));
  reprint_ = new QPushButton(QStringLiteral("もう一度印刷"), failures);
  reprint_->setObjectName(QStringLiteral("reprint"));
  // Entries that failed to print are remembered by id, not by place, so they are still found after
  // inserts or deletes. Each id is checked against every entry, and the matching places are
  // printed again.
  connect(reprint_, &QPushButton::clicked, this, [this] {
    std::vector<std::size_t> places;
    for (const long long id : notPrintedIds_) {
      for (std::size_t i = 0; i < book().entries.size(); ++i) {
        if (book().entries[i].id == id) places.push_back(i);
      }
    }
    print(places);
  });
  failuresRow->addWidget(notPrinted_, 1);
  failuresRow->addWidget(reprint_);
  // Both stay hidden until showNotPrinted has names to list. print hides them again before each
  // job.
  notPrinted_->hide();
  reprint_->hide();

  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("bookStatus"));
  status_->setWordWrap(true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(splitter, 1);
  layout->addWidget(buildButtons());
  layout->addWidget(failures);
  layout->addWidget(status_);

  // Creates an action on the editor window with the given keys and connects it to `slot`. A
  // pointer to a member function or a lambda both work.
  auto addShortcut = [this](const QString& name, const QList<QKeySequence>& keys, auto slot) {
    auto* action = new QAction(name, this);
    action->setShortcuts(keys);
    addAction(action);
    connect(action, &QAction::triggered, this, slot);
    return action;
  };
  // The actions come from the undo stack, so their enabled state and text follow it. Redo answers
  // both Ctrl+Shift+Z and the platform's redo keys.
  QAction* undoAction = undo_->createUndoAction(this, QStringLiteral("元に戻す"));
  undoAction->setShortcut(QKeySequence::Undo);
  addAction(undoAction);
  QAction* redoAction = undo_->createRedoAction(this, QStringLiteral("やり直す"));
  redoAction->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence::Redo});
  addAction(redoAction);
  addShortcut(QStringLiteral("新しい宛先"), {QKeySequence(Qt::CTRL | Qt::Key_N)},
              &BookEditor::newEntry);
  addShortcut(QStringLiteral("複製"), {QKeySequence(Qt::CTRL | Qt::Key_D)},
              &BookEditor::duplicateEntry);
  addShortcut(QStringLiteral("保存"), {QKeySequence::Save}, [this] { saveNow(); });
  addShortcut(QStringLiteral("閉じる"), {QKeySequence(Qt::Key_Escape)}, [this] { close(); });
  // The Delete shortcut lives on the table with a widget-with-children context. Delete pressed in
  // a form field therefore deletes characters there, not the entry.
  auto* remove = new QAction(QStringLiteral("削除"), table_);
  remove->setShortcut(QKeySequence::Delete);
  remove->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  table_->addAction(remove);
  connect(remove, &QAction::triggered, this, &BookEditor::deleteEntry);

  QSettings settings;
  // A missing or unreadable saved geometry gives a 1200 by 720 window.
  if (!restoreGeometry(settings.value(kGeometryKey).toByteArray())) resize(1200, 720);
  // With no saved splitter state, the form gets its hint width plus a scrollbar and two frame
  // widths, and the preview gets 300. The table gets the rest, but at least 300. For example, a
  // 1200-wide window and a form of 400 give the table 500.
  if (!splitter->restoreState(settings.value(kSplitterKey).toByteArray())) {
    // The form as wide as its widest row, so that nothing in it is cut off or scrolls sideways;
    // the preview a card's width, the table the rest.
    const int form = scroll->widget()->sizeHint().width() +
                     scroll->verticalScrollBar()->sizeHint().width() + 2 * scroll->frameWidth();
    const int preview = 300;
    splitter->setSizes({std::max(width() - form - preview, 300), form, preview});
  }
  QHeaderView* header = table_->horizontalHeader();
  // With no saved header state, the columns before BookTableModel::Marks get fixed widths in
  // order, and the table sorts by reading, ascending.
  if (!header->restoreState(settings.value(kHeaderKey).toByteArray())) {
    const int widths[] = {130, 150, 80, 240, 90};
    for (int column = 0; column < BookTableModel::Marks; ++column) {
      header->resizeSection(column, widths[column]);
    }
    header->setSortIndicator(BookTableModel::Reading, Qt::AscendingOrder);
  }
  // Applies the sort, restored or default, to the filter, so filter row 0 below is the first row
  // as shown.
  table_->sortByColumn(header->sortIndicatorSection(), header->sortIndicatorOrder());
  // The first addressee in the table's order is shown first, else the first entry.
  long long first = filter_->rowCount() > 0 ? filter_->mapToSource(filter_->index(0, 0)).row() : -1;
  for (int row = 0; row < filter_->rowCount(); ++row) {
    const int place = filter_->mapToSource(filter_->index(row, 0)).row();
    if (!model_->entry(place).isSender()) {
      first = place;
      break;
    }
  }
  select(first);
}

// Writes the book straight to its path, without the questions saveNow may ask. This happens only
// when there are changes and the book has a path.
BookEditor::~BookEditor() {
  // Gone with the main window: what was not saved yet is, without a question.
  if (isWindowModified() && !open_->path.empty()) {
    address::saveBook(open_->path, open_->book, &open_->stamp);
  }
}

// Both go through open_, which points at the main window's open book until detach repoints it at
// the editor's own copy.
address::AddressBook& BookEditor::book() { return open_->book; }
card::OpenBook& BookEditor::open() { return *open_; }

void BookEditor::buildTable(QWidget* parent) {
  auto* layout = new QVBoxLayout(parent);
  layout->setContentsMargins(0, 0, 0, 0);
  search_ = new QLineEdit(parent);
  search_->setObjectName(QStringLiteral("bookSearch"));
  search_->setPlaceholderText(QStringLiteral("検索（氏名・よみ・住所・メモ）"));
  search_->setClearButtonEnabled(true);
  // Typing filters at once: every change of the search text reaches the filter.
  connect(search_, &QLineEdit::textChanged, filter_, &BookFilter::setSearch);
  layout->addWidget(search_);

  auto* filters = new QHBoxLayout;
  groupFilter_ = new QComboBox(parent);
  groupFilter_->setObjectName(QStringLiteral("groupFilter"));
  groupFilter_->addItem(QStringLiteral("すべてのグループ"));
  // Filled once, from the groups the book has when the editor opens.
  groupFilter_->addItems(groupsOf(book()));
  connect(groupFilter_, &QComboBox::currentIndexChanged, this, [this](int index) {
    // Item 0 means all groups. It and -1, which an empty combo reports, pass an empty group.
    filter_->setGroup(index <= 0 ? QString() : groupFilter_->currentText());
  });
  yearsList_ = new QCheckBox(QStringLiteral("今年の送付先"), parent);
  yearsList_->setObjectName(QStringLiteral("yearsListFilter"));
  yearsList_->setToolTip(
      QStringLiteral("%1年にまだ送っていない・喪中でない・前年に戻っていない宛先").arg(year_));
  connect(yearsList_, &QCheckBox::toggled, filter_, &BookFilter::setYearsList);
  markFilter_ = new QComboBox(parent);
  markFilter_->setObjectName(QStringLiteral("markFilter"));
  const QString y = QString::number(year_);
  markFilter_->addItems({QStringLiteral("印で絞らない"), y + QStringLiteral("送あり"),
                         y + QStringLiteral("送なし"), y + QStringLiteral("受あり"),
                         y + QStringLiteral("受なし")});
  // The items map to (filter, mark) pairs: 0 any, 1 sent marked, 2 sent unmarked, 3 received
  // marked, 4 received unmarked. For example, index 3 gives kinds[3] = Marked with Mark::Received.
  // The clamp keeps -1 inside the array.
  connect(markFilter_, &QComboBox::currentIndexChanged, this, [this](int index) {
    using F = BookFilter::MarkFilter;
    const F kinds[] = {F::Any, F::Marked, F::Unmarked, F::Marked, F::Unmarked};
    filter_->setMarkFilter(kinds[std::clamp(index, 0, 4)],
                           index >= 3 ? Mark::Received : Mark::Sent);
  });
  problemsOnly_ = new QCheckBox(QStringLiteral("問題のある宛先"), parent);
  problemsOnly_->setObjectName(QStringLiteral("problemsFilter"));
  connect(problemsOnly_, &QCheckBox::toggled, filter_, &BookFilter::setProblemsOnly);
  filters->addWidget(groupFilter_);
  filters->addWidget(yearsList_);
  filters->addWidget(markFilter_);
  filters->addWidget(problemsOnly_);
  filters->addStretch();
  layout->addLayout(filters);

  table_ = new QTableView(parent);
  table_->setObjectName(QStringLiteral("bookTable"));
  table_->setModel(filter_);
  table_->setSortingEnabled(true);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  // Cells cannot be edited in the table, so every change goes through the form and onto the undo
  // stack.
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->verticalHeader()->hide();
  // Rows one text line high with 6 pixels to spare, since word wrap is off.
  table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
  table_->horizontalHeader()->setStretchLastSection(true);
  table_->setWordWrap(false);
  layout->addWidget(table_, 1);
  // A user's move to another row sets place_ from the source row and shows that entry. While
  // select moves the row itself, showing_ is set and this does nothing. An invalid index, as when
  // a filter empties the table, is also skipped.
  connect(table_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) {
            if (showing_ || !current.isValid()) return;
            place_ = filter_->mapToSource(current).row();
            showEntry();
          });
}

QWidget* BookEditor::buildForm() {
  auto* form = new QWidget;
  form->setObjectName(QStringLiteral("bookForm"));
  auto* layout = new QFormLayout(form);
  // Puts the editor in a row with a hidden red label, stored in problems_ under the field.
  // showProblems fills and shows that label.
  auto withProblem = [this, form](Field field, QWidget* editor) {
    auto* row = new QWidget(form);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    editor->setParent(row);
    h->addWidget(editor, 1);
    auto* problem = new QLabel(row);
    problem->setObjectName(QStringLiteral("problem%1").arg(static_cast<int>(field)));
    problem->setStyleSheet(QStringLiteral("color: #c00000"));
    problem->hide();
    h->addWidget(problem);
    problems_.insert(static_cast<int>(field), problem);
    return row;
  };
  // textEdited fires only for the user's typing, not for setText, so showEntry filling the field
  // makes no edit. The edit is registered in fields_ so that showEntry can fill it and editField
  // can tell it is typed.
  auto lineEdit = [this](Field field) {
    auto* edit = new QLineEdit;
    edit->setObjectName(QString::fromStdString("field_" + address::columnName(field)));
    fields_.insert(static_cast<int>(field), edit);
    connect(edit, &QLineEdit::textEdited, this,
            [this, field](const QString& text) { editField(field, text); });
    watchKeys(edit);
    return edit;
  };
  // Editable combos, used for honorifics, store both typed text and a picked item. NoInsert keeps
  // typed text out of the item list. Fixed combos store the text of the item the user activates.
  auto choice = [this](Field field, const QStringList& items, bool editable) {
    auto* combo = new QComboBox;
    combo->setObjectName(QString::fromStdString("field_" + address::columnName(field)));
    combo->setEditable(editable);
    combo->addItems(items);
    fields_.insert(static_cast<int>(field), combo);
    if (editable) {
      combo->setInsertPolicy(QComboBox::NoInsert);
      connect(combo->lineEdit(), &QLineEdit::textEdited, this,
              [this, field](const QString& text) { editField(field, text); });
      connect(combo, &QComboBox::activated, this,
              [this, field, combo](int) { editField(field, combo->currentText()); });
      watchKeys(combo->lineEdit());
    } else {
      connect(combo, &QComboBox::activated, this,
              [this, field, combo](int) { editField(field, combo->currentText()); });
      watchKeys(combo);
    }
    return combo;
  };

  idLabel_ = new QLabel(form);
  idLabel_->setObjectName(QStringLiteral("entryId"));
  layout->addRow(QStringLiteral("番号"), idLabel_);
  // Stored as the item's text. showEntry selects the item whose text equals the field and falls
  // back to the first item, 宛先, when none does.
  layout->addRow(
      QStringLiteral("区分"),
      withProblem(Field::Role,
                  choice(Field::Role, {QStringLiteral("宛先"), QStringLiteral("差出人")}, false)));
  layout->addRow(QStringLiteral("宛て方"),
                 choice(Field::Recipient, {QStringLiteral("個人"), QStringLiteral("組織")}, false));
  layout->addRow(QStringLiteral("姓"), withProblem(Field::Family, lineEdit(Field::Family)));
  layout->addRow(QStringLiteral("名"), lineEdit(Field::Given));
  layout->addRow(QStringLiteral("姓よみ"), lineEdit(Field::FamilyReading));
  layout->addRow(QStringLiteral("名よみ"), lineEdit(Field::GivenReading));
  layout->addRow(
      QStringLiteral("敬称"),
      choice(Field::Honorific,
             {QString(), QStringLiteral("様"), QStringLiteral("殿"), QStringLiteral("先生"),
              QStringLiteral("御中"), QStringLiteral("くん"), QStringLiteral("ちゃん")},
             true));
  // One row per joint name, with family, given name and honorific. The honorific box gets half the
  // stretch of each name box.
  for (std::size_t j = 0; j < address::kJointNames; ++j) {
    auto* row = new QWidget(form);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    for (const Field f :
         {address::jointFamily(j), address::jointGiven(j), address::jointHonorific(j)}) {
      QLineEdit* edit = lineEdit(f);
      edit->setParent(row);
      edit->setPlaceholderText(QString::fromStdString(address::columnName(f)));
      h->addWidget(edit, f == address::jointHonorific(j) ? 1 : 2);
    }
    layout->addRow(QStringLiteral("連名%1").arg(j + 1), row);
  }
  layout->addRow(QStringLiteral("会社"), withProblem(Field::Company, lineEdit(Field::Company)));
  layout->addRow(QStringLiteral("部署"), lineEdit(Field::Department));
  layout->addRow(QStringLiteral("役職"), lineEdit(Field::Title));
  // Room for a full 000-0000 postcode, two average characters and 8 pixels.
  QLineEdit* postcode = lineEdit(Field::Postcode);
  // A whole postcode stays readable beside its problem and the postcode offered.
  postcode->setMinimumWidth(postcode->fontMetrics().horizontalAdvance(QStringLiteral("000-0000")) +
                            2 * postcode->fontMetrics().averageCharWidth() + 8);
  // Connected after lineEdit's own connection, so editField has stored the typed postcode before
  // fillFromPostcode looks it up.
  connect(postcode, &QLineEdit::textEdited, this, &BookEditor::fillFromPostcode);
  QWidget* postcodeRow = withProblem(Field::Postcode, postcode);
  postcodeOffer_ = new QPushButton(postcodeRow);
  postcodeOffer_->setObjectName(QStringLiteral("postcodeOffer"));
  postcodeOffer_->hide();
  // Uses the list that offerPostcode stored on the button. One code goes in directly; for several,
  // a menu below the button lets the user pick. Dismissing the menu changes nothing.
  connect(postcodeOffer_, &QPushButton::clicked, this, [this] {
    const QStringList codes = postcodeOffer_->property("postcodes").toStringList();
    QString code = codes.value(0);
    if (codes.size() > 1) {
      // The data cannot tell which: the user chooses.
      QMenu menu(this);
      menu.setObjectName(QStringLiteral("postcodeChoices"));
      for (const QString& choice : codes) menu.addAction(choice);
      const QAction* picked =
          menu.exec(postcodeOffer_->mapToGlobal(QPoint(0, postcodeOffer_->height())));
      if (picked == nullptr) return;
      code = picked->text();
    }
    editField(Field::Postcode, code);
    showEntry();
  });
  postcodeRow->layout()->addWidget(postcodeOffer_);
  layout->addRow(QStringLiteral("郵便番号"), postcodeRow);
  layout->addRow(QStringLiteral("都道府県"),
                 withProblem(Field::Prefecture, lineEdit(Field::Prefecture)));
  layout->addRow(QStringLiteral("市区町村"), lineEdit(Field::City));
  layout->addRow(QStringLiteral("番地"), lineEdit(Field::Street));
  layout->addRow(QStringLiteral("建物"), lineEdit(Field::Building));
  layout->addRow(QStringLiteral("グループ"), lineEdit(Field::Groups));
  layout->addRow(QStringLiteral("メモ"), lineEdit(Field::Memo));

  // Each item's data is a sender's id as text, and the first item's data is empty. So the Sender
  // field stores an id, or an empty string for the first sender.
  senderChoice_ = new QComboBox(form);
  senderChoice_->setObjectName(QStringLiteral("field_差出人番号"));
  connect(senderChoice_, &QComboBox::activated, this, [this](int index) {
    editField(Field::Sender, senderChoice_->itemData(index).toString());
  });
  watchKeys(senderChoice_);
  layout->addRow(QStringLiteral("差出人"), withProblem(Field::Sender, senderChoice_));

  auto* marks = new QWidget(form);
  auto* h = new QHBoxLayout(marks);
  h->setContentsMargins(0, 0, 0, 0);
  markYear_ = new QSpinBox(marks);
  markYear_->setObjectName(QStringLiteral("markYear"));
  // Changing the year only shows that year's marks again; nothing in the book changes until a mark
  // is clicked or typed.
  markYear_->setRange(1900, 2999);
  markYear_->setValue(year_);
  markYear_->setSuffix(QStringLiteral("年"));
  connect(markYear_, &QSpinBox::valueChanged, this, [this] { showEntry(); });
  auto box = [this, marks, h](const QString& name, Mark mark) {
    auto* check = new QCheckBox(name, marks);
    check->setObjectName(QStringLiteral("mark%1").arg(static_cast<int>(mark)));
    // clicked fires only for the user, not for setChecked in showEntry. Checking stores the
    // kMarked value for the chosen year; unchecking stores an empty string.
    connect(check, &QCheckBox::clicked, this, [this, mark](bool on) {
      editMark(
          mark, markYear_->value(),
          on ? QString::fromUtf8(address::kMarked.data(), address::kMarked.size()) : QString());
    });
    watchKeys(check);
    h->addWidget(check);
    return check;
  };
  h->addWidget(markYear_);
  sentMark_ = box(QStringLiteral("送"), Mark::Sent);
  receivedMark_ = box(QStringLiteral("受"), Mark::Received);
  returnedMark_ = box(QStringLiteral("戻"), Mark::Returned);
  mourningMark_ = new QLineEdit(marks);
  mourningMark_->setObjectName(QStringLiteral("mark2"));
  mourningMark_->setPlaceholderText(QStringLiteral("喪中（どなたか）"));
  // The mourning mark holds free text, such as who died, stored as that year's value as typed.
  connect(mourningMark_, &QLineEdit::textEdited, this,
          [this](const QString& text) { editMark(Mark::Mourning, markYear_->value(), text); });
  watchKeys(mourningMark_);
  h->addWidget(mourningMark_, 1);
  layout->addRow(QStringLiteral("印"), marks);
  return form;
}

QWidget* BookEditor::buildButtons() {
  auto* row = new QWidget(this);
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 0, 0, 0);
  auto button = [this, row, h](const QString& name, const QString& text, auto slot) {
    auto* b = new QPushButton(text, row);
    b->setObjectName(name);
    // Tab focus only: clicking a button leaves keyboard focus in the form field being edited.
    b->setFocusPolicy(Qt::TabFocus);
    connect(b, &QPushButton::clicked, this, slot);
    h->addWidget(b);
    return b;
  };
  button(QStringLiteral("newEntry"), QStringLiteral("新しい宛先 (Ctrl+N)"), &BookEditor::newEntry);
  button(QStringLiteral("duplicateEntry"), QStringLiteral("複製 (Ctrl+D)"),
         &BookEditor::duplicateEntry);
  button(QStringLiteral("deleteEntry"), QStringLiteral("削除"), &BookEditor::deleteEntry);
  h->addStretch();
  h->addWidget(new QLabel(QStringLiteral("差出人"), row));
  jobSender_ = new QComboBox(row);
  jobSender_->setObjectName(QStringLiteral("jobSender"));
  jobSender_->setFocusPolicy(Qt::TabFocus);
  h->addWidget(jobSender_);
  button(QStringLiteral("printSelected"), QStringLiteral("選んだ宛先を印刷"),
         [this] { print(placesSelected()); });
  button(QStringLiteral("printShown"), QStringLiteral("一覧の宛先を印刷"),
         [this] { print(placesShown()); });
  // Every place in book order, whatever the filters show.
  button(QStringLiteral("printAll"), QStringLiteral("すべて印刷"), [this] {
    std::vector<std::size_t> all(book().entries.size());
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = i;
    print(all);
  });
  return row;
}

void BookEditor::watchKeys(QWidget* widget) { widget->installEventFilter(this); }

// Describes the program's postcode table: its date when a table was found, else an empty date,
// with its path and error.
void BookEditor::showPostalData() {
  const postcode::FoundTable& table = postcode::programTable();
  postalData_->setText(paint::toQString(card::messages::postcodeData(
      table.table ? table.table->date() : std::string_view(), table.path, table.error, false)));
}

// Installed by watchKeys on each form control. Ignoring ShortcutOverride stops the control from
// claiming the keys, so the window's undo, redo, new-entry and duplicate actions fire instead of
// the text box's own.
bool BookEditor::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride) {
    // The window's undo, redo, new and duplicate win over the text box's own.
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo) ||
        key->keyCombination() == QKeyCombination(Qt::CTRL | Qt::SHIFT, Qt::Key_Z) ||
        key->keyCombination() == QKeyCombination(Qt::CTRL, Qt::Key_N) ||
        key->keyCombination() == QKeyCombination(Qt::CTRL, Qt::Key_D)) {
      event->ignore();
      return true;
    }
  }
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
        key->modifiers() == Qt::NoModifier) {
      // Enter goes on to the next field, as Tab does.
      focusNextPrevChild(true);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// The command is applied at once by push; see EditCommand::redo.
void BookEditor::edit(address::BookEdit change, bool typing) {
  undo_->push(new EditCommand(*this, std::move(change), typing));
}

// Nothing happens while showEntry fills widgets, with no entry, or when the value is unchanged.
// Line edits count as typing, and so does the honorific, whose editable combo the QLineEdit cast
// misses, so runs of keystrokes in one field become one undo step.
void BookEditor::editField(Field field, const QString& text) {
  if (showing_ || place_ < 0) return;
  const auto place = static_cast<std::size_t>(place_);
  std::string value = text.toStdString();
  if (book().entries[place][field] == value) return;
  const bool typing = fields_.value(static_cast<int>(field)) != nullptr &&
                      qobject_cast<QLineEdit*>(fields_.value(static_cast<int>(field))) != nullptr;
  edit(address::setFieldEdit(place, field, std::move(value)), typing || field == Field::Honorific);
}

// A year with no column for the mark counts as empty. Unchecking a mark in such a year therefore
// compares "" with "" and makes no edit.
void BookEditor::editMark(Mark mark, int year, const QString& text) {
  if (showing_ || place_ < 0) return;
  const auto place = static_cast<std::size_t>(place_);
  const std::string value = text.toStdString();
  const address::AddressBook& b = book();
  const int column = b.yearColumn(year, mark);
  const address::BookEntry& entry = b.entries[place];
  const std::string old = column >= 0 && static_cast<std::size_t>(column) < entry.years.size()
                              ? entry.years[static_cast<std::size_t>(column)]
                              : std::string();
  if (old == value) return;
  edit(address::setMarkEdit(place, year, mark, value));
}

// Called after every redo and undo. The place is clamped to the last entry: removing place 4 of 5
// selects 3, and removing the only entry selects -1.
void BookEditor::changed(std::size_t place) {
  setWindowModified(true);
  scheduleSave();
  const long long count = static_cast<long long>(book().entries.size());
  select(std::min(static_cast<long long>(place), count - 1));
}

// The filters are cleared so that the appended row shows in the table and select can move to it.
// Focus goes to the family name, ready for typing.
void BookEditor::newEntry() {
  // A new entry is shown whatever the filters say.
  search_->clear();
  yearsList_->setChecked(false);
  problemsOnly_->setChecked(false);
  groupFilter_->setCurrentIndex(0);
  markFilter_->setCurrentIndex(0);
  edit(address::insertEdit(book().entries.size(), address::newAddressee(book())));
  if (QWidget* family = fields_.value(static_cast<int>(Field::Family))) family->setFocus();
}

void BookEditor::duplicateEntry() {
  if (place_ < 0) return;
  const auto place = static_cast<std::size_t>(place_);
  // The copy is inserted right after the original, and changed selects it.
  edit(address::insertEdit(place + 1, address::duplicateEntry(book(), place)));
  if (QWidget* family = fields_.value(static_cast<int>(Field::Family))) family->setFocus();
}

// The name asked about comes from the model's Name column. The removal is one undo step, so 元に戻す
// brings the entry back.
void BookEditor::deleteEntry() {
  if (place_ < 0) return;
  const QString name =
      model_->data(model_->index(static_cast<int>(place_), BookTableModel::Name), Qt::DisplayRole)
          .toString();
  const auto answer = QMessageBox::question(
      this, QStringLiteral("宛先の削除"),
      QStringLiteral("「%1」を住所録から削除しますか？（「元に戻す」で戻せます）").arg(name),
      QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
  if (answer != QMessageBox::Yes) return;
  edit(address::removeEdit(static_cast<std::size_t>(place_)));
}

// Sets place_ and moves the table's current row only when the entry is shown and not already
// current. showing_ keeps the row handler from calling showEntry a second time. An entry hidden by
// the filters is still shown in the form.
void BookEditor::select(long long place) {
  place_ = place;
  if (place >= 0) {
    const QModelIndex shown = filter_->mapFromSource(model_->index(static_cast<int>(place), 0));
    if (shown.isValid() && table_->currentIndex().row() != shown.row()) {
      showing_ = true;
      // The entry alone: a shortcut's Ctrl still held must not add it to the old selection.
      table_->selectionModel()->setCurrentIndex(
          shown, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
      table_->scrollTo(shown);
      showing_ = false;
    }
  }
  showEntry();
}

// Item 0 is the default, with empty data; then each sender as "id family given", with its id as
// text for data. The same list fills the form's sender choice and the job's sender choice, each
// with its own first item.
void BookEditor::fillSenders() {
  QList<QPair<QString, QString>> senders{{QStringLiteral("（最初の差出人）"), QString()}};
  for (const address::BookEntry& entry : book().entries) {
    if (!entry.isSender()) continue;
    senders.append({QStringLiteral("%1 %2　%3")
                        .arg(entry.id)
                        .arg(q(entry[Field::Family]), q(entry[Field::Given])),
                    QString::number(entry.id)});
  }
  // A combo is filled again only when its senders changed.
  auto fill = [&senders](QComboBox* combo, const QString& first) {
    if (combo == nullptr) return;
    // Rebuilding is skipped when texts and data match item by item. Otherwise the combo is
    // refilled and the old choice is kept by its data; a choice that is gone falls back to item 0.
    bool same = senders.size() == combo->count();
    for (qsizetype i = 0; same && i < senders.size(); ++i) {
      same = combo->itemText(i) == (i == 0 ? first : senders[i].first) &&
             combo->itemData(i).toString() == senders[i].second;
    }
    if (same) return;
    const QVariant chosen = combo->currentData();
    combo->clear();
    for (qsizetype i = 0; i < senders.size(); ++i) {
      combo->addItem(i == 0 ? first : senders[i].first, senders[i].second);
    }
    combo->setCurrentIndex(std::max(0, combo->findData(chosen)));
  };
  fill(senderChoice_, senders.front().first);
  // The job's own choice: each entry's sender, or one for every card.
  fill(jobSender_, QStringLiteral("（宛先ごとの差出人）"));
}

// With no valid place, an empty static entry supplies blank values and every control is disabled.
// showing_ is lowered before the problems, postcode offer and preview are drawn.
void BookEditor::showEntry() {
  const bool any = place_ >= 0 && static_cast<std::size_t>(place_) < book().entries.size();
  showing_ = true;
  fillSenders();
  static const address::BookEntry kNone;
  const address::BookEntry& entry = any ? book().entries[static_cast<std::size_t>(place_)] : kNone;
  idLabel_->setText(any ? q(entry[Field::Id]) : QString());
  // Only controls built through lineEdit and choice are in fields_. The sender choice and the
  // marks are set separately below.
  for (auto at = fields_.cbegin(); at != fields_.cend(); ++at) {
    const QString text = q(entry[static_cast<Field>(at.key())]);
    at.value()->setEnabled(any);
    if (auto* edit = qobject_cast<QLineEdit*>(at.value())) {
      if (edit->text() != text) edit->setText(text);
    } else if (auto* combo = qobject_cast<QComboBox*>(at.value())) {
      if (combo->isEditable()) {
        if (combo->currentText() != text) combo->setEditText(text);
      } else {
        const int index = combo->findText(text);
        combo->setCurrentIndex(std::max(index, 0));
      }
    }
  }
  senderChoice_->setEnabled(any && !entry.isSender());
  // Matches the stored sender id against item data. An empty or unknown id shows item 0.
  senderChoice_->setCurrentIndex(std::max(senderChoice_->findData(q(entry[Field::Sender])), 0));
  const int year = markYear_->value();
  const address::AddressBook& b = book();
  sentMark_->setChecked(any && b.hasMark(entry, year, Mark::Sent));
  receivedMark_->setChecked(any && b.hasMark(entry, year, Mark::Received));
  returnedMark_->setChecked(any && b.hasMark(entry, year, Mark::Returned));
  // The mourning text is read from that year's column, or is empty when the book has no such
  // column or the entry's years are shorter.
  const int mourning = b.yearColumn(year, Mark::Mourning);
  const QString mourningText =
      any && mourning >= 0 && static_cast<std::size_t>(mourning) < entry.years.size()
          ? q(entry.years[static_cast<std::size_t>(mourning)])
          : QString();
  if (mourningMark_->text() != mourningText) mourningMark_->setText(mourningText);
  for (QWidget* w : {static_cast<QWidget*>(sentMark_), static_cast<QWidget*>(receivedMark_),
                     static_cast<QWidget*>(returnedMark_), static_cast<QWidget*>(mourningMark_)}) {
    w->setEnabled(any);
  }
  showing_ = false;
  showProblems();
  offerPostcode();
  drawPreview();
}

void BookEditor::showProblems() {
  const bool any = place_ >= 0 && static_cast<std::size_t>(place_) < book().entries.size();
  // All field labels are hidden first, so only problems found now show.
  for (QLabel* label : problems_) label->hide();
  cardProblem_->clear();
  if (!any) return;
  const auto place = static_cast<std::size_t>(place_);
  for (const card::EntryProblem& problem : card::entryProblems(book(), book().entries[place])) {
    if (QLabel* label = problems_.value(static_cast<int>(problem.field))) {
      label->setText(paint::toQString(problem.text));
      label->show();
    }
  }
  if (book().entries[place].isSender()) return;  // a sender's card is no print of its own
  // The job is built the way printing builds one. Glyph checks, ink and postcodes come from the
  // main window only while attached; after detach they stay at their defaults.
  card::PrintJob job;
  job.settings = settings_;
  job.area = area_;
  if (window_ != nullptr) {
    job.glyphs = window_->glyphCheck();
    job.ink = window_->glyphInk();
    job.postcodes = window_->postcodes();
  }
  cardProblem_->setText(paint::toQString(card::cardProblem(book(), place, job)));
}

// Only runs while attached, and only when at least one of prefecture, city and street is empty.
// When the postcode matches several areas, a menu below the field lets the user choose, naming any
// office in brackets. Closing the menu fills nothing.
void BookEditor::fillFromPostcode(const QString& typed) {
  const postcode::Table* table = window_ != nullptr ? window_->postcodes() : nullptr;
  if (showing_ || table == nullptr || place_ < 0) return;
  const auto place = static_cast<std::size_t>(place_);
  const std::vector<postcode::AddressFill> fills =
      postcode::addressFills(*table, typed.toStdU32String());
  const address::BookEntry& entry = book().entries[place];
  const Field parts[] = {Field::Prefecture, Field::City, Field::Street};
  if (fills.empty() ||
      std::none_of(std::begin(parts), std::end(parts), [&](Field f) { return entry[f].empty(); })) {
    return;
  }
  std::size_t chosen = 0;
  if (fills.size() > 1) {
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("postcodeAreas"));
    for (std::size_t i = 0; i < fills.size(); ++i) {
      const postcode::AddressFill& fill = fills[i];
      QString text = q(fill.prefecture + fill.city + fill.street);
      if (!fill.office.empty()) text += QStringLiteral("（%1）").arg(q(fill.office));
      menu.addAction(text)->setData(static_cast<int>(i));
    }
    QWidget* field = fields_.value(static_cast<int>(Field::Postcode));
    const QAction* picked = menu.exec(field->mapToGlobal(QPoint(0, field->height())));
    if (picked == nullptr) return;
    chosen = static_cast<std::size_t>(picked->data().toInt());
  }
  const postcode::AddressFill& fill = fills[chosen];
  const std::string* values[] = {&fill.prefecture, &fill.city, &fill.street};
  // The macro makes the filled parts one undo step. Each part is checked again against the book,
  // since each editField applies at once, and only empty parts are filled.
  undo_->beginMacro(QStringLiteral("郵便番号から住所"));
  for (std::size_t i = 0; i < std::size(parts); ++i) {
    if (book().entries[place][parts[i]].empty()) editField(parts[i], q(*values[i]));
  }
  undo_->endMacro();
  showEntry();
}

void BookEditor::offerPostcode() {
  postcodeOffer_->hide();
  const postcode::Table* table = window_ != nullptr ? window_->postcodes() : nullptr;
  if (table == nullptr || place_ < 0 || static_cast<std::size_t>(place_) >= book().entries.size()) {
    return;
  }
  const address::BookEntry& entry = book().entries[static_cast<std::size_t>(place_)];
  const std::string address = entry[Field::Prefecture] + entry[Field::City] + entry[Field::Street];
  // A postcode is offered only while the entry has none and has a street to look it up by.
  if (!entry[Field::Postcode].empty() || entry[Field::Street].empty()) return;
  // Every postcode the address fits: a town split by its numbers has several.
  const std::vector<std::uint32_t> codes =
      postcode::postcodesForAddress(*table, text::fromUtf8(address), SIZE_MAX);
  if (codes.empty()) return;
  QStringList choices;
  for (std::uint32_t code : codes) choices << q(postcode::formatPostcode(code));
  // Several fit in as little room as one: the menu names them.
  postcodeOffer_->setText(choices.size() == 1
                              ? QStringLiteral("〒%1 を入れる").arg(choices.front())
                              : QStringLiteral("〒 %1 件から選ぶ").arg(choices.size()));
  postcodeOffer_->setToolTip(choices.join(QStringLiteral("、")));
  postcodeOffer_->setProperty("postcodes", choices);
  postcodeOffer_->show();
}

void BookEditor::drawPreview() {
  // With no entry, the place equals the entry count, which drawBookCard treats as out of range,
  // leaving the preview blank.
  const std::size_t place = place_ >= 0 ? static_cast<std::size_t>(place_) : book().entries.size();
  preview_->Cls();  // the card drawn before goes, not kept under the new one
  drawBookCard(*preview_, book(), place, settings_, area_);
}

void BookEditor::scheduleSave() {
  // After a declined save, saveNow has set keepUnsaved_, so nothing is saved until settleUnsaved
  // clears it.
  if (keepUnsaved_) return;
  // Saved once typing stops, and at the latest kLatestMs after the first unsaved change, so
  // that whatever happens to the program no more than a second of typing is lost.
  if (!unsavedSince_.isValid()) unsavedSince_.start();
  // The timer waits kQuietMs, shortened to whatever remains of kLatestMs since the first unsaved
  // change. Once that is spent, the clamp gives 0 and the save runs on the next turn of the event
  // loop.
  const qint64 latest = kLatestMs - unsavedSince_.elapsed();
  saveTimer_->start(static_cast<int>(std::clamp<qint64>(latest, 0, kQuietMs)));
}

// Returns true when nothing is unsaved or the save succeeds. It returns false when the user
// declines or the write fails, and the changes stay in the window either way.
bool BookEditor::saveNow() {
  saveTimer_->stop();
  if (!isWindowModified()) return true;
  card::OpenBook& o = open();
  const card::AskedSave save = card::saveBookAsking(
      [this](std::u32string_view question) {
        return QMessageBox::question(this, QStringLiteral("住所録の保存"),
                                     paint::toQString(question), QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::No) == QMessageBox::Yes;
      },
      o.path, o.book, &o.stamp);
  if (save.declined) {
    keepUnsaved_ = true;  // not asked again until the window closes
    status_->setText(paint::toQString(save.refusal));
    return false;
  }
  keepUnsaved_ = false;
  const files::SaveOutcome& result = save.outcome;
  if (!result.ok()) {
    saveFailed_ = true;
    status_->setText(paint::toQString(card::messages::cannotSaveList(o.path, result.error)) +
                     QStringLiteral("\n変更はこのウィンドウに残っています。"));
    return false;
  }
  // The new stamp is kept for the next save. onSaved runs only while attached.
  o.stamp = result.stamp;
  saveFailed_ = false;
  unsavedSince_.invalidate();
  setWindowModified(false);
  status_->setText(paint::toQString(card::messages::saved(o.path)));
  if (onSaved && window_ != nullptr) onSaved();
  return true;
}

// Saves first, and prints nothing if that save is declined or fails. An empty job sender converts
// to 0 as the sender; any other value is the id chosen.
void BookEditor::print(const std::vector<std::size_t>& places) {
  if (window_ == nullptr) {
    status_->setText(noLongerPrints());
    return;
  }
  if (places.empty()) {
    status_->setText(QStringLiteral("印刷する宛先がありません"));
    return;
  }
  if (!saveNow()) return;
  notPrinted_->hide();
  reprint_->hide();
  card::BookPrint how;
  how.sender = jobSender_->currentData().toString().toLongLong();
  // The printing may report after this editor has closed and been deleted. QPointer turns the
  // report into nothing then.
  how.notPrinted = [self = QPointer<BookEditor>(this)](const std::vector<std::size_t>& printed) {
    if (self) self->showNotPrinted(printed);
  };
  if (onPrint) onPrint();
  card::printBookEntries(*window_, places, how);
  status_->setText(paint::toQString(window_->message()));
}

// Remembers the failed entries by id for the reprint button and names at most five of them. For
// example, seven failures show five names joined by 、, followed by ほか. Places beyond the book are
// skipped; with none left, both widgets stay hidden.
void BookEditor::showNotPrinted(const std::vector<std::size_t>& places) {
  notPrintedIds_.clear();
  QStringList names;
  for (const std::size_t place : places) {
    if (place >= book().entries.size()) continue;
    const address::BookEntry& entry = book().entries[place];
    notPrintedIds_.push_back(entry.id);
    // Family and given name are separated by an ideographic space.
    names << q(entry[Field::Family]) + QChar(0x3000) + q(entry[Field::Given]);
  }
  if (notPrintedIds_.empty()) return;
  constexpr qsizetype kNamed = 5;
  QString text = QStringLiteral("印刷されなかった宛先（%1 件）: %2")
                     .arg(names.size())
                     .arg(names.mid(0, kNamed).join(QStringLiteral("、")));
  if (names.size() > kNamed) text += QStringLiteral(" ほか");
  notPrinted_->setText(text);
  notPrinted_->show();
  reprint_->show();
}

// Places in the table's current sorted and filtered order.
std::vector<std::size_t> BookEditor::placesShown() const {
  std::vector<std::size_t> places;
  places.reserve(static_cast<std::size_t>(filter_->rowCount()));
  for (int row = 0; row < filter_->rowCount(); ++row) {
    places.push_back(static_cast<std::size_t>(filter_->mapToSource(filter_->index(row, 0)).row()));
  }
  return places;
}

// Selected places sorted into book order. With nothing selected, the entry in the form is printed
// alone.
std::vector<std::size_t> BookEditor::placesSelected() const {
  std::vector<std::size_t> places;
  for (const QModelIndex& row : table_->selectionModel()->selectedRows()) {
    places.push_back(static_cast<std::size_t>(filter_->mapToSource(row).row()));
  }
  std::sort(places.begin(), places.end());
  if (places.empty() && place_ >= 0) places.push_back(static_cast<std::size_t>(place_));
  return places;
}

// The editor takes ownership of the book, and book() and open() now go to it. With window_ null,
// print, showProblems, fillFromPostcode and offerPostcode all skip or refuse the main window's
// parts.
void BookEditor::detach(std::unique_ptr<card::OpenBook> book) {
  detached_ = std::move(book);
  open_ = detached_.get();
  window_ = nullptr;
  // Printing goes through the main window's list, which is now another file's.
  const QString why = noLongerPrints();
  for (const char* name : {"printSelected", "printShown", "printAll", "reprint", "jobSender"}) {
    if (auto* control = findChild<QWidget*>(QString::fromLatin1(name))) {
      control->setEnabled(false);
      control->setToolTip(why);
    }
  }
  status_->setText(why);
}

void BookEditor::bookChangedElsewhere() {
  // Undo steps refer to places in the old book, so they are dropped. The same place stays selected
  // when it still exists, else none.
  undo_->clear();
  model_->bookReplaced();
  select(place_ < static_cast<long long>(book().entries.size()) ? place_ : -1);
}

bool BookEditor::settleUnsaved() {
  // Clears keepUnsaved_ so that saveNow asks again. It returns true at once when nothing is
  // unsaved or the save succeeds.
  keepUnsaved_ = false;
  if (!isWindowModified() || saveNow()) return true;
  // Shown first, so that the question is seen with the book it is about.
  show();
  raise();
  const auto answer = QMessageBox::question(
      this, QStringLiteral("住所録の編集"),
      status_->text() + QStringLiteral("\n\n保存していない変更を捨てて閉じますか？"),
      QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
  // Discarding clears the modified flag, so the destructor does not save what the user gave up.
  if (answer == QMessageBox::Yes) {
    setWindowModified(false);  // given up: not asked again on the way out
    return true;
  }
  return false;
}

void BookEditor::closeEvent(QCloseEvent* event) {
  // A close the user refuses keeps the window open. Layout settings are stored only when the
  // window really closes.
  if (!settleUnsaved()) {
    event->ignore();
    return;
  }
  QSettings settings;
  settings.setValue(kGeometryKey, saveGeometry());
  settings.setValue(kHeaderKey, table_->horizontalHeader()->saveState());
  if (auto* splitter = findChild<QSplitter*>(QStringLiteral("bookSplitter"))) {
    settings.setValue(kSplitterKey, splitter->saveState());
  }
  event->accept();
}

}  // namespace pomeki::ui
